// The demo scenes of the animals' own lives show what they are for: birds sit up in the three trees,
// the beavers' pond is dug deep enough for them to dive, and new deer keep appearing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/Options.h"
#include "engine/core/Log.h"

using namespace florimo::app;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The world after `seconds` of the scene at 60 frames a second, from its state snapshot.
json RunScene(const std::string& scene, int seconds) {
    const fs::path file = fs::temp_directory_path() /
                          ("florimo_wildlife_" + scene + "_" + std::to_string(seconds) + "_" + std::to_string(::getpid()) + ".json");
    auto parsed = ParseOptions({"--headless", "--scene", scene, "--view", "zoom", "--seed", "3", "--fixed-step",
                                "0.016667", "--frames", std::to_string(60 * seconds), "--dump-state", file.string()});
    EXPECT_TRUE(parsed.errors.empty());
    engine::Log::SetEcho(false);
    EXPECT_EQ(RunGame(parsed.options), 0);
    engine::Log::SetEcho(true);
    std::ifstream in(file);
    json j = json::parse(in, nullptr, false);
    fs::remove(file);
    return j;
}

std::vector<json> Animals(const json& world, const std::string& species) {
    std::vector<json> out;
    for (const json& a : world["animals"])
        if (a["species"] == species) out.push_back(a);
    return out;
}

float Horizontal(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

}  // namespace

TEST(WildlifeScenesTest, AfterFourteenSecondsEveryBirdSitsUpInOneOfTheThreeTrees) {
    const json world = RunScene("Birds", 14);
    ASSERT_TRUE(world.contains("trees"));
    ASSERT_EQ(world["trees"].size(), 3u);
    const std::vector<json> birds = Animals(world, "Bird");
    ASSERT_EQ(birds.size(), 4u);
    for (const json& bird : birds) {
        EXPECT_EQ(bird["state"], "IDLE") << bird.dump();
        // The meadow lies a unit above the water; a perch is well up in a crown.
        EXPECT_GT(bird["position"][1].get<float>(), 3.0f) << bird.dump();
        float nearest = 1e9f;
        for (const json& tree : world["trees"]) nearest = std::min(nearest, Horizontal(bird["position"], tree["position"]));
        EXPECT_LT(nearest, 3.0f) << bird.dump();
    }
}

TEST(WildlifeScenesTest, TheBeaversStayInTheirPondAndDiveInIt) {
    const float pondX = 50, pondZ = 47;  // three units south of the map's centre, before the zoom camera
    int underWater = 0;
    for (int seconds : {6, 12, 18}) {
        const json world = RunScene("BeaverPond", seconds);
        const std::vector<json> beavers = Animals(world, "Beaver");
        ASSERT_EQ(beavers.size(), 2u) << seconds;
        const float water = world["map"]["waterLevel"].get<float>();
        for (const json& b : beavers) {
            EXPECT_LT(Horizontal(b["position"], json::array({pondX, 0, pondZ})), 8.0f) << seconds << " s: " << b.dump();
            EXPECT_LT(b["position"][1].get<float>(), water + 0.5f) << seconds << " s, afloat or under: " << b.dump();
            underWater += b["position"][1].get<float>() < water - 1;
        }
    }
    EXPECT_GT(underWater, 0) << "the pond is deep enough to dive in";
}

TEST(WildlifeScenesTest, ADeerAppearsEveryThreeSecondsFromTheFirstThirdOfASecond) {
    // At 0.3, 3.3, 6.3 and 9.3 s.
    EXPECT_EQ(Animals(RunScene("SpawnBurst", 10), "Deer").size(), 4u);
}
