// Popups and their pool: handing out in turn, removal by the followed transform, the texture query,
// the pop-in and pop-out scales of held shows and timed pops, and placement in the views.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/cameras/ViewsScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "src/animals/Popup.h"
#include "src/cameras/CameraController.h"
#include "src/world/NatureController.h"

namespace florimo {
namespace {
using engine::Transform;
using engine::Vector3;

// One frame at 60 per second. Times in these tests come out exact to about a frame, which is why
// scale checks during growth allow some slack.
constexpr float Step = 1.0f / 60.0f;

// Each call makes a separate texture of the same size, so acorn and fish differ only by identity,
// and that is what the texture query has to tell apart.
std::shared_ptr<engine::Texture> MakeTexture() { return std::make_shared<engine::Texture2D>(2, 2); }

// The raw pointers go into the scene that the runtime owns, so they are valid only until TearDown
// resets it.
class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        runtime = std::make_unique<engine::Runtime>();
        engine::Scene& scene = runtime->ActiveScene();
        pool = &scene.CreateGameObject("PopupPool").AddComponent<PopupPool>();
        a = &scene.CreateGameObject("A").transform();
        b = &scene.CreateGameObject("B").transform();
        // Steps the pool once before a test asks it for popups.
        Frame();
    }
    void TearDown() override {
        // The runtime goes first, while the echo is still off, so whatever its teardown logs stays
        // quiet too.
        runtime.reset();
        engine::Log::SetEcho(true);
    }
    void Frame() { runtime->Step(Step); }
    void Run(float seconds) {
        // The small margin absorbs rounding in the summed steps, which could otherwise add a
        // frame: 0.25 s is 15 frames. A time between frames rounds up, so 0.125 s runs 8.
        for (float t = 0; t < seconds - 1e-4f; t += Step) Frame();
    }
    // Gives the popup's slot in the pool, or -1 for one that is not in it.
    int IndexOf(const Popup* p) const {
        for (size_t i = 0; i < pool->popups.size(); ++i)
            if (pool->popups[i].Get() == p) return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<engine::Runtime> runtime;
    PopupPool* pool = nullptr;
    Transform* a = nullptr;
    Transform* b = nullptr;
    std::shared_ptr<engine::Texture> acorn = MakeTexture(), fish = MakeTexture();
};

TEST_F(PopupTest, ThePoolHandsOutInTurnStartingWithOneAndRecyclesTheOldest) {
    ASSERT_EQ(pool->popups.size(), 10u);
    std::vector<int> order;
    // No frame runs between the requests, so all ten popups are still in use when the eleventh
    // comes. It alone follows b, which shows that slot 1 was really taken over.
    for (int i = 0; i < 11; ++i) order.push_back(IndexOf(pool->Show(i < 10 ? a : b, Vector3(0), acorn, 0, 1, 1)));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
    const Popup* recycled = pool->popups[1].Get();
    EXPECT_EQ(recycled->Follow.Get(), b) << "the eleventh request takes over the oldest popup";
    EXPECT_TRUE(recycled->Showing);
}

TEST_F(PopupTest, RemoveAllStopsOnlyThePopupsOfThatTransform) {
    Popup* p1 = pool->Show(a, Vector3(0), acorn, 0, 0.5f, 1);
    Popup* p2 = pool->Show(a, Vector3(0), acorn, 0, 0.5f, 1);
    Popup* q = pool->Show(b, Vector3(0), fish, 0, 0.5f, 1);
    // Longer than the 0.5 s pop-in, so all three are fully up before any is removed.
    Run(1);
    // A popup that has gone follows nothing, so a null argument must not count the idle popups as
    // matches.
    EXPECT_FALSE(pool->RemoveAll(nullptr));
    EXPECT_TRUE(pool->RemoveAll(a));
    Run(1);
    EXPECT_FALSE(p1->Showing);
    EXPECT_FALSE(p2->Showing);
    EXPECT_EQ(p1->Follow.Get(), nullptr);
    EXPECT_TRUE(q->Showing);
    EXPECT_FALSE(pool->RemoveAll(a)) << "nothing follows a any more";
}

TEST_F(PopupTest, AnyShowsTextureWhileAPopupIsUpOrPoppingOut) {
    EXPECT_FALSE(pool->AnyShowsTexture(acorn));
    Popup* p = pool->Show(a, Vector3(0), acorn, 0, 1, 1);
    EXPECT_TRUE(pool->AnyShowsTexture(acorn));
    EXPECT_FALSE(pool->AnyShowsTexture(fish));
    EXPECT_FALSE(pool->AnyShowsTexture(nullptr));
    // Past the 1 s pop-in, so the shrinking starts from full size and takes 1 s: half done after
    // the next 0.5 s, over after 0.7 s more.
    Run(1.2f);
    p->Hide();
    Run(0.5f);
    EXPECT_TRUE(pool->AnyShowsTexture(acorn)) << "still shrinking";
    Run(0.7f);
    EXPECT_FALSE(pool->AnyShowsTexture(acorn));
}

// Linear curves (the component's defaults): the scale is lerp(from, max, progress).
TEST_F(PopupTest, AHeldShowGrowsStaysUntilHiddenAndShrinksFromWhereItWas) {
    // Grows to 2 over 1 s, so a quarter of a second gives 0.5 and half a second gives 1. One frame
    // is worth 0.033 of scale, just inside the tolerance.
    Popup* p = pool->Show(a, Vector3(0), acorn, 0, 1, 2);
    Run(0.25f);
    EXPECT_NEAR(p->Scale(), 0.5f, 0.04f);
    EXPECT_EQ(p->state, Popup::State::Showing);
    Run(0.25f);
    EXPECT_NEAR(p->Scale(), 1.0f, 0.04f);
    p->Hide();  // half grown: it shrinks from 1, not from 2
    Frame();
    EXPECT_EQ(p->state, Popup::State::Hiding);
    // A quarter of the way from 1 down to 0 is 0.75; shrinking from the full 2 would give 1.5.
    Run(0.25f);
    EXPECT_NEAR(p->Scale(), 0.75f, 0.04f);
    Run(1);
    EXPECT_FALSE(p->Showing);
    EXPECT_EQ(p->state, Popup::State::Idle);
    EXPECT_FLOAT_EQ(p->Scale(), 0);
    EXPECT_FALSE(p->rend->Enabled());

    Popup* held = pool->Show(a, Vector3(0), acorn, 0, 1, 2);
    Run(6);
    EXPECT_TRUE(held->Showing) << "a held show stays until hidden";
    // Idle means only that no scale change is running: it holds both for a popup fully up and for
    // one that has gone. Showing tells the two apart.
    EXPECT_EQ(held->state, Popup::State::Idle);
    EXPECT_NEAR(held->Scale(), 2, 1e-4f);
}

TEST_F(PopupTest, ADelayedShowStartsGrowingAfterItsDelay) {
    Popup* p = pool->Show(a, Vector3(0), acorn, 0.5f, 1, 1);
    Run(0.4f);
    EXPECT_FLOAT_EQ(p->Scale(), 0);
    // The first 0.1 s uses up the rest of the delay, which leaves 0.75 s of the 1 s pop-in.
    Run(0.1f + 0.75f);
    EXPECT_NEAR(p->Scale(), 0.75f, 0.04f);
}

TEST_F(PopupTest, ATimedPopGoesByItselfOnlyWhenItsPopInFinishedInTime) {
    // Delay 0.2, duration 2, speed 0.5: up at 0.7 s, shrinking from 2.2 s, gone at 2.7 s.
    Popup* p = pool->Pop(a, Vector3(0), acorn, 0.2f, 2, 0.5f, 1);
    Run(2.1f);
    EXPECT_EQ(p->state, Popup::State::Idle);
    EXPECT_NEAR(p->Scale(), 1, 1e-4f);
    // Reaches 2.2 s, where the shrinking starts, and goes 0.125 s into it: a quarter of 0.5 s, so
    // the scale is about 0.75.
    Run(0.1f + 0.125f);
    EXPECT_EQ(p->state, Popup::State::Hiding);
    EXPECT_NEAR(p->Scale(), 0.75f, 0.05f);
    Run(0.5f);
    EXPECT_FALSE(p->Showing);

    // Duration 0.2 but a 1 s pop-in: still growing when its time is up, so it stays until stopped.
    Popup* slow = pool->Pop(b, Vector3(0), fish, 0, 0.2f, 1, 1);
    Run(3);
    EXPECT_TRUE(slow->Showing);
    // Missing its end does not stop the growth either: it still reaches full size.
    EXPECT_NEAR(slow->Scale(), 1, 1e-4f);
    slow->Stop();
    Run(1.2f);
    EXPECT_FALSE(slow->Showing);
}

TEST_F(PopupTest, ARecycledPopupIsNotCutShortByItsLastUse) {
    PopupPool& small = runtime->ActiveScene().CreateGameObject("Small").AddComponent<PopupPool>();
    // Set before the pool's first frame, so that it holds a single popup and the second request
    // has to reuse the one still showing.
    small.MaxPopups = 1;
    Frame();
    Popup* first = small.Pop(a, Vector3(0), acorn, 0, 1, 0.2f, 1);
    Run(0.5f);
    Popup* again = small.Pop(b, Vector3(0), fish, 0, 3, 0.2f, 1);
    ASSERT_EQ(first, again);
    Run(1);  // past the first pop's end (1 s), well before the second's (3.5 s)
    EXPECT_TRUE(again->Showing) << "the first pop's timer must not pop out the second";
    EXPECT_EQ(again->Follow.Get(), b);
    EXPECT_NEAR(again->Scale(), 1, 1e-4f);
}

TEST_F(PopupTest, APopupFollowsItsTransformWithTheOffset) {
    a->SetPosition({3, 1, 4});
    Popup* p = pool->Pop(a, Vector3(0, 0.25f, 0), acorn, 0, 5, 1, 1);
    Frame();
    // Moved after the popup was placed, so the next frame must read the position anew: height 2
    // plus the offset 0.25 gives 2.25.
    a->SetPosition({5, 2, 1});
    Frame();
    const Vector3 at = p->transform().Position();
    EXPECT_NEAR(at.x, 5, 1e-4f);
    EXPECT_NEAR(at.y, 2.25f, 1e-4f);
    EXPECT_NEAR(at.z, 1, 1e-4f);

    Popup* held = pool->Show(b, Vector3(0), fish, 0, 0.5f, 1);
    Run(1);
    // Nobody calls Hide here; losing the followed object must be enough. The second that follows
    // covers the 0.5 s pop-out, while the other popup's 5 s are not yet up.
    engine::Destroy(&b->gameObject());
    Run(1);
    EXPECT_FALSE(held->Showing) << "what it followed is gone: it pops out";
    EXPECT_TRUE(p->Showing);
}

// The views: a held bubble faces the zoom camera and sits 1.5 units further along its facing axis once
// the camera is 5 units away or more; in the overview no popup is drawn.
class PopupViewTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override {
        runtime.reset();
        engine::Log::SetEcho(true);
    }
    // Called by each test instead of SetUp, because the view has to be chosen before the scene is
    // built.
    void Build(bool zoom) {
        engine::Screen::SetSize(1280, 800);
        runtime = std::make_unique<engine::Runtime>();
        engine::Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::BuildWorld(scene, !zoom);
        if (zoom) content::BuildViews(scene, content::StartView::Zoom);
        pool = &scene.CreateGameObject("PopupPool").AddComponent<PopupPool>();
        target = &scene.CreateGameObject("Target").transform();
        scene.EndBuild();
        for (int i = 0; i < 3; ++i) runtime->Step(Step);
    }
    std::unique_ptr<engine::Runtime> runtime;
    PopupPool* pool = nullptr;
    Transform* target = nullptr;
};

TEST_F(PopupViewTest, AHeldBubbleFacesTheCameraPushedAlongItsAxis) {
    Build(true);
    const engine::Camera* cam = CameraController::Instance()->MainCamera();
    ASSERT_TRUE(cam);
    // Below 5 units the push shrinks in proportion: 1.5 * 2.5 / 5 = 0.75. At 10 units it stays at
    // the full 1.5, so the popups end up 3.25 and 11.5 units from the camera.
    struct Case {
        float distance, push;
    } cases[] = {{10, 1.5f}, {2.5f, 0.75f}};
    for (const Case& c : cases) {
        const Transform& ct = cam->transform();
        // The target sits 0.25 below the line of sight and the popup's offset lifts it back, so
        // the unpushed point lies exactly on the camera's axis.
        target->SetPosition(ct.Position() + ct.Forward() * c.distance - Vector3(0, 0.25f, 0));
        Popup* p = pool->Show(target, Vector3(0, 0.25f, 0), MakeTexture(), 0, 0.2f, 1);
        // Three frames are 0.05 s of the 0.2 s pop-in, so the placement must already hold while
        // the bubble is growing.
        for (int i = 0; i < 3; ++i) runtime->Step(Step);
        const Vector3 toPopup = p->transform().Position() - ct.Position();
        EXPECT_NEAR(glm::length(toPopup), c.distance + c.push, 0.02f) << "at " << c.distance;
        EXPECT_GT(glm::dot(glm::normalize(toPopup), ct.Forward()), 0.999f) << "on the line of sight";
        // The popup's forward axis points away from the camera, the same way as the line from the
        // camera to it.
        EXPECT_GT(glm::dot(p->transform().Forward(), glm::normalize(toPopup)), 0.999f) << "picture side to the camera";
        EXPECT_TRUE(p->rend->Enabled());
        p->Hide();
    }
}

TEST_F(PopupViewTest, NoPopupIsDrawnInTheOverview) {
    Build(false);
    ASSERT_EQ(NatureController::Instance()->ViewMode, NatureViewMode::OverView);
    Popup* p = pool->Show(target, Vector3(0), MakeTexture(), 0, 0.2f, 1);
    runtime->Step(Step);
    // The overview turns off only the drawing; the popup itself goes on showing.
    EXPECT_TRUE(p->Showing);
    EXPECT_FALSE(p->rend->Enabled());
}

}  // namespace
}  // namespace florimo
