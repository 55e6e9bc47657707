// The random streams give the same numbers from one seed under every standard library: the generator's
// output is fixed by the language, and the ranges are made from it by our own code. The values below
// come from the generator's published sequence for its default seed (3499211612, 581869302,
// 3890346734, ... and 4123659995 as the 10 000th), mapped by hand.
#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {

TEST(RandomTest, OneSeedGivesTheSameNumbersEverywhere) {
    engine::RandomStream bits(5489);
    EXPECT_EQ(bits.Bits(), 3499211612u);
    EXPECT_EQ(bits.Bits(), 581869302u);
    EXPECT_EQ(bits.Bits(), 3890346734u);
    engine::RandomStream far(5489);
    for (int i = 1; i < 10000; ++i) (void)far.Bits();
    EXPECT_EQ(far.Bits(), 4123659995u);

    struct Case {
        const char* name;
        int a, b;  // Range(a, b) on a fresh stream
        int expected;
    } cases[] = {
        {"0 to 10: the first draw modulo 10", 0, 10, 2},
        {"-3 to 4: modulo 7, from -3", -3, 4, -2},
        // A span above half the draws: the first (3499211612) lies above the largest multiple of the
        // span and is drawn again; the second is used as it is.
        {"a span of 2^31 + 1 draws again", -1073741824, 1073741825, -1073741824 + 581869302},
        {"an empty range gives its lower end", 7, 7, 7},
    };
    for (const Case& c : cases) {
        engine::RandomStream s(5489);
        EXPECT_EQ(s.Range(c.a, c.b), c.expected) << c.name;
    }
    engine::RandomStream tens(5489);
    EXPECT_EQ(tens.Range(0, 10), 2);
    EXPECT_EQ(tens.Range(0, 10), 2);
    EXPECT_EQ(tens.Range(0, 10), 4);

    // Floats take the top 24 bits: 3499211612 >> 8 = 13668795 of 16777215.
    engine::RandomStream unit(5489);
    EXPECT_FLOAT_EQ(unit.Value(), 13668795.0f / 16777215.0f);
    engine::RandomStream span(5489);
    EXPECT_FLOAT_EQ(span.Range(2.0f, 4.0f), 2 + 2 * (13668795.0f / 16777215.0f));
}

TEST(RandomTest, TheGameStreamIsSuchAStreamSeededByInitState) {
    engine::Random::InitState(5489);
    EXPECT_EQ(engine::Random::Range(0, 10), 2);
    EXPECT_FLOAT_EQ(engine::Random::Value(), (581869302u >> 8) / 16777215.0f);
    engine::Random::InitState(5489);
    EXPECT_EQ(engine::Random::Range(0, 10), 2) << "the same seed starts the same sequence";
    EXPECT_EQ(engine::Random::Seed(), 5489u);
}

}  // namespace
