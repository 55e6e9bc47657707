// The sounds the tools and trees play, in the real world with the catalogue's sounds.
#include <optional>

#include "content/sounds/SoundCatalogue.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioOutput.h"
#include "src/light_sound/AudioHub.h"
#include "src/light_sound/SimplyAudio.h"
#include "src/tools/DigTool.h"
#include "src/tools/RaiseTool.h"
#include "src/tools/RemoveTreeTool.h"
#include "src/tools/ToolController.h"
#include "src/tools/TreeTool.h"
#include "tests/vegetation/TreeWorld.h"

namespace florimo::testing {
namespace {
using namespace engine;

// The tree world with the audio service added, so the tools can be driven as in the game and
// judged by what the service plays: single effects by the source index moving on, loops by the
// sources that are still playing.
class ToolSounds : public TreeWorld {
protected:
    void SetUp() override {
        TreeWorld::SetUp();
        Build(0, false, true);
        // The audio system takes the runtime by reference, so it can only be made once the base
        // class has set up the world.
        audio = std::make_unique<AudioSystem>(*runtime, std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::FrameTime));
        GameObject& go = runtime->ActiveScene().CreateGameObject("Audio");
        service = &go.AddComponent<SimplyAudio>();
        service->FollowMainCamera = false;  // the top camera hears everything
        content::FillAudioHub(go.AddComponent<AudioHub>());
        // One frame lets the service and the hub start before a tool asks for a sound.
        runtime->Step(Step);
    }
    void TearDown() override {
        // Goes before the base class takes its world down, as the audio system still refers to the
        // runtime.
        audio.reset();
        TreeWorld::TearDown();
    }

    // The clip the last effect started, or nothing when no effect started since `since`.
    [[nodiscard]] std::optional<std::string> LastEffect(int since) const {
        const int i = service->LastEffectSource();
        // Callers read the index before they act and pass it in. Only the newest effect is seen:
        // if one action starts two, the first goes unnoticed.
        if (i == since) return std::nullopt;
        return service->EffectSources()[static_cast<size_t>(i)]->GetSource().clip->name;
    }
    // Names of the loops that play now.
    [[nodiscard]] std::vector<std::string> Loops() const {
        std::vector<std::string> names;
        for (const SASource* s : service->LoopSources())
            if (s->PlayingLoop) names.push_back(s->CurrentLoop->Name);
        return names;
    }
    // A point of open water, away from the shore.
    [[nodiscard]] Vector2 WetPoint() const {
        // Walks a grid of 2.5 units and takes the first point where the ground lies more than half
        // a unit below the water level, both there and 3 units to either side in x. The margin
        // leaves room for a stroke that moves sideways.
        for (float z = 10; z < 90; z += 2.5f)
            for (float x = 10; x < 90; x += 2.5f)
                if (NatureLib::GetDepth(x + 3, z) < nc->WaterLevel - 0.5f && NatureLib::GetDepth(x - 3, z) < nc->WaterLevel - 0.5f &&
                    NatureLib::GetDepth(x, z) < nc->WaterLevel - 0.5f)
                    return {x, z};
        // A function that returns a value cannot use a fatal assertion, so it records the failure
        // and still returns a point.
        ADD_FAILURE() << "no open water on this map";
        return {50, 50};
    }
    static bool StartsWith(const std::optional<std::string>& clip, const std::string& prefix) {
        // An empty optional counts as no match, so a missing effect fails the check instead of
        // being read.
        return clip && clip->rfind(prefix + "_", 0) == 0;
    }

    std::unique_ptr<AudioSystem> audio;
    SimplyAudio* service = nullptr;
};

TEST_F(ToolSounds, PickingAToolPlaysItsSoundOnlyWhenThePlayerPickedIt) {
    struct Case {
        const char* what;
        std::function<void()> pick;
        const char* sound;  // null: none
    };
    // The flag passed to Selected tells a choice by the player from one by the game. SelectBrush
    // takes no such flag and sounds for each choice, even for None.
    const Case cases[] = {
        {"raise tool by the player", [&] { tools.raise->Selected(true); }, "SelectMountain"},
        {"dig tool by the player", [&] { tools.dig->Selected(true); }, "SelectDig"},
        {"raise tool by the game", [&] { tools.raise->Selected(false); }, nullptr},
        {"tree tool by the player", [&] { treeTools.tree->Selected(true); }, "SelectTreeTool"},
        {"tree tool by the game", [&] { treeTools.tree->Selected(false); }, nullptr},
        {"a tree kind", [&] { treeTools.tree->SelectBrush(TreeCategory::Oak); }, "SelectTreeType"},
        {"no tree kind still sounds", [&] { treeTools.tree->SelectBrush(TreeCategory::None); }, "SelectTreeType"},
        {"axe by the player", [&] { treeTools.axe->Selected(true); }, "SelectAxe"},
    };
    for (const Case& c : cases) {
        const int before = service->LastEffectSource();
        c.pick();
        const auto played = LastEffect(before);
        // The text after an assertion is only evaluated when it fails, so the clip is only read in
        // the branch below when there is one.
        if (c.sound) EXPECT_TRUE(StartsWith(played, c.sound)) << c.what << ": " << played.value_or("nothing");
        else EXPECT_FALSE(played) << c.what << ": " << *played;
        Run(0.5f);
    }
}

TEST_F(ToolSounds, SculptingKeepsTheLandOrWaterLoopAlive) {
    struct Case {
        const char* what;
        bool dig, water;
        const char* loop;
    };
    const Case cases[] = {{"raising land", false, false, "RaiseLoop"},
                          {"digging land", true, false, "DigLoop"},
                          {"raising in the water", false, true, "WaterLoop"}};
    for (const Case& c : cases) {
        // The dig tool is driven through the same RaiseStep as the raise tool, so one loop body
        // serves all the rows.
        RaiseTool& tool = c.dig ? static_cast<RaiseTool&>(*tools.dig) : *tools.raise;
        const Vector2 at = c.water ? WetPoint() : DryPoint(6);
        // A finger moving one unit a frame: every step sculpts and renews the loop.
        for (int frame = 0; frame < 10; ++frame) {
            // The last of the ten steps lies 9 x 0.3 = 2.7 units from the start, still inside the
            // 3 units that WetPoint has checked.
            tool.RaiseStep(ScreenOf({at.x + 0.3f * static_cast<float>(frame), at.y}));
            runtime->Step(Step);
        }
        // The whole list is compared, so a second loop playing beside the expected one fails as
        // well.
        EXPECT_EQ(Loops(), std::vector<std::string>{c.loop}) << c.what;
        tool.End();
        Run(0.5f);  // no more renewals: the loop falls off
        EXPECT_TRUE(Loops().empty()) << c.what;
        EXPECT_EQ(service->FreeLoopSources(), 5) << c.what;
    }
}

TEST_F(ToolSounds, PlantingSoundsAndTheWaterSplashEveryTwentiethFrame) {
    TreeTool& tool = *treeTools.tree;
    // Selected as by the game, which makes no sound, so the index read below is not disturbed.
    tool.Selected(false);
    const Vector2 dry = DryPoint(6);
    int before = service->LastEffectSource();
    bool planted = false;
    // Planting may take several frames, so it is tried up to 30 times. The index is not read again
    // in between: other effects may move it, and the search goes on until the newest one is the
    // planting sound.
    for (int frame = 0; frame < 30 && !planted; ++frame) {
        tool.PlantStep(ScreenOf(dry));
        planted = StartsWith(LastEffect(before), "TreePlanted");
        runtime->Step(Step);
    }
    EXPECT_TRUE(planted);
    EXPECT_EQ(Loops(), std::vector<std::string>{"TreeGrowLoopDay"}) << "daylight without a light controller";

    Run(1);
    const Vector2 wet = WetPoint();
    int splashes = 0;
    // Any 60 frames in a row hold exactly three multiples of 20, whatever the count is at the
    // start: from 57 they are 60, 80 and 100.
    for (int frame = 0; frame < 60; ++frame) {
        before = service->LastEffectSource();
        tool.PlantStep(ScreenOf(wet));
        if (const auto played = LastEffect(before)) {
            EXPECT_TRUE(StartsWith(played, "PlantTreeInWater")) << *played;
            // Checked before the step, while the frame count is still the one the tool saw.
            EXPECT_EQ(Time::frameCount % 20, 0) << "frame " << Time::frameCount;
            ++splashes;
        }
        runtime->Step(Step);
    }
    EXPECT_EQ(splashes, 3);
}

TEST_F(ToolSounds, TreesChimeWhenFullGrownAndTheAxeSwishesAndCuts) {
    const Vector2 at = DryPoint(6);
    TreeObjectInstance* tree = Plant(at);
    ASSERT_NE(tree, nullptr);
    int chimes = 0;
    // The index is read afresh for each call, so a chime is counted in the frame that caused it.
    // The calls go on after full growth, where a repeated chime would raise the count above 1.
    for (int frame = 0; frame < 30; ++frame) {
        const int before = service->LastEffectSource();
        tree->Grow();
        chimes += StartsWith(LastEffect(before), "TreeMaxGrows") ? 1 : 0;
        runtime->Step(Step);
    }
    EXPECT_EQ(chimes, 1) << "once, when the tree reaches full growth";

    // The tree has just finished growing, and its chime moved the index, so the index is read
    // again before the axe is used.
    const int before = service->LastEffectSource();
    EXPECT_EQ(treeTools.axe->FellStep(ScreenOf(at)), 1);
    EXPECT_TRUE(StartsWith(LastEffect(before), "CutTree"));
    EXPECT_EQ(Loops(), std::vector<std::string>{"CutSwish"});
}

TEST_F(ToolSounds, ATreeRustlesWhenTheZoomCameraStartsToPassThroughItsCrown) {
    TreeObjectInstance* tree = Plant(DryPoint(6));
    ASSERT_NE(tree, nullptr);
    // Inside this test the name hides the fixture's frame length, which is not needed here: the
    // tree is updated directly and no frame is stepped.
    struct Step {
        bool zoom;
        float fade;
        bool rustle;
    };
    // The segment sets Fade between frames; the tree's own step hears the change from 1.
    const Step steps[] = {{true, 1, false}, {true, 0.8f, true}, {true, 0.5f, false}, {true, 1, false},
                          {false, 0.8f, false}, {false, 1, false}, {true, 0.9f, true}};
    for (const Step& s : steps) {
        nc->ViewMode = s.zoom ? NatureViewMode::ZoomView : NatureViewMode::OverView;
        tree->Fade = s.fade;
        const int before = service->LastEffectSource();
        // Called by hand after Fade is set, so each row is one change as the tree sees it.
        tree->Update();
        EXPECT_EQ(StartsWith(LastEffect(before), "Ruzzle"), s.rustle) << "fade " << s.fade << (s.zoom ? " zoom" : " overview");
    }
}

}  // namespace
}  // namespace florimo::testing
