// The main of every test program that links the engine. Before each test the random stream starts
// from the seed a fresh process has, so a test draws the same numbers whether it runs alone (as CTest
// runs it), in its program's order or shuffled.
#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {
class FreshRandomStream final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { engine::Random::InitState(engine::Random::DefaultSeed); }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRandomStream);  // gtest owns it
    return RUN_ALL_TESTS();
}
