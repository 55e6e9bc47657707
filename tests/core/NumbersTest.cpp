// Numbers read from options and scripts: the same answers on every standard library and locale.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Numbers.h"

using engine::ParseNumber;

// Each text goes through both the double and the float overload, so a row belongs in the table
// only if the two agree on it; a number that fits just one type needs its own check, as 1e39 has
// below.
TEST(NumbersTest, ReadsDecimalFractionsAndRejectsEverythingElse) {
    struct Case {
        const char* text;
        bool ok;
        double value;  // when ok
    };
    // Digits may be missing on one side of the point but not on both, a plus may lead only the
    // exponent, and the whole text must be used up: "1 " fails on its last character.
    const Case cases[] = {
        {"0.25", true, 0.25},   {"-3", true, -3},        {".5", true, 0.5},      {"5.", true, 5},
        {"1e3", true, 1000},    {"2.5E-2", true, 0.025}, {"-0", true, 0},        {"7e+1", true, 70},
        {"", false, 0},         {"-", false, 0},         {".", false, 0},        {"+1", false, 0},
        {" 1", false, 0},       {"1 ", false, 0},        {"1,5", false, 0},      {"1e", false, 0},
        {"1e+", false, 0},      {"0x10", false, 0},      {"inf", false, 0},      {"nan", false, 0},
        {"1e999", false, 0},    {"--1", false, 0},       {"1.2.3", false, 0},    {"three", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects 42, so a failed parse that wrote even a zero would show.
        double d = 42;
        float f = 42;
        EXPECT_EQ(ParseNumber(c.text, d), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(ParseNumber(c.text, f), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(d, c.ok ? c.value : 42) << '"' << c.text << '"';  // untouched on failure
        EXPECT_EQ(f, c.ok ? static_cast<float>(c.value) : 42.0f) << '"' << c.text << '"';
    }
    float f = 0;
    EXPECT_FALSE(ParseNumber("1e39", f)) << "too large for a float, fine for a double";
    double d = 0;
    EXPECT_TRUE(ParseNumber("1e39", d));
}

TEST(NumbersTest, WholeNumbersKeepTheirTypesRange) {
    int i = 7;
    EXPECT_TRUE(ParseNumber("-2147483648", i));
    EXPECT_EQ(i, INT32_MIN);
    // One above INT32_MAX; i still holds the minimum read just before, which the next check relies
    // on.
    EXPECT_FALSE(ParseNumber("2147483648", i));
    EXPECT_EQ(i, INT32_MIN) << "untouched on failure";
    unsigned u = 7;
    EXPECT_TRUE(ParseNumber("4294967295", u));
    EXPECT_EQ(u, UINT32_MAX);
    // "-1" must be refused, not wrapped round to 4294967295.
    for (const char* bad : {"-1", "", "1.0", "+3", " 3", "3x"}) {
        u = 7;
        EXPECT_FALSE(ParseNumber(bad, u)) << '"' << bad << '"';
        EXPECT_EQ(u, 7u);
    }
}
