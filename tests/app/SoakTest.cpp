// The soak's own judges: memory weighed against what the world holds, the frame-time percentiles and
// the checks of each minute.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/Soak.h"
#include "tests/ecosystem/EcoWorld.h"

using namespace florimo::app;

namespace {

// The judged world's first minute: 100 trees, 10 animals, 2000 plants, 300 food items, 200 000 kB.
WorldCounts World(long trees, long animals, long plants, long food, long heapKb) {
    WorldCounts w;
    w.trees = trees;
    w.animals = animals;
    w.plants = plants;
    w.food = food;
    w.heapKb = heapKb;
    return w;
}

struct MemoryCase {
    const char* name;
    std::vector<WorldCounts> minutes;  // after the baseline
    int faultAt;                       // index into minutes of the first fault, -1 for none
};

}  // namespace

TEST(MemoryJudgeTest, TheHeapMayGrowAsTheWorldDoesAndNoMore) {
    // Budgets: a tree 96 kB, an animal 2048 kB, a plant or food item 16 kB; slack 8192 kB.
    const long h = 200000;
    const std::vector<MemoryCase> cases = {
        {"a still world within the slack", {World(100, 10, 2000, 300, h + 8192)}, -1},
        {"a still world, a kilobyte past the slack", {World(100, 10, 2000, 300, h + 8193)}, 0},
        // 100 more trees: 9600 kB more room.
        {"a growing forest", {World(200, 10, 2000, 300, h + 17792)}, -1},
        {"a growing forest, past its room", {World(200, 10, 2000, 300, h + 17793)}, 0},
        // Five more animals: 10240 kB.
        {"more animals", {World(100, 15, 2000, 300, h + 18432)}, -1},
        {"more animals, past their room", {World(100, 15, 2000, 300, h + 18433)}, 0},
        // 100 plants and 50 food items: 1600 + 800 kB.
        {"more cover and food", {World(100, 10, 2100, 350, h + 10592)}, -1},
        {"more cover and food, past their room", {World(100, 10, 2100, 350, h + 10593)}, 0},
        // Storage kept from the biggest forest: felling does not take the room away.
        {"felled after growing", {World(200, 10, 2000, 300, h + 17000), World(120, 10, 2000, 300, h + 17000)}, -1},
        {"the forest stops growing and the heap goes on",
         {World(200, 10, 2000, 300, h + 17000), World(200, 10, 2000, 300, h + 17500), World(200, 10, 2000, 300, h + 18000)},
         2},
        // Fewer trees than at the start give the animals no extra room.
        {"fewer trees, more heap", {World(50, 10, 2000, 300, h + 9000)}, 0},
    };
    for (const MemoryCase& c : cases) {
        MemoryJudge judge;
        EXPECT_FALSE(judge.Judge(10, World(100, 10, 2000, 300, h))) << c.name;
        int first = -1;
        for (size_t i = 0; i < c.minutes.size(); ++i) {
            const auto fault = judge.Judge(11 + static_cast<int>(i), c.minutes[i]);
            if (fault && first < 0) {
                first = static_cast<int>(i);
                EXPECT_NE(fault->find("minute " + std::to_string(11 + i)), std::string::npos) << *fault;
            }
        }
        EXPECT_EQ(first, c.faultAt) << c.name;
    }
}

// A stay is timed from the frame its state began; one longer than the state's limit is a fault, said once
// per stay; a new state starts a new stay; an animal gone is forgotten; the longest stays are kept.
TEST(StateStaysTest, AStayLongerThanItsStateAllowsIsOneFault) {
    StateStays stays;
    std::vector<std::string> faults;
    ASSERT_EQ(StateStays::Limit("EAT"), 60);
    ASSERT_EQ(StateStays::Limit("IDLE"), 10);
    ASSERT_EQ(StateStays::Limit("WALK"), 0) << "walks have no limit";
    for (float t = 0; t <= 70; t += 0.5f) {
        stays.Observe(1, "Deer", "EAT", t, faults);
        stays.Observe(2, "Hare", t < 50 ? "EAT" : "WALK", t, faults);  // 50 s of eating, then a walk
        stays.Observe(3, "Bear", "WALK", t, faults);
        stays.EndFrame();
    }
    ASSERT_EQ(faults.size(), 1u) << "only the deer, and once";
    EXPECT_NE(faults[0].find("Deer"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("EAT"), std::string::npos) << faults[0];
    // The deer alone goes on, idling; the others are gone and forgotten.
    for (float t = 70.5f; t <= 85; t += 0.5f) {
        stays.Observe(1, "Deer", "IDLE", t, faults);
        stays.EndFrame();
    }
    ASSERT_EQ(faults.size(), 2u) << "14.5 s idle, longer than 10";
    EXPECT_NE(faults[1].find("IDLE"), std::string::npos) << faults[1];
    stays.Observe(2, "Hare", "IDLE", 90, faults);  // the hare seen again starts afresh
    stays.Observe(2, "Hare", "IDLE", 95, faults);
    stays.EndFrame();
    EXPECT_EQ(faults.size(), 2u) << "5 s of idling";
    const std::string longest = stays.Longest(95);
    EXPECT_NE(longest.find("EAT 70.0 s"), std::string::npos) << longest;
    EXPECT_NE(longest.find("WALK 70.0 s"), std::string::npos) << longest;
    EXPECT_NE(longest.find("IDLE 14.5 s"), std::string::npos) << longest;
}

TEST(StepTimesTest, PercentilesWithinAPercent) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, int>> values;  // value in ms, how many times
        double q, expected;
    };
    std::vector<std::pair<double, int>> ramp;  // 1, 2, ..., 100 ms
    for (int i = 1; i <= 100; ++i) ramp.push_back({i, 1});
    const std::vector<Case> cases = {
        {"the median of 1..100 is the 51st", ramp, 0.5, 51},
        {"a quarter of 1..100", ramp, 0.25, 26},
        {"three quarters of 1..100", ramp, 0.75, 76},
        {"p99 of 1..100", ramp, 0.99, 100},
        // 990 frames of a millisecond and ten of 50: the p99 is a slow frame, the median a quick one.
        {"p99 catches the one slow frame in a hundred", {{1, 990}, {50, 10}}, 0.99, 50},
        {"p98 does not", {{1, 990}, {50, 10}}, 0.98, 1},
        {"the median of quick frames", {{1, 990}, {50, 10}}, 0.5, 1},
        {"frames too quick to measure read 0", {{0, 3}}, 0.5, 0},
        {"frames beyond a minute keep their worst", {{2, 1}, {90000, 1}}, 0.99, 90000},
    };
    for (const Case& c : cases) {
        StepTimes t;
        double worst = 0;
        long count = 0;
        for (const auto& [ms, n] : c.values)
            for (int i = 0; i < n; ++i, ++count) {
                t.Add(ms);
                worst = std::max(worst, ms);
            }
        EXPECT_NEAR(t.Quantile(c.q), c.expected, c.expected * 0.01) << c.name;
        EXPECT_EQ(t.Count(), count) << c.name;
        EXPECT_EQ(t.Worst(), worst) << c.name;
    }
    EXPECT_EQ(StepTimes().Quantile(0.5), 0);
}

namespace florimo::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

class WorldCheckTest : public EcoWorld {};

}  // namespace

// One animal in a world with one tree, moved to where the case puts it: the minute's checks name what is
// wrong with it, and a bird perched by the trunk is sound.
TEST_F(WorldCheckTest, AnimalsOffTheMapNotFiniteOrInAStemAreFaults) {
    struct Case {
        const char* name;
        AnimalCategory species;
        Vector2 fromTree;     // where the animal stands, from the tree's trunk
        bool nan;             // its position is not a number instead
        const char* fault;    // a piece of the fault's text, or null when sound
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"a hare inside the stem", AnimalCategory::Hare, {0, 0}, false, "a Hare ("},
        {"a bird perched by the trunk", AnimalCategory::Bird, {0, 0}, false, nullptr},
        {"a hare beside the tree", AnimalCategory::Hare, {4, 0}, false, nullptr},
        {"a fox off the map", AnimalCategory::Fox, {-1000, 0}, false, "off the map"},
        {"a deer at no number", AnimalCategory::Deer, {0, 0}, true, "not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build({Population(c.species)});
        const Vector2 site = DrySite();
        ASSERT_NE(Plant(site, TreeCategory::Pine), nullptr);
        Frame();
        ASSERT_TRUE(NatureLib::TestCollisionMasked(site.x, site.y, 0.01f, CollisionMask::TreeStem));
        AnimalObjectInstance* a = ac->SpawnAnimal(site + Vector2(4, 4), *grid->AnimalPopulations[0]->Animals[0], nullptr, nullptr, Vector3(0));
        ASSERT_NE(a, nullptr);
        const Vector2 at = site + c.fromTree;
        const Vector3 p = c.nan ? Vector3(nan, 2, nan) : Vector3(at.x, NatureLib::GetDepth(at.x, at.y) + 4, at.y);
        a->animalGameObject->transform().SetPosition(p);

        const std::vector<std::string> found = app::SoakMonitor::CheckWorld();
        if (!c.fault) {
            EXPECT_TRUE(found.empty()) << found.front();
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_NE(found[0].find(c.fault), std::string::npos) << found[0];
        }
    }
}

}  // namespace florimo::testing
