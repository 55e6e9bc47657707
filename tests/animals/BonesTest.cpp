// Bones on a small rig of their own: slope fitting of legs, head and tail, the head look and its
// limits, the drip list.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/Bones.h"
#include "src/animals/Movement.h"

namespace florimo::testing {
namespace {
using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
namespace Quat = engine::Quat;

// Signed rotation of q about the x axis (the rig's right axis), degrees.
float Roll(const Quaternion& q) {
    const Vector3 up = q * Vector3(0, 1, 0);
    return std::atan2(up.z, up.y) * engine::Mathf::Rad2Deg;
}

// An animal at the origin facing +z: a body with two legs, a head with a top-of-head bone, a tail.
// Its bones' right axis is +x; nothing animates them, so every bend must sit on the resting pose.
class BonesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Scene& scene = runtime.ActiveScene();
        scene.BeginBuild();
        engine::GameObject& body = scene.CreateGameObject("body");
        auto bone = [&](const char* name, Transform* parent, const Vector3& at) {
            engine::GameObject& g = scene.CreateGameObject(name, parent);
            g.transform().SetLocalPosition(at);
            return &g.transform();
        };
        leg = bone("leg", &body.transform(), {0.1f, 0.4f, 0.2f});
        Transform* leg2 = bone("leg2", &body.transform(), {-0.1f, 0.4f, 0.2f});
        head = bone("head", &body.transform(), {0, 0.6f, 0.4f});
        top = bone("top", head, {0, 0.1f, 0.05f});
        tail = bone("tail", &body.transform(), {0, 0.5f, -0.3f});
        bones = &body.AddComponent<Bones>();
        bones->extremities = {leg, leg2};
        bones->HeadBone = head;
        bones->TopHeadBone = top;
        bones->TailBone = tail;
        bones->HeadBoneClamping = {-10, 30};
        bones->TailBoneClamping = {20, -20};
        bones->terrestrial = &behaviour;
        bones->movement = &movement;
        scene.EndBuild();
        movement.forward = Vector3(0, 0, 1);
        movement.RealVelocityMagnitude = 1;
        runtime.Step(Step);
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    static constexpr float Step = 1.0f / 60;
    engine::Runtime runtime;
    AnimalBehaviour behaviour;  // fields only: the bones read the gait and the clip weights
    Movement movement;          // fields only: slope, position, facing
    Bones* bones = nullptr;
    Transform *leg = nullptr, *head = nullptr, *top = nullptr, *tail = nullptr;
};

TEST_F(BonesTest, LerpAngleMapsTheClampedSlopeOntoTheRange) {
    struct Case {
        float angle, expected;
    } cases[] = {{-60, -10}, {-20, 0}, {20, 20}, {40, 30}, {75, 30}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Bones::LerpAngle(-10, 30, c.angle), c.expected) << c.angle;
}

TEST_F(BonesTest, StandingLegsLeanAgainstTheSlopeButRunningOrSwimmingOnesDoNot) {
    struct Case {
        const char* name;
        float slope;
        bool running, swimming;
        float legRoll;  // degrees about the right axis
    } cases[] = {
        {"steep downhill", 45, false, false, -0.85f * 45},
        {"half steep", 20, false, false, -0.85f * 0.5f * 20},
        {"uphill", -40, false, false, 0.85f * 40},
        {"running", 45, true, false, 0},
        {"swimming", 45, false, true, 0},
    };
    for (const Case& c : cases) {
        movement.surfaceRotation = c.slope;
        behaviour.running = c.running;
        behaviour.swiming = c.swimming;
        bones->runningMultiplier = c.running ? 0 : 1;
        bones->swimingMultiplier = c.swimming ? 0 : 1;
        for (int frame = 0; frame < 3; ++frame) runtime.Step(Step);  // bends never pile up
        EXPECT_NEAR(Roll(leg->LocalRotation()), c.legRoll, 0.5f) << c.name;
    }
}

TEST_F(BonesTest, HeadAndTailRollWithTheSlopeWithinTheirRanges) {
    movement.surfaceRotation = 20;
    behaviour.running = true;  // keeps the legs out of it
    bones->runningMultiplier = 0;
    for (int frame = 0; frame < 3; ++frame) runtime.Step(Step);
    EXPECT_NEAR(Roll(head->LocalRotation()), 20, 0.1f);  // -10 + 40 x 3/4
    EXPECT_NEAR(Roll(tail->LocalRotation()), -10, 0.1f);  // 20 - 40 x 3/4
    EXPECT_FLOAT_EQ(bones->headRotation, 20);

    behaviour.swiming = true;  // swimming lowers the weight to 0 at 1 per second
    runtime.RunFrames(30, Step);
    EXPECT_NEAR(bones->rotationBlend, 0.5f, 0.02f);
}

TEST_F(BonesTest, AngleClampKeepsTheLookWithinItsLimits) {
    const Vector3 f(0, 0, 1);
    const float s45 = std::sqrt(0.5f), s15 = std::sin(15 * engine::Mathf::Deg2Rad), c15 = std::cos(15 * engine::Mathf::Deg2Rad);
    struct Case {
        Vector3 target, expected;
    } cases[] = {
        {{1, 0, 0}, {s45, 0, s45}},      // 90 right: 45 right
        {{-1, 0, 1}, {-s45, 0, s45}},    // 45 left: as it is
        {{0, 1, 1}, {0, s15, c15}},      // 45 up: 15 up
        {{0, -1, 1}, {0, -s15, c15}},    // 45 down: 15 down
        {{0, 0.1f, 1}, Vector3(0, 0.1f, 1) / std::sqrt(1.01f)},
    };
    for (const Case& c : cases) {
        const Vector3 r = Bones::AngleClamp(c.target, f, {45, 15});
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(r.z, c.expected.z, 1e-4f);
    }
}

TEST_F(BonesTest, TheHeadTurnsToACloseCameraInFrontAndNoFurtherThanItsLimit) {
    engine::GameObject& camObject = runtime.ActiveScene().CreateGameObject("camera");
    camObject.SetTag("MainCamera");
    camObject.AddComponent<engine::Camera>();
    struct Case {
        const char* name;
        Vector3 camera;
        bool looks;
    } cases[] = {{"close in front", {0, 0.7f, 5}, true}, {"far in front", {0, 0.7f, 9}, false},
                 {"close behind", {0, 0.7f, -5}, false}, {"close, to the side", {1.5f, 0.7f, 0.4f}, true}};
    for (const Case& c : cases) {
        camObject.transform().SetPosition(c.camera);
        camObject.transform().LookAt(Vector3(0, 0.5f, 0));
        bones->LookAtFood(1);
        Vector3 point(0);
        float weight = 0;
        EXPECT_EQ(bones->LookPoint(point, weight), c.looks) << c.name;
        if (c.looks) {
            EXPECT_NEAR(glm::length(point - c.camera), 0, 1e-4f) << c.name;
        }
    }
    // Looking at the camera off to the side for a while: the head stops at 45 degrees.
    bones->distanceBlend = 1;
    for (int i = 0; i < 240; ++i) {
        runtime.Step(Step);
        bones->LookAtFood(1);
    }
    const Vector3 looking = top->Rotation() * bones->BoneForwardAxis;
    const float sideways = std::atan2(looking.x, looking.z) * engine::Mathf::Rad2Deg;
    EXPECT_GT(sideways, 30);
    EXPECT_LE(sideways, 45.5f);
}

TEST_F(BonesTest, AModelWithoutHeadTailLegsOrMouthHasNothingToDripFrom) {
    EXPECT_EQ(bones->drippleBonesList.size(), 4u);  // head, tail, two legs
    engine::GameObject& bare = runtime.ActiveScene().CreateGameObject("bare");
    auto& empty = bare.AddComponent<Bones>();
    runtime.Step(Step);
    EXPECT_TRUE(empty.drippleBonesList.empty());
    EXPECT_EQ(empty.GetRandomDrippleTransform(), nullptr);
}

}  // namespace
}  // namespace florimo::testing
