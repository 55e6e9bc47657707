#pragma once
// The special bones of one animal model (head, top of head, tail, mouth, nose, think-bubble anchor,
// paws, leg extremities) and the finishing touches after the animation pose: legs, head and tail bent
// to the slope, and the head turned toward what is worth looking at (the food it goes for, the camera
// when it is close and in front, the flock when it stands).
//
// Runs in LateUpdate, after the animation player applied this frame's pose. Every bend is applied on
// top of the animated pose: a bone no playing clip keys keeps its pose from before the bend, so bends
// never pile up over frames.
//
// Bone frames: a bone's "roll" is a rotation about BoneRightAxis, its local axis toward the animal's
// right, so a positive roll tips a bone the way a positive body pitch tips the body (nose down).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Renderer;
}

namespace florimo {

class AnimalBehaviour;
class AnimalGameObject;
class Movement;
class NatureController;

enum class PawBones { FrontLeft = 0, FrontRight = 1, BackLeft = 2, BackRight = 3 };

class Bones : public engine::Component {
public:
    // --- Template values ---
    engine::Ref<engine::Transform> HeadBone, TopHeadBone, TailBone, MouthBone, NoseBone;
    float MaxVerticalHeadRotation = 45;
    float MaxHorizontalHeadRotation = 15;
    engine::Ref<engine::Transform> ThinkBubbleBone;
    AnimalBehaviour* terrestrial = nullptr;
    florimo::Movement* movement = nullptr;
    engine::Ref<engine::Renderer> meshRenderer;
    float NeckForwardAngleCorrector = 0;
    std::vector<engine::Ref<engine::Transform>> extremities;
    engine::Vector2 HeadBoneClamping{0, 0}, TailBoneClamping{0, 0};  // (at -MAX, at +MAX) surface rotation
    std::vector<engine::Ref<engine::Transform>> Paws;                // in PawBones order
    // The bones' local axis toward the animal's right (see the header comment).
    engine::Vector3 BoneRightAxis{1, 0, 0};
    // The top head bone's local axis that points where the head looks.
    engine::Vector3 BoneForwardAxis{0, 0, 1};

    static constexpr float MAX_SURFACE_ROTATION = 40;
    static constexpr float LegCompensation = 0.85f;
    static constexpr float FoodLookDistance = 20;
    static constexpr float CameraLookDistance = 7;
    static constexpr float FlockLookSpeed = 0.5f;

    // --- State ---
    engine::Transform* trans = nullptr;
    engine::Ref<NatureController> natureController;  // checked: the world may go first at teardown
    std::vector<float> originalRotations;
    float headRotation = 0, tailRotation = 0;  // last roll offsets written to head and tail
    std::vector<engine::Transform*> drippleBonesList;
    float swimingMultiplier = 1;
    float runningMultiplier = 1;
    float rotationBlend = 1;
    float currentAnimationPriorityBlend = 1;
    engine::Vector3 target{0};
    engine::Vector3 toTarget{0}, toTargetClamped{0};
    engine::Quaternion lookAtTargetHead{1, 0, 0, 0};
    float distanceBlend = 0;

    void Start() override;
    void LateUpdate() override;

    // A bone water can drip from, uniformly chosen; null when there is none.
    [[nodiscard]] engine::Transform* GetRandomDrippleTransform() const;
    void FixBones();
    void LookAtFood(float blend);
    // target turned away from forward by at most horizVertical.x sideways and horizVertical.y up or down.
    [[nodiscard]] static engine::Vector3 AngleClamp(const engine::Vector3& target, const engine::Vector3& forward,
                                                    const engine::Vector2& horizVertical);
    // The angle clamped to +-MAX_SURFACE_ROTATION, mapped linearly from min (at -MAX) to max (at +MAX).
    [[nodiscard]] static float LerpAngle(float min, float max, float angle);
    // The world point the head looks at this frame and whether there is one (tests, the thought bubble).
    [[nodiscard]] bool LookPoint(engine::Vector3& point, float& weight) const;

private:
    // A bone bent on top of its animated pose: the local rotation written last and the animated one
    // under it. A local rotation that differs from the one written was set by the animation this frame.
    struct Bent {
        engine::Transform* bone = nullptr;
        engine::Quaternion written{1, 0, 0, 0};
        engine::Quaternion animated{1, 0, 0, 0};
        bool wrote = false;
    };
    // The record of a bone (one per transform, so a head that is also the top of the head is one).
    Bent* Track(engine::Transform* bone);
    [[nodiscard]] engine::Quaternion Animated(Bent& b) const;
    void Write(Bent& b, const engine::Quaternion& local);
    void Roll(engine::Transform* bone, float degrees);
    [[nodiscard]] bool Visible() const;
    [[nodiscard]] bool InZoomView() const;

    std::vector<Bent> bent;  // filled at Start; never grows after
    bool lookHasPoint = false;
    engine::Vector3 lookPoint{0};
    float lookWeight = 0;
    bool lookStarted = false;
};

}  // namespace florimo
