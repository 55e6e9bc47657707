// The interface played by touch in the headless main scene: the tree bar's toggle and its refusal while
// it unfolds, a tool dragged out of its button working under the same finger, the magnifier's holds and
// its miss over the sky, and the whole overview played by touch alone.
#include <gtest/gtest.h>

#include "src/cameras/CameraRotation.h"
#include "src/gui/Buttons.h"
#include "src/gui/GuiAlignment.h"
#include "src/gui/MagnifyingGlass.h"
#include "src/gui/OverViewToolBar.h"
#include "src/tools/DigTool.h"
#include "src/tools/RaiseTool.h"
#include "src/tools/RemoveTreeTool.h"
#include "src/tools/TreeTool.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/NatureController.h"
#include "src/world/NatureSegment.h"
#include "tests/gui/InterfaceWorld.h"

using namespace guitest;

namespace {

struct TreeCount {
    int standing = 0, cut = 0;
};

TreeCount Trees(TreeCategory kind) {
    TreeCount c;
    for (NatureSegment* seg : NatureController::Instance()->SegmentControllers())
        for (TreeObjectInstance* t : seg->Trees())
            if (t->OriginTreeBrush && t->OriginTreeBrush->BrushId == kind && !t->Destroyed()) ++(t->IsCutDown() ? c.cut : c.standing);
    return c;
}

bool TreeBarOpen() {
    const TreeBar* bar = InterfaceWorld::Gui().treeBar.Get();
    return bar && !bar->Hidden();
}

TreeCategory Brush() {
    const auto* tree = dynamic_cast<const TreeTool*>(InterfaceWorld::Tools().CurrentTool());
    return tree ? tree->SelectedBrush() : TreeCategory::None;
}

}  // namespace

TEST(InterfacePlayTest, TreeBarTogglesOnItsButtonAndRefusesKindsWhileUnfolding) {
    InterfaceWorld w(
        "1.0 tapon 1 TreeToolButton\n"  // the plant-tree button is selected with the bar: the tap opens the tree bar
        "1.25 tapon 1 OakButton\n"      // still unfolding: refused
        "2.2 tapon 1 OakButton\n"       // unfolded: oak, and the bar closes
        "3.0 tapon 1 TreeToolButton\n"  // open again
        "4.0 tapon 1 TreeToolButton\n"  // and closed by the same button
        "5.0 tapon 1 TreeToolButton\n",
        content::StartView::Overview);
    w.RunTo(0.9f);
    EXPECT_FALSE(TreeBarOpen());
    EXPECT_EQ(Brush(), TreeCategory::Pine) << "the tree tool comes with the bar, on its first kind";
    w.RunTo(1.1f);
    ASSERT_TRUE(TreeBarOpen()) << "one frame after the release";
    EXPECT_TRUE(w.Gui().treeBar->view->IsAnimating());
    w.RunTo(1.5f);
    EXPECT_EQ(Brush(), TreeCategory::Pine) << "a kind pressed while the bar unfolds does nothing";
    EXPECT_TRUE(TreeBarOpen());
    w.RunTo(2.0f);
    EXPECT_FALSE(w.Gui().treeBar->view->IsAnimating());
    w.RunTo(2.4f);
    EXPECT_EQ(Brush(), TreeCategory::Oak);
    EXPECT_FALSE(TreeBarOpen()) << "closed one frame after the kind's release";
    w.RunTo(3.2f);
    EXPECT_TRUE(TreeBarOpen());
    EXPECT_EQ(w.Gui().currentToolBar.Get(), w.Gui().treeBar.Get());
    w.RunTo(4.2f);
    EXPECT_FALSE(TreeBarOpen());
    EXPECT_EQ(w.Gui().currentToolBar.Get(), nullptr);
    w.RunTo(6.0f);
    ASSERT_TRUE(TreeBarOpen());
    w.Gui().CloseCurrentToolBar();
    EXPECT_FALSE(TreeBarOpen());
    EXPECT_EQ(w.Gui().currentToolBar.Get(), nullptr);
    // The plant-tree button shows the oak by now.
    w.RunTo(6.5f);
    const auto* treeButton = dynamic_cast<const TreeToolButton*>(w.Gui().overViewToolBar->GetComponent<OverViewToolBarView>()->TreeToolButton.Get());
    ASSERT_NE(treeButton, nullptr);
    EXPECT_EQ(treeButton->currentIcon.Get(), treeButton->oakIcon.Get());
}

TEST(InterfacePlayTest, ARaiseDraggedOutOfItsButtonRaisesTheGroundUnderTheSameFinger) {
    InterfaceWorld w("1.0 dragfrom 7 RaiseToolButton 640 420 1.5\n", content::StartView::Overview);
    w.RunTo(0.9f);
    const float before = w.GroundUnder(640, 420);
    EXPECT_NE(w.Tools().CurrentTool(), w.tools.raise);
    w.RunTo(1.6f);
    EXPECT_EQ(w.Tools().CurrentTool(), w.tools.raise) << "the drag-out picks the raise tool";
    ASSERT_NE(w.Tools().HeldTouch(), nullptr);
    EXPECT_EQ(w.Tools().HeldTouch()->Index, 7) << "and hands it the finger that left the button";
    w.RunTo(3.0f);
    EXPECT_GT(w.GroundUnder(640, 420), before + 0.5f);
}

// Let go 0.2 s after the grab: the glass stays where it is and nothing dives. 0.3 s: the dive. Held over
// the sky past the quarter second: the glass goes home and nothing dives (no corner of the map).
TEST(InterfacePlayTest, MagnifierDivesOnlyAfterAHoldOverTheMap) {
    struct Case {
        const char* name;
        const char* where;
        float hold;
        CameraController::View view;
        bool glassOut;
    };
    const Case cases[] = {
        {"0.2 s over the map", "640 420", 0.2f, CameraController::View::Overview, true},
        {"0.3 s over the map", "640 420", 0.3f, CameraController::View::Zoom, false},
        {"0.5 s over the sky", "60 40", 0.5f, CameraController::View::Overview, false},
    };
    for (const Case& c : cases) {
        InterfaceWorld w(std::string("1.0 tapon 1 ZoomToolButton\n2.0 down 1 ") + c.where + "\n+" + std::to_string(c.hold) + " up 1\n",
                         content::StartView::Overview);
        w.RunTo(1.5f);
        ASSERT_TRUE(w.Gui().magnifyingGlass->Enabled()) << c.name << ": the zoom button brings the glass out";
        w.RunTo(4.5f);
        EXPECT_EQ(w.Views().CurrentView(), c.view) << c.name;
        EXPECT_EQ(w.Gui().magnifyingGlass->Enabled(), c.glassOut) << c.name;
    }
}

// From the home pose by touch alone: play, raise, plant oaks, fell some, turn the globe, dive with the
// magnifier, come back, go home. Each touch changes the world as it means to.
TEST(InterfacePlayTest, TheWholeOverviewPlaysByTouchAlone) {
    InterfaceWorld w(
        "3.8 tapon 1 PlayButton\n"
        "7.0 tapon 1 RaiseToolButton\n"
        "7.5 drag 1 640 420 700 440 1.5\n"
        "10.0 tapon 1 TreeToolButton\n"
        "11.0 tapon 1 OakButton\n"
        "11.5 down 1 665 430\n"
        "13.5 up 1\n"
        "14.5 tapon 1 RemoveTreeToolButton\n"
        "15.0 drag 1 565 430 765 430 1.0\n"
        "17.0 dragfrom 1 Globe 900 304 1.0\n"
        "19.0 dragfrom 1 ZoomToolButton 640 400 0.8\n"
        "22.5 tapon 1 BackButton\n"
        "25.0 tapon 1 HomeButton\n",
        content::StartView::Home);
    using View = CameraController::View;
    w.RunTo(3.7f);
    EXPECT_EQ(w.Views().CurrentView(), View::Home);
    EXPECT_TRUE(w.Gui().HomeScreen());
    w.RunTo(6.5f);
    ASSERT_EQ(w.Views().CurrentView(), View::Overview) << "the play button flew down";

    w.RunTo(7.4f);
    const float ground = w.GroundUnder(640, 420);
    w.RunTo(9.5f);
    EXPECT_EQ(w.Tools().CurrentTool(), w.tools.raise);
    EXPECT_GT(w.GroundUnder(640, 420), ground + 0.5f) << "raised";

    w.RunTo(11.4f);
    const int oaks = Trees(TreeCategory::Oak).standing;
    w.RunTo(14.0f);
    EXPECT_EQ(Brush(), TreeCategory::Oak);
    const int planted = Trees(TreeCategory::Oak).standing;
    EXPECT_GE(planted, oaks + 3) << "oaks planted";

    w.RunTo(16.5f);
    EXPECT_EQ(w.Tools().CurrentTool(), w.treeTools.axe);
    EXPECT_LT(Trees(TreeCategory::Oak).standing, planted) << "felled";

    const float angle = CameraRotation::Instance()->Rotation;
    w.RunTo(18.5f);
    EXPECT_NE(CameraRotation::Instance()->Rotation, angle) << "the globe turned the world";

    w.RunTo(21.5f);
    EXPECT_EQ(w.Views().CurrentView(), View::Zoom) << "dived with the magnifier";
    EXPECT_TRUE(w.Gui().backButton->IsEnabled());
    w.RunTo(24.5f);
    EXPECT_EQ(w.Views().CurrentView(), View::Overview) << "back";
    w.RunTo(28.0f);
    EXPECT_EQ(w.Views().CurrentView(), View::Home) << "home";
    EXPECT_TRUE(w.Source().Finished());
}

// The back key quits from the home screen, but not once the play button has been pressed: the button is
// off from the first frame of its fade-out.
TEST(InterfacePlayTest, BackKeyQuitsFromHomeButNotDuringThePlayButtonsFadeOut) {
    struct Case {
        const char* name;
        const char* script;
        bool quits;
    };
    const Case cases[] = {
        {"home screen", "4.0 key escape\n", true},
        {"fading out", "4.0 tapon 1 PlayButton\n4.05 key escape\n", false},
        {"before the button is ready", "2.5 key escape\n", false},
    };
    for (const Case& c : cases) {
        InterfaceWorld w(c.script, content::StartView::Home);
        w.RunTo(4.5f);
        EXPECT_EQ(w.runtime->QuitRequested(), c.quits) << c.name;
    }
}

// A show still waiting is stopped by a later hide: the home button's 0.4 s and the service overlay's
// 1.4 s would otherwise bring them back over a view that no longer has them.
TEST(InterfacePlayTest, AHideStopsTheDelayedShowsBeforeIt) {
    InterfaceWorld w("", content::StartView::Overview);
    w.RunTo(2.0f);
    GuiController& gui = w.Gui();
    int overlayShows = 0;
    Subscription s = gui.OnShowServiceOverlay.Subscribe([&overlayShows](bool, bool) { ++overlayShows; });
    gui.HideOverViewToolBar();
    w.RunTo(3.0f);
    gui.ShowOverViewToolBar();  // the home button shows 0.4 s from now...
    w.RunTo(3.2f);
    gui.HideOverViewToolBar();  // ...but is hidden first
    gui.ShowHomeScreen();       // the overlay shows 1.4 s from now...
    w.RunTo(3.5f);
    gui.HideHomeScreen();       // ...but the home screen goes first
    w.RunTo(6.0f);
    EXPECT_FALSE(gui.homeButton->guiElem->IsShown());
    EXPECT_EQ(overlayShows, 0);
    // Left alone, both come.
    gui.ShowOverViewToolBar();
    gui.ShowHomeScreen();
    w.RunTo(8.0f);
    EXPECT_TRUE(gui.homeButton->guiElem->IsShown());
    EXPECT_EQ(overlayShows, 1);
}

// A key presses its on-screen button through the button's own finger: it does what a tap there does,
// and nothing where the button is hidden or the parental gate is up.
TEST(InterfacePlayTest, KeysPressTheButtonsAFingerWould) {
    enum class Tool { Raise, Dig, Tree, Axe };
    struct Case {
        const char* name;
        const char* script;
        bool gate;
        Tool tool;
        TreeCategory brush;  // with the tree tool
        bool treeBarOpen;
    };
    const Case cases[] = {
        {"1 raises", "1.0 key 1\n", false, Tool::Raise, TreeCategory::None, false},
        {"2 digs", "1.0 key 2\n", false, Tool::Dig, TreeCategory::None, false},
        {"x fells", "1.0 key x\n", false, Tool::Axe, TreeCategory::None, false},
        {"t opens the tree bar", "1.0 key t\n", false, Tool::Tree, TreeCategory::Pine, true},
        {"t held opens it once, on the lift", "1.0 keydown t\n2.0 keyup t\n", false, Tool::Tree, TreeCategory::Pine, true},
        {"b picks birch on the open bar", "1.0 key t\n2.2 key b\n", false, Tool::Tree, TreeCategory::Birch, false},
        {"b does nothing while the bar is closed", "1.0 key b\n", false, Tool::Tree, TreeCategory::Pine, false},
        {"keys rest while the gate is up", "1.0 key 1\n1.5 key t\n", true, Tool::Tree, TreeCategory::Pine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static bool gate = false;
        gate = c.gate;
        ParentalGateVisible = [] { return gate; };
        {
            InterfaceWorld w(c.script, content::StartView::Overview);
            w.RunTo(3.0f);
            const NatureTool* expected = c.tool == Tool::Raise ? static_cast<NatureTool*>(w.tools.raise)
                                         : c.tool == Tool::Dig ? static_cast<NatureTool*>(w.tools.dig)
                                         : c.tool == Tool::Axe ? static_cast<NatureTool*>(w.treeTools.axe)
                                                               : static_cast<NatureTool*>(w.treeTools.tree);
            EXPECT_EQ(w.Tools().CurrentTool(), expected);
            if (c.tool == Tool::Tree) {
                EXPECT_EQ(Brush(), c.brush);
            }
            EXPECT_EQ(TreeBarOpen(), c.treeBarOpen);
        }
        ParentalGateVisible = nullptr;
    }
}

// Return plays from the home screen and Escape comes back from the zoom view, each once per press.
TEST(InterfacePlayTest, ReturnAndEscapeGoThroughTheViewsOncePerPress) {
    using View = CameraController::View;
    InterfaceWorld w("4.0 key return\n7.0 key z\n7.5 down 1 640 420\n+0.4 up 1\n11.0 key escape\n14.0 key escape\n", content::StartView::Home);
    w.RunTo(3.9f);
    EXPECT_EQ(w.Views().CurrentView(), View::Home);
    w.RunTo(6.9f);
    EXPECT_EQ(w.Views().CurrentView(), View::Overview) << "Return pressed the play button";
    w.RunTo(10.9f);
    EXPECT_EQ(w.Views().CurrentView(), View::Zoom) << "z brought the glass out, and the hold dived";
    w.RunTo(13.9f);
    EXPECT_EQ(w.Views().CurrentView(), View::Overview) << "one Escape: back to the overview, not on home";
    w.RunTo(17.0f);
    EXPECT_EQ(w.Views().CurrentView(), View::Home) << "the next Escape presses the home button";
    EXPECT_FALSE(w.runtime->QuitRequested());
}
