// The views in a headless world: the camera controller's switches and their timing, the overview and
// zoom-view cameras' poses, taps and clearances, the globe's inertia and the screen fade.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/cameras/ViewsScene.h"
#include "content/world/WorldScene.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/CameraFade.h"
#include "src/cameras/CameraRotation.h"
#include "src/cameras/OverViewCameraController.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/gui/GuiController.h"
#include "src/input/SimplyTouch.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

using namespace florimo;
using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60;

class ViewsFixture : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override {
        runtime.reset();
        Log::SetEcho(true);
    }

    void Build(content::StartView start) {
        runtime = std::make_unique<Runtime>();
        Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::BuildWorld(scene, false);
        cc = &content::BuildViews(scene, start);
        scene.EndBuild();
        runtime->Step(kStep);
        runtime->Step(kStep);
        nc = NatureController::Instance();
        over = cc->overviewCamera.Get();
        zoom = cc->zoomviewCamera.Get();
        rotation = CameraRotation::Instance();
        fade = cc->guiCamera->GetComponent<CameraFade>();
    }

    // Runs frames until `seconds` have passed, calling `each` after every frame.
    template <class F>
    void RunFor(float seconds, F each) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) {
            runtime->Step(kStep);
            each();
        }
    }
    void RunFor(float seconds) {
        RunFor(seconds, [] {});
    }

    std::unique_ptr<Runtime> runtime;
    CameraController* cc = nullptr;
    NatureController* nc = nullptr;
    OverViewCameraController* over = nullptr;
    ZoomViewCameraController* zoom = nullptr;
    CameraRotation* rotation = nullptr;
    CameraFade* fade = nullptr;
};

std::shared_ptr<STTouch> Touch(STTouchState state, Vector2 position) {
    auto t = std::make_shared<STTouch>();
    t->State = state;
    t->Position = position;
    t->StartPosition = position;
    return t;
}

}  // namespace

TEST_F(ViewsFixture, StartCoversTheScreenThenClearsItAndShowsTheHomeScreen) {
    Build(content::StartView::Home);
    // Two frames in: covered, and the camera already up in the home pose.
    EXPECT_TRUE(fade->Drawing());
    EXPECT_NEAR(over->GetTrans()->Position().y, over->HomeY, 1e-3f);
    EXPECT_NEAR(over->GetTrans()->EulerAngles().x, over->HomeTilt, 1e-2f);
    EXPECT_FALSE(GuiController::Instance()->HomeScreen());
    RunFor(1.25f);
    EXPECT_FALSE(fade->Drawing());  // cleared after 1 s
    EXPECT_FALSE(GuiController::Instance()->HomeScreen());
    RunFor(0.2f);
    EXPECT_TRUE(GuiController::Instance()->HomeScreen());  // 1.4 s after the first frame
    EXPECT_EQ(cc->CurrentView(), CameraController::View::Home);
}

TEST_F(ViewsFixture, FlightDownEndsInTheOverviewAndTheFlightHomeBackInTheHomePose) {
    Build(content::StartView::Home);
    RunFor(1.5f);
    cc->SwitchToOverviewFromHome();
    RunFor(0.4f);
    EXPECT_FALSE(GuiController::Instance()->HomeScreen());
    EXPECT_NEAR(over->GetTrans()->Position().y, over->HomeY, 1e-3f);  // the flight starts after 0.42 s
    RunFor(2.0f);
    EXPECT_FALSE(over->CutsceneFlag());
    EXPECT_EQ(cc->CurrentView(), CameraController::View::Overview);
    EXPECT_TRUE(rotation->Enabled());  // the globe comes with the tool bar
    EXPECT_LT(over->GetTrans()->Position().y, 200);

    cc->SwitchToHomeFromOverview();
    RunFor(2.5f);
    EXPECT_NEAR(over->GetTrans()->Position().y, over->HomeY, 1e-2f);
    EXPECT_TRUE(over->CutsceneFlag());
    EXPECT_FALSE(rotation->Enabled());
    EXPECT_TRUE(GuiController::Instance()->HomeScreen());
}

// The view mode changes under cover only: 1.0 s after a zoom request, 0.7 s after a back request.
// Requests during a running switch are ignored.
TEST_F(ViewsFixture, ViewSwitchesChangeTheModeUnderCoverAndIgnoreRequestsWhileRunning) {
    Build(content::StartView::Overview);
    ASSERT_EQ(nc->ViewMode, NatureViewMode::OverView);
    const Vector3 target{30, NatureLib::GetDepth(30, 60), 60};
    cc->SwitchToZoomView(target);
    float changedAt = -1;
    float t = 0;
    RunFor(1.6f, [&] {
        t += kStep;
        if (changedAt < 0 && nc->ViewMode == NatureViewMode::ZoomView) {
            changedAt = t;
            EXPECT_GE(fade->Alpha(), 0.99f) << "covered when the mode changes";
        }
        if (t < 1.2f) {
            cc->SwitchToZoomView({70, 0, 70});  // ignored
            cc->SwtichToOverView();             // ignored
        }
    });
    EXPECT_NEAR(changedAt, 1.0f, 2.5f * kStep);
    EXPECT_EQ(nc->ViewMode, NatureViewMode::ZoomView);
    EXPECT_FALSE(cc->CurrentlySwitching());
    // The zoom camera opened at the first request's point, and it is now the main camera and the ears.
    EXPECT_NEAR(zoom->Aim().x, 30, 0.5f);
    EXPECT_NEAR(zoom->Aim().z, 60, 0.5f);
    EXPECT_EQ(Camera::main(), zoom->GetCamera());
    EXPECT_EQ(cc->MainCamera(), zoom->GetCamera());
    ASSERT_NE(AudioListener::Active(), nullptr);
    EXPECT_EQ(&AudioListener::Active()->gameObject(), &zoom->GetCamera()->gameObject());
    EXPECT_FALSE(over->GetCamera()->gameObject().ActiveInHierarchy());

    cc->SwtichToOverView();
    changedAt = -1;
    t = 0;
    RunFor(1.3f, [&] {
        t += kStep;
        if (changedAt < 0 && nc->ViewMode == NatureViewMode::OverView) changedAt = t;
    });
    EXPECT_NEAR(changedAt, 0.7f, 2.5f * kStep);
    EXPECT_EQ(Camera::main(), over->GetCamera());
    EXPECT_EQ(&AudioListener::Active()->gameObject(), &over->GetCamera()->gameObject());
    EXPECT_FALSE(cc->CurrentlySwitching());
}

TEST_F(ViewsFixture, OverviewCameraOrbitsTheCentreFromTheGlobesSide) {
    Build(content::StartView::Overview);
    const float S = nc->Size, theta = 0.6f;
    rotation->Rotation = theta;
    RunFor(3);
    const Vector3 side{std::sin(theta), 0, std::cos(theta)};
    const Vector3 aim = Vector3(S / 2, 0, S / 2) + over->CenterDist * side;
    EXPECT_NEAR(over->Aim().x, aim.x, 1e-2f);
    EXPECT_NEAR(over->Aim().z, aim.z, 1e-2f);
    EXPECT_NEAR(over->Aim().y, std::max(NatureLib::GetDepth(aim.x, aim.z), nc->WaterLevel), 1e-2f);
    const Vector3 expected = over->Aim() + over->Dist * Vector3(side.x, over->Angle, side.z);
    const Vector3 p = over->GetTrans()->Position();
    EXPECT_NEAR(glm::distance(p, expected), 0, 1e-2f);

    // After a return from the zoom view the camera starts at a tenth of its distance and eases out.
    over->Reset();
    EXPECT_NEAR(glm::distance(over->GetTrans()->Position(), over->Aim()), 0.1f * over->Dist * std::sqrt(1 + over->Angle * over->Angle), 1e-2f);
    RunFor(0.1f);
    const float d1 = glm::distance(over->GetTrans()->Position(), over->Aim());
    RunFor(0.3f);
    EXPECT_GT(glm::distance(over->GetTrans()->Position(), over->Aim()), d1);
}

// The magnifier pulls the camera in to its distance and lets the aim follow the glass by at most a
// quarter of the map; letting go returns both.
TEST_F(ViewsFixture, MagnifierMovesTheAimAQuarterOfTheMapAtMost) {
    Build(content::StartView::Overview);
    const float S = nc->Size, outDist = over->MagnifierZoomOutDist;
    RunFor(1.0f, [&] { over->ZoomAndAimAt({0, 0, 0.01f}); });
    EXPECT_NEAR(over->Dist, over->MagnifierZoomDist, 0.05f);
    // The base point lies 0.1 S from the centre towards the camera; the glass is far off.
    Vector3 u = over->GetTrans()->Position() - Vector3(S / 2, 0, S / 2);
    u.y = 0;
    u = glm::normalize(u);
    const Vector3 base = Vector3(S / 2, 0, S / 2) + 0.1f * S * u;
    Vector3 shift = over->TargetAim() - base - over->CenterDist * Vector3(0, 0, 1);
    shift.y = 0;
    EXPECT_NEAR(glm::length(shift), over->MagnifierZoomPanning * S, 1e-2f);
    RunFor(1.0f);
    EXPECT_NEAR(over->Dist, outDist, 0.05f);
    EXPECT_NEAR(over->TargetAim().x, S / 2, 1e-3f);
}

TEST_F(ViewsFixture, ZoomCameraKeepsItsAimInsideAndItsClearanceAboveGroundAndWater) {
    Build(content::StartView::Zoom);
    const float S = nc->Size;
    // A deep lake in one place, a hill in another.
    for (int i = 0; i < 12; ++i) NatureLib::ToolRaise(20, 20, 8, -2, 0.5f, 0);
    for (int i = 0; i < 12; ++i) NatureLib::ToolRaise(75, 75, 8, 2, 0.5f, 0);
    struct Case {
        Vector3 at;
        Vector3 expectedAim;  // after the aim is kept Dist from the edge
    };
    const float d = zoom->Dist;
    const Case cases[] = {
        {{20, 0, 20}, {20, 0, 20}},
        {{75, 0, 75}, {75, 0, 75}},
        {{1, 0, 99}, {d, 0, S - d}},
    };
    for (const Case& c : cases) {
        zoom->ResetAt(c.at);
        RunFor(0.5f, [&] {
            const Vector3 p = zoom->GetTrans()->Position();
            EXPECT_GE(p.y, zoom->GetDepth(p.x, p.z) + zoom->MinCamGroundDist - 1e-3f);
            EXPECT_GE(p.y, nc->WaterLevel + zoom->MinCamGroundDist - 1e-3f);
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, S);
        });
        EXPECT_NEAR(zoom->Aim().x, c.expectedAim.x, 1e-3f);
        EXPECT_NEAR(zoom->Aim().z, c.expectedAim.z, 1e-3f);
        EXPECT_GE(zoom->Aim().y, nc->WaterLevel - 1e-4f);
    }
}

TEST_F(ViewsFixture, DragScrollsFromItsSecondFrameAndIgnoresTinyMotion) {
    Build(content::StartView::Zoom);
    zoom->ResetAt({50, 0, 50});
    RunFor(0.1f);
    const Vector3 start = zoom->TargetAim();
    auto finger = Touch(STTouchState::Press, {600, 400});
    zoom->OnTouch({finger});
    ASSERT_TRUE(zoom->OwnsTouch());
    finger->State = STTouchState::Hold;
    runtime->Step(kStep);  // first frame: no previous position
    EXPECT_EQ(zoom->TargetAim(), start);
    finger->Position = {601.5f, 400.5f};  // under 2 pixels
    runtime->Step(kStep);
    EXPECT_EQ(zoom->TargetAim(), start);
    finger->Position = {560, 400};  // 41.5 pixels left: the aim moves right along the camera
    runtime->Step(kStep);
    const Vector3 moved = zoom->TargetAim() - start;
    const Vector3 right = zoom->GetTrans()->Right();
    EXPECT_NEAR(glm::dot(Vector3(moved.x, 0, moved.z), Vector3(right.x, 0, right.z)), 41.5f * zoom->ScrollFactor, 0.2f);
    // A drag that scrolled is no tap when it lifts far from where it went down, even over an animal;
    // a short tap on the same animal follows it.
    runtime->Step(kStep);
    Camera* cam = zoom->GetCamera();
    GameObject& animal = runtime->ActiveScene().CreateGameObject("Animal");
    animal.SetLayer(13);
    // Right of the view, far from where the drag went down.
    animal.transform().SetPosition(cam->transform().Position() + cam->transform().Forward() * 6.0f +
                                   cam->transform().Right() * 3.0f);
    animal.AddComponent<SphereCollider>().SetRadius(0.8f);
    zoom->AnimalLayer = 1u << 13;
    zoom->OnAnimalTapped = [](GameObject&) -> Transform* { return nullptr; };
    runtime->Step(kStep);
    const Vector3 at = cam->WorldToScreenPoint(animal.transform().Position());
    finger->Position = {at.x, at.y};
    finger->State = STTouchState::Release;
    zoom->OnTouch({finger});
    EXPECT_FALSE(zoom->OwnsTouch());
    EXPECT_EQ(zoom->GetTarget(), nullptr) << "a long drag is no tap";
    auto tap = Touch(STTouchState::Press, {at.x + 50, at.y});
    zoom->OnTouch({tap});
    tap->State = STTouchState::Hold;
    tap->Position = {at.x + 5, at.y};  // 45 pixels of travel: still a tap
    runtime->Step(kStep);
    tap->Position = {at.x, at.y};
    runtime->Step(kStep);
    tap->State = STTouchState::Release;
    zoom->OnTouch({tap});
    EXPECT_EQ(zoom->GetTarget(), &animal.transform());
}

TEST_F(ViewsFixture, TapCollectsFoodBeforeAnAnimalBehindItAndFollowsAnAnimalUntilItIsGone) {
    Build(content::StartView::Zoom);
    zoom->ResetAt({50, 0, 50});
    RunFor(0.5f);
    Camera* cam = zoom->GetCamera();
    const Vector3 eye = cam->transform().Position(), ahead = cam->transform().Forward();
    Scene& scene = runtime->ActiveScene();
    auto place = [&](const char* name, int layer, float distance) -> GameObject& {
        GameObject& go = scene.CreateGameObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(eye + ahead * distance);
        go.AddComponent<SphereCollider>().SetRadius(0.5f);
        return go;
    };
    GameObject& food = place("Food", 12, 4);
    GameObject& animal = place("Animal", 13, 7);
    zoom->FoodLayer = 1u << 12;
    zoom->AnimalLayer = 1u << 13;
    int collected = 0;
    zoom->OnFoodTapped = [&](GameObject& hit, const std::shared_ptr<STTouch>&) { return collected += &hit == &food, true; };
    zoom->OnAnimalTapped = [&](GameObject&) -> Transform* { return nullptr; };
    runtime->Step(kStep);
    const Vector3 screen = cam->WorldToScreenPoint(eye + ahead * 4.0f);
    auto tap = [&] {
        auto f = Touch(STTouchState::Press, {screen.x, screen.y});
        zoom->OnTouch({f});
        f->State = STTouchState::Release;
        zoom->OnTouch({f});
    };
    tap();
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(zoom->GetTarget(), nullptr);

    scene.DestroyImmediate(&food);
    tap();
    EXPECT_EQ(zoom->GetTarget(), &animal.transform());
    RunFor(0.3f);
    CullableCamera* cull = zoom->GetCullableCamera();
    EXPECT_TRUE(cull->CullRayEnable);

    scene.Destroy(&animal);
    RunFor(0.1f);
    EXPECT_EQ(zoom->GetTarget(), nullptr);  // the checked reference reads empty
    tap();  // on the empty ground where they stood: nothing is collected or followed
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(zoom->GetTarget(), nullptr);

    // An animal farther than 20 units does not pull the camera; a near one does.
    GameObject& far = place("Far", 13, 25);
    zoom->TargetAnimal(&far.transform());
    EXPECT_EQ(zoom->GetTarget(), nullptr);
    GameObject& near = place("Near", 13, 6);
    zoom->TargetAnimal(&near.transform());
    EXPECT_EQ(zoom->GetTarget(), &near.transform());

    // While locked (a photograph is shown) touches are ignored and the camera stands still.
    zoom->Lock();
    const Vector3 still = zoom->GetTrans()->Position();
    auto f = Touch(STTouchState::Press, {100, 100});
    zoom->OnTouch({f});
    EXPECT_FALSE(zoom->OwnsTouch());
    RunFor(0.3f);
    EXPECT_EQ(zoom->GetTrans()->Position(), still);
    zoom->Unlock();
}

// An animal is tapped on a collider of its own, beside its models: the camera still keeps the distance
// that the models' size asks for across the ground, FollowDist x width 4 / 2, not FollowDist alone.
TEST_F(ViewsFixture, AFollowedAnimalIsFramedByItsModelsSizeThoughTappedOnItsOwnCollider) {
    Build(content::StartView::Zoom);
    zoom->ResetAt({50, 0, 50});
    RunFor(0.5f);
    Camera* cam = zoom->GetCamera();
    Scene& scene = runtime->ActiveScene();
    GameObject& animal = scene.CreateGameObject("Animal");
    animal.transform().SetPosition(cam->transform().Position() + cam->transform().Forward() * 8.0f);
    GameObject& body = scene.CreateGameObject("Body", &animal.transform());
    body.AddComponent<MeshFilter>().SetSharedMesh(Primitives::Cube(4));
    body.AddComponent<MeshRenderer>();
    GameObject& tapTarget = scene.CreateGameObject("TapTarget", &animal.transform());
    tapTarget.SetLayer(13);
    tapTarget.AddComponent<SphereCollider>().SetRadius(0.5f);
    zoom->AnimalLayer = 1u << 13;
    zoom->OnAnimalTapped = [&](GameObject&) { return &animal.transform(); };
    runtime->Step(kStep);

    const Vector3 screen = cam->WorldToScreenPoint(animal.transform().Position());
    auto f = Touch(STTouchState::Press, {screen.x, screen.y});
    zoom->OnTouch({f});
    f->State = STTouchState::Release;
    zoom->OnTouch({f});
    ASSERT_EQ(zoom->GetTarget(), &animal.transform());
    RunFor(6);
    const Vector3 offset = cam->transform().Position() - zoom->Aim();
    EXPECT_NEAR(std::hypot(offset.x, offset.z), zoom->FollowDist * 4 / 2, 0.1f);
}

TEST_F(ViewsFixture, TouchIsHeldOffDuringTheZoomInAndForASecondOfEachInputBlock) {
    Build(content::StartView::Overview);
    GameObject& touchObject = runtime->ActiveScene().CreateGameObject("Touch");
    SimplyTouch& touch = touchObject.AddComponent<SimplyTouch>();
    runtime->Step(kStep);
    auto press = [&] {
        auto f = Touch(STTouchState::Press, {640, 300});
        zoom->OnTouch({f});
        const bool owned = zoom->OwnsTouch();
        f->State = STTouchState::Release;
        zoom->OnTouch({f});
        return owned;
    };
    // The view changes under cover at 1 s; the zoom-in cut-scene then runs 0.68 s, deaf to fingers.
    cc->SwitchToZoomView({30, NatureLib::GetDepth(30, 60), 60});
    RunFor(1.2f);
    ASSERT_EQ(nc->ViewMode, NatureViewMode::ZoomView);
    EXPECT_FALSE(press()) << "during the zoom-in";
    RunFor(0.8f);
    EXPECT_TRUE(press()) << "after it";

    // Each block lasts its own second, also when a second one starts in it: the first one's end lets
    // touch through again.
    cc->BlockInput();
    RunFor(0.5f);
    EXPECT_FALSE(touch.IsRunning());
    cc->BlockInput();
    RunFor(0.4f);
    EXPECT_FALSE(touch.IsRunning()) << "0.9 s";
    RunFor(0.2f);
    EXPECT_TRUE(touch.IsRunning()) << "1.1 s: the first block is over";
    RunFor(0.5f);
    EXPECT_TRUE(touch.IsRunning()) << "1.6 s: and the second";
}

TEST_F(ViewsFixture, GlobeTurnsOnlyFromItsOwnFingerAndSlowsByItsFrictions) {
    Build(content::StartView::Overview);
    RunFor(2.5f);  // the flight is skipped; the globe is on with the overview bar
    ASSERT_TRUE(rotation->Enabled());
    Camera* gui = cc->guiCamera.Get();
    const Vector3 globe = gui->WorldToScreenPoint(rotation->Globe->transform().Position());

    // A finger beside the globe never turns the world.
    auto outside = Touch(STTouchState::Press, {globe.x - 300, globe.y});
    rotation->OnTouch({outside});
    EXPECT_FALSE(rotation->Active());

    // Dragging left speeds the globe up; in the overview the world turns against the drag (b = -1).
    auto finger = Touch(STTouchState::Press, {globe.x, globe.y});
    rotation->OnTouch({finger});
    ASSERT_TRUE(rotation->Active()) << "radius " << rotation->GlobeRadius << " at " << globe.x << ", " << globe.y
                                    << " pixels " << gui->PixelWidth() << " x " << gui->PixelHeight();
    finger->State = STTouchState::Hold;
    const float before = rotation->Rotation;
    // Each frame's 150 pixels are 0.117 of the width: accel grows by 0.117 x 1.2 x (1/60) x 100 = 0.23.
    finger->Position.x -= 150;
    runtime->Step(kStep);
    EXPECT_NEAR(rotation->Accel(), 150.0f / 1280 * 1.2f * 100 / 60, 1e-3f);
    for (int i = 0; i < 6; ++i) {
        finger->Position.x -= 150;
        runtime->Step(kStep);
    }
    EXPECT_NEAR(rotation->Accel(), rotation->MaxRotationSpeed, 1e-4f);
    EXPECT_LT(rotation->Rotation, before);

    // Held still, it stops at OnTouchFriction (2) per second: from 1.2 to 0.2 in 0.5 s.
    RunFor(0.5f);
    EXPECT_NEAR(rotation->Accel(), rotation->MaxRotationSpeed - 0.5f * rotation->OnTouchFriction, 1e-3f);
    // Released, it slows at NoTouchFriction (1) per second.
    finger->State = STTouchState::Release;
    rotation->OnTouch({finger});
    EXPECT_FALSE(rotation->Active());
    for (int i = 0; i < 8; ++i) {  // back up to full speed first, by a new drag
        finger->State = i == 0 ? STTouchState::Press : STTouchState::Hold;
        if (i == 0) {
            finger->Position = {globe.x, globe.y};
            finger->Used = false;  // a new press
            rotation->OnTouch({finger});
        }
        finger->Position.x -= 150;
        runtime->Step(kStep);
    }
    finger->State = STTouchState::Release;
    rotation->OnTouch({finger});
    RunFor(0.5f);
    EXPECT_NEAR(rotation->Accel(), rotation->MaxRotationSpeed - 0.5f * rotation->NoTouchFriction, 1e-3f);
    RunFor(2.0f);
    EXPECT_EQ(rotation->Accel(), 0);
    const float rest = rotation->Rotation;
    RunFor(0.2f);
    EXPECT_EQ(rotation->Rotation, rest);  // stopped

    // The same drag turns the world the other way in the zoom view (b = +1).
    nc->ViewMode = NatureViewMode::ZoomView;
    finger->State = STTouchState::Press;
    finger->Position = {globe.x, globe.y};
    finger->Used = false;
    rotation->OnTouch({finger});
    finger->State = STTouchState::Hold;
    for (int i = 0; i < 10; ++i) {
        finger->Position.x -= 150;
        runtime->Step(kStep);
    }
    EXPECT_GT(rotation->Rotation, rest);
}

TEST_F(ViewsFixture, FadeOutEndsTheCoverAndFadeInKeepsIt) {
    Build(content::StartView::Overview);
    fade->StartFadeIn(0.2f);
    RunFor(0.1f);
    EXPECT_TRUE(fade->Drawing());
    EXPECT_GT(fade->Alpha(), 0.5f);
    EXPECT_LT(fade->Alpha(), 1.0f);
    RunFor(0.3f);
    EXPECT_TRUE(fade->Drawing());
    EXPECT_FLOAT_EQ(fade->Alpha(), 1.0f);
    fade->StartFadeOut(0.5f);
    RunFor(0.6f);
    EXPECT_FALSE(fade->Drawing());
    EXPECT_FLOAT_EQ(fade->Alpha(), 0.5f);
}
