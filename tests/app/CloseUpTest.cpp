// The close-up played by scripted fingers in the headless game (the Lives meadow, zoom view, 1280 x 800):
// food dragged out of its box, put back, carried over another box, a press while the tool is busy, a box
// emptied, and a hare eating a dropped mushroom; read back from the state snapshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/Options.h"
#include "engine/core/Log.h"

namespace {
using nlohmann::json;
namespace fs = std::filesystem;

// Where the boxes stand on a 1280 x 800 screen (along the top), and the camera button.
constexpr const char* CloseUpAcornBox = "640 696";
constexpr const char* CloseUpMushroomBox = "819 696";
constexpr const char* CloseUpRedBerryBox = "461 696";

// A case pairs a touch script with the frame count at which the snapshot is taken, so frames picks
// the moment that check sees. At 1/60 s a frame, 170 frames end at about 2.8 s, after the last
// move at 2.3 s and with the finger still down.
struct CloseUpCase {
    const char* name;
    std::string script;
    int frames;
    std::function<void(const json&)> check;
};

// Counts the thrown items matching both kind and state; each true comparison adds 1, and an empty
// list gives 0. The state strings must match the snapshot's own spelling, "Draging" and "Droped",
// or the count stays 0. The JSON is const, so the keys read here must exist.
int CountThrown(const json& s, const std::string& kind, const std::string& state) {
    int n = 0;
    for (const json& f : s["thrownFood"]) n += f["kind"] == kind && f["state"] == state;
    return n;
}

// The parameter is an index into CloseUpCases(), so the order of that list numbers the tests.
class CloseUpPlay : public ::testing::TestWithParam<int> {};

// The table is a function-local static, built on the first call and then shared, so the references
// handed out stay valid. The checks capture nothing and work only on the snapshot passed to them.
const std::vector<CloseUpCase>& CloseUpCases() {
    const std::string acorn = CloseUpAcornBox, mushroom = CloseUpMushroomBox, red = CloseUpRedBerryBox;
    // Shared opening of five cases: press the acorn box at 2.0 s, then pull down to y 600 at 2.1 s
    // and y 420 at 2.3 s. A time with a plus counts on from the line before, so an appended "+0.3
    // up 1" falls at 2.6 s.
    const std::string outOfAcorn = "2.0 down 1 " + acorn + "\n+0.1 move 1 640 600\n+0.2 move 1 640 420\n";
    static const std::vector<CloseUpCase> cases = {
        {"dragged out, the box has one less and the item follows the finger", outOfAcorn, 170,
         [](const json& s) {
             EXPECT_EQ(s["foodBoxes"]["Acorn"], 4);
             EXPECT_EQ(s["foodInFlight"], 1);
             EXPECT_EQ(CountThrown(s, "Acorn", "Draging"), 1);
             EXPECT_EQ(s["foodBar"]["selected"], "Acorn");
         }},
        {"let go over the meadow, the item lands", outOfAcorn + "+0.3 up 1\n", 330,
         [](const json& s) {
             EXPECT_EQ(s["foodBoxes"]["Acorn"], 4);
             EXPECT_EQ(s["foodInFlight"], 0);
             EXPECT_EQ(CountThrown(s, "Acorn", "Droped"), 1);
         }},
        {"brought back over its box, it flies home", outOfAcorn + "+0.3 move 1 640 690\n+1.5 up 1\n", 400,
         [](const json& s) {
             // Back to 5, the count an untouched box shows, with no thrown item left: the acorn
             // was returned, not dropped.
             EXPECT_EQ(s["foodBoxes"]["Acorn"], 5);
             EXPECT_EQ(s["foodInFlight"], 0);
             EXPECT_TRUE(s["thrownFood"].empty());
         }},
        {"carried over another box, nothing happens there", outOfAcorn + "+0.3 move 1 " + mushroom + "\n", 220,
         [](const json& s) {
             EXPECT_EQ(s["foodBoxes"]["Acorn"], 4);
             EXPECT_EQ(s["foodBoxes"]["Mushroom"], 5);
             EXPECT_EQ(CountThrown(s, "Acorn", "Draging"), 1);
             EXPECT_EQ(s["foodBar"]["selected"], "Acorn");
         }},
        {"a box pressed while an item is dragged is ignored", outOfAcorn + "+0.3 tap 2 " + mushroom + "\n", 220,
         [](const json& s) {
             EXPECT_EQ(s["foodBar"]["selected"], "Acorn");
             EXPECT_EQ(s["foodBoxes"]["Mushroom"], 5);
             EXPECT_EQ(CountThrown(s, "Mushroom", "Draging"), 0);
         }},
        {"a box emptied is deselected",
         "2.0 drag 1 " + red + " 460 250 0.6\n+1.0 drag 1 " + red + " 500 250 0.6\n+1.0 drag 1 " + red +
             " 540 250 0.6\n+1.0 drag 1 " + red + " 580 250 0.6\n+1.0 drag 1 " + red + " 620 250 0.6\n",
         480,
         [](const json& s) {
             // Five drags, each let go at a different x, take all five berries; the selection then
             // reads as an empty string.
             EXPECT_EQ(s["foodBoxes"]["RedBerry"], 0);
             EXPECT_EQ(s["foodBar"]["selected"], "");
         }},
        {"a hungry hare eats a mushroom dropped before it",
         "2.0 tapon 1 Hare/TapTarget\n+2.5 drag 2 " + mushroom + " 640 330 1.2\n", 620,
         [](const json& s) {
             EXPECT_EQ(s["camera"]["following"], "Hare");
             EXPECT_EQ(s["foodBoxes"]["Mushroom"], 4);
             // Stops this check when the list is not exactly one long, so the index below is
             // valid.
             ASSERT_EQ(s["thrownFood"].size(), 1u);
             EXPECT_EQ(s["thrownFood"][0]["eaten"], true);
         }},
    };
    return cases;
}

TEST_P(CloseUpPlay, FoodBoxesByTouch) {
    const CloseUpCase& c = CloseUpCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    // Index and process id together keep cases running in parallel out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("florimo_closeup_" + std::to_string(GetParam()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "album");
    const fs::path script = dir / "script.txt", state = dir / "state.json";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the game reads it.
    std::ofstream(script) << c.script;
    engine::Log::SetEcho(false);
    auto parsed = florimo::app::ParseOptions({"--headless", "--touch", "--seed", "5", "--scene", "Lives", "--view", "zoom",
                                              "--time", "day", "--script", script.string(), "--frames",
                                              std::to_string(c.frames), "--photos", (dir / "album").string(),
                                              "--dump-state", state.string()});
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    ASSERT_EQ(florimo::app::RunGame(parsed.options), 0);
    engine::Log::SetEcho(true);
    std::ifstream in(state);
    const json s = json::parse(in);
    c.check(s);
    fs::remove_all(dir);
}

// The range excludes its end, giving indices 0 to 6 for the seven cases. It must grow with the
// table: a case added without it would not run, and a larger range would index past the end.
INSTANTIATE_TEST_SUITE_P(Cases, CloseUpPlay, ::testing::Range(0, 7));

}  // namespace
