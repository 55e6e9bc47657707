// The photo tool: which animal a photograph is of, the lock between pictures, fingers coming back
// however the capture ends, and the viewfinder's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "src/gui/Button.h"
#include "src/gui/CameraTool.h"
#include "tests/input_touch/TouchTestWorld.h"

using namespace touchtest;

namespace {

constexpr int CameraToolAnimalLayer = 10;

class CameraToolWorld : public TouchWorld {
public:
    CameraToolWorld() : TouchWorld("") {
        tool = &runtime.ActiveScene().CreateGameObject("CameraTool").AddComponent<CameraTool>();
        tool->AnimalMask = 1u << CameraToolAnimalLayer;
        RunTo(5);  // the touch service starts
    }
    // An animal's collider `distance` ahead of the origin, `degrees` off the +z axis towards +x.
    GameObject& Animal(const char* name, float degrees, float distance) {
        GameObject& go = runtime.ActiveScene().CreateGameObject(name);
        go.SetLayer(CameraToolAnimalLayer);
        const float r = degrees * Mathf::Deg2Rad;
        go.transform().SetPosition({distance * std::sin(r), 0, distance * std::cos(r)});
        go.AddComponent<SphereCollider>().SetRadius(0.5f);
        return go;
    }
    Transform* Subject() { return tool->FindSubject({0, 0, 0}, {0, 0, 1}); }

    CameraTool* tool = nullptr;
};

TEST(CameraToolSubject, AnAnimalThirtyDegreesOffTheAxisIsChosenAndOneAtFortyFiveIsNot) {
    CameraToolWorld w;
    GameObject& wide = w.Animal("Wide", 45, 5);  // nearer, but outside the cone of cosine 0.78
    w.runtime.Step(0.02f);
    EXPECT_EQ(w.Subject(), nullptr);
    GameObject& inCone = w.Animal("InCone", 30, 6);
    w.runtime.Step(0.02f);
    EXPECT_EQ(w.Subject(), &inCone.transform());
    // Of two in the cone the nearer; one beyond 20 units is out of reach.
    GameObject& nearer = w.Animal("Nearer", -10, 4);
    w.Animal("Far", 0, 26);
    w.runtime.Step(0.02f);
    EXPECT_EQ(w.Subject(), &nearer.transform());
    w.runtime.ActiveScene().DestroyImmediate(&nearer);
    w.runtime.ActiveScene().DestroyImmediate(&inCone);
    w.runtime.Step(0.02f);
    EXPECT_EQ(w.Subject(), nullptr);
    (void)wide;
}

TEST(CameraToolSubject, TheSubjectIsWhatTheAnimalNamesForItsCollider) {
    CameraToolWorld w;
    GameObject& animal = w.Animal("Hare", 0, 8);
    GameObject& head = w.runtime.ActiveScene().CreateGameObject("TopHead", &animal.transform());
    w.tool->SubjectOf = [&](Collider& c) -> Transform* { return &c.gameObject() == &animal ? &head.transform() : nullptr; };
    w.runtime.Step(0.02f);
    EXPECT_EQ(w.Subject(), &head.transform());
}

TEST(CameraToolCapture, FingersAreOffWhileAPhotographIsTakenAndComeBackHoweverItEnds) {
    CameraToolWorld w;
    ASSERT_TRUE(w.service->IsRunning());
    w.tool->TakePhoto();
    EXPECT_FALSE(w.service->IsRunning());
    for (int i = 0; i < 3; ++i) w.runtime.Step(0.02f);
    EXPECT_FALSE(w.service->IsRunning());
    w.RunTo(Time::frameCount + 60);  // four frames, the 0.5 s uncover and the end
    EXPECT_FALSE(w.tool->Capturing());
    EXPECT_TRUE(w.service->IsRunning());

    // Stopped early: the tool disabled mid-way, or its object destroyed.
    w.tool->TakePhoto();
    w.runtime.Step(0.02f);
    w.tool->SetEnabled(false);
    EXPECT_TRUE(w.service->IsRunning());
    w.tool->SetEnabled(true);
    w.tool->TakePhoto();
    w.runtime.Step(0.02f);
    w.runtime.ActiveScene().DestroyImmediate(&w.tool->gameObject());
    EXPECT_TRUE(w.service->IsRunning());
}

TEST(CameraToolCapture, ATapWhileLockedDoesNothingUntilThePreviewLetsTheToolGo) {
    CameraToolWorld w;
    Button& viewfinder = w.runtime.ActiveScene().CreateGameObject("MiddleIndicator").AddComponent<Button>();
    w.tool->cameraIndicator = &viewfinder;
    auto tap = [&] {
        viewfinder.state = ButtonState::RELEASED;
        w.tool->Update();
        viewfinder.state = ButtonState::NORMAL;
    };
    tap();
    EXPECT_TRUE(w.tool->lockFlag);
    EXPECT_EQ(w.tool->PhotosStarted(), 1);
    w.RunTo(Time::frameCount + 60);
    tap();
    EXPECT_EQ(w.tool->PhotosStarted(), 1);
    w.tool->EnablePhotoCapture();
    tap();
    EXPECT_EQ(w.tool->PhotosStarted(), 2);
}

TEST(CameraToolViewfinder, TheCornersLieSixtyFiveHundredthsOfTheSmallerHalfSideFromTheCentre) {
    EXPECT_FLOAT_EQ(CameraToolIndicator::FrameHalfSide(5, 2), 3.25f);     // 2:1 landscape: 0.65 x 5
    EXPECT_FLOAT_EQ(CameraToolIndicator::FrameHalfSide(5, 0.5f), 1.625f);  // portrait: 0.65 x 5 x 0.5
}

}  // namespace
