// The zoom view's interface, headless, played by scripted touches: food dragged out of its box onto
// the meadow, back over its box and over another, a press while the tool is busy, a box run empty;
// and the close button putting the food bar away and the side tab bringing it back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/cameras/ViewsScene.h"
#include "content/gui/ZoomViewGui.h"
#include "content/light/LightContent.h"
#include "content/tools/ToolsContent.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Screen.h"
#include "src/food/FoodInventoryController.h"
#include "src/food/FoodTool.h"
#include "src/gui/RotationButton.h"
#include "src/gui/ZoomBars.h"

using namespace engine;
using namespace florimo;

namespace {

// 1280 x 800; the close button stands at (0.92, 0.87) of the screen, the tab peeks in at the right
// edge on the same row. Frames are 1/60 s.
class ZoomBarsWorld {
public:
    explicit ZoomBarsWorld(const std::string& script) {
        Log::SetEcho(false);
        Random::InitState(5);
        Screen::SetSize(1280, 800);
        runtime = std::make_unique<Runtime>();
        Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::RegisterTreeContent();
        content::BuildWorld(scene, false);
        content::BuildViews(scene, content::StartView::Zoom);
        content::BuildDayCycle(scene, DayTime::Day);
        content::BuildGroundCover(scene);
        (void)content::AddPlayerTools(scene);
        content::BuildZoomViewGui(scene);
        scene.EndBuild();
        input = std::make_unique<InputSystem>(*runtime, ScriptedInputSource::FromString(script, "away"), DeviceType::Handheld);
        bar = scene.Find("ZoomInToolBar")->GetComponent<ZoomInToolBar>();
    }
    ~ZoomBarsWorld() {
        input.reset();
        runtime.reset();
        Log::SetEcho(true);
    }
    void RunTo(int frame) {
        while (Time::frameCount < frame) runtime->Step(1.0f / 60);
    }
    [[nodiscard]] bool BarAway() const { return bar->foodBar->Hidden; }
    [[nodiscard]] bool CloseShown() const { return bar->closeButton->gameObject().ActiveSelf(); }
    [[nodiscard]] float TabX() const { return bar->sideTab->transform().Position().x; }

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<InputSystem> input;
    ZoomInToolBar* bar = nullptr;
};

}  // namespace

TEST(ZoomBarsPlayTest, TheCloseButtonPutsTheBarAwayAndTheTabBringsItBackByAPullOrATap) {
    struct Case {
        const char* name;
        const char* back;  // what the tab is given, from frame 200
    };
    const Case cases[] = {
        {"a pull", "@200 down 2 1275 696\n@206 move 2 1100 690\n@212 move 2 900 690\n@230 up 2\n"},
        {"a tap", "@200 down 2 1275 696\n@203 up 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomBarsWorld world(std::string("@120 down 1 1178 696\n@123 up 1\n") + c.back);
        world.RunTo(119);
        ASSERT_FALSE(world.BarAway());
        EXPECT_TRUE(world.CloseShown());
        const float hidden = world.bar->sideTab->hiddenPos.x;
        EXPECT_NEAR(world.TabX(), hidden, 1e-3f) << "no tab while the bar is there";
        world.RunTo(190);
        EXPECT_TRUE(world.BarAway());
        EXPECT_FALSE(world.CloseShown());
        EXPECT_NEAR(world.TabX(), world.bar->sideTab->showPos.x, 1e-3f) << "the tab peeks in";
        EXPECT_LT(world.bar->sideTab->showPos.x, hidden);
        if (std::string(c.name) == "a pull") {
            world.RunTo(228);
            EXPECT_TRUE(world.bar->sideTab->Dragging());
            EXPECT_LT(world.TabX(), world.bar->sideTab->showPos.x - 0.1f) << "pulled out with the finger";
        }
        world.RunTo(260);
        EXPECT_FALSE(world.BarAway());
        EXPECT_TRUE(world.CloseShown());
        EXPECT_FALSE(world.bar->sideTab->Dragging());
        // Long after: the bar stays, the tab is gone again.
        world.RunTo(400);
        EXPECT_FALSE(world.BarAway());
        EXPECT_NEAR(world.TabX(), hidden, 1e-2f);
    }
}

// The boxes stand at x = (0.22 + 0.14 i) of the width on the row at 0.87 of the height: blueberry 282,
// red berry 461, acorn 640, mushroom 819, fish 998 pixels, at y 696. Each kind starts with 5 items.
TEST(ZoomBarsPlayTest, FoodGoesOutOfItsBoxOntoTheMeadowAndBackOverItsOwnBoxOnly) {
    struct Case {
        const char* name;
        const char* script;
        int acornsLeft;  // long after the finger lifted
    };
    const Case cases[] = {
        {"out onto the meadow", "@120 down 1 640 696\n@124 move 1 640 600\n@130 move 1 640 300\n@150 up 1\n", 4},
        {"back over its box", "@120 down 1 640 696\n@124 move 1 640 600\n@130 move 1 640 300\n@150 move 1 640 696\n@160 up 1\n", 5},
        {"over another box", "@120 down 1 640 696\n@124 move 1 640 600\n@130 move 1 640 300\n@150 move 1 819 696\n@160 up 1\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomBarsWorld world(c.script);
        world.RunTo(140);
        FoodInventoryController* inventory = FoodInventoryController::Instance();
        ASSERT_NE(inventory, nullptr);
        EXPECT_EQ(inventory->Count(FoodCategory::Acorn), 4) << "the item is in the finger";
        EXPECT_EQ(inventory->SelectedFood, FoodCategory::Acorn);
        world.RunTo(500);
        EXPECT_EQ(inventory->Count(FoodCategory::Acorn), c.acornsLeft);
        EXPECT_EQ(inventory->Count(FoodCategory::Mushroom), 5);
    }
}

TEST(ZoomBarsPlayTest, APressWhileTheToolIsBusyIsIgnoredAndABoxRunEmptyIsDeselected) {
    // An acorn held out on the meadow while a second finger presses the mushroom box.
    {
        ZoomBarsWorld world("@120 down 1 640 696\n@124 move 1 640 600\n@130 move 1 640 300\n"
                               "@140 down 2 819 696\n@143 up 2\n@170 up 1\n");
        world.RunTo(150);
        FoodInventoryController* inventory = FoodInventoryController::Instance();
        EXPECT_EQ(inventory->SelectedFood, FoodCategory::Acorn);
        EXPECT_EQ(world.bar->foodBar->selectedToolButton(), world.bar->foodBar->view->AcornToolButton.Get());
        world.RunTo(400);
        EXPECT_EQ(inventory->Count(FoodCategory::Mushroom), 5);
    }
    // The last acorn dragged out: the empty box lets go of its selection once the item has landed.
    {
        ZoomBarsWorld world("@120 down 1 640 696\n@124 move 1 640 600\n@130 move 1 640 300\n@150 up 1\n");
        world.RunTo(60);
        FoodInventoryController* inventory = FoodInventoryController::Instance();
        while (inventory->Count(FoodCategory::Acorn) > 1) (void)inventory->Remove(FoodCategory::Acorn);
        world.RunTo(140);
        EXPECT_EQ(inventory->Count(FoodCategory::Acorn), 0);
        EXPECT_EQ(world.bar->foodBar->selectedToolButton(), world.bar->foodBar->view->AcornToolButton.Get());
        world.RunTo(400);
        EXPECT_EQ(world.bar->foodBar->selectedToolButton(), nullptr);
    }
}
