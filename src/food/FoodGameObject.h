#pragma once
// A food item: a mushroom, acorn, blueberry, red berry or fish that animals eat.
//
// Wild food grows out of the ground (fish swim in deep water) where a habitat allows it; thrown food is
// dragged under the player's finger in the zoom view, dropped, falls and lands (a fish in deep water
// swims away). It withers when its place becomes unsuitable, when its habitat goes or, once dropped,
// after 10 s without an eater; it shrinks while eaten; a tap collects it back into the inventory.
//
// States: wild Grow -> eaten, withered or Absorbing (collected). Thrown Draging -> Droping -> Droped
// on land, Grow for a fish in deep water, withering for land food in water; or Absorbing when the
// landing point is blocked or the item was dragged back onto its button. Absorbing ends in the
// inventory; withering and eating end in DestroyMe. Everything runs in Update, once a frame.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/light_sound/SASource.h"
#include "src/vegetation/SubFoilageFood.h"
#include "src/world/NatureLib.h"

namespace engine {
class Camera;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace florimo {

class DeviceLockFilter;
class NatureController;
class NatureSegment;
class STTouch;

enum class FoodState { Grow = 0, Droped = 1, Droping = 2, Draging = 3, Absorbing = 4 };

class FoodGameObject : public engine::Component, public IFoodItem {
public:
    static constexpr float shakeMaxTime = 0.58f;
    static constexpr float WitherSeconds = 0.62f;    // withering, and the grow-in
    static constexpr float GlowDistance = 10;        // the item glows and wild land items feed within this
    static constexpr float UnclaimedSeconds = 10;    // a dropped item waits this long for an eater
    static constexpr float SwimRange = 10;           // a fish stays this close to where it started
    static constexpr int MaxStuckFrames = 10;
    // Shared by all food items.
    static inline CollisionConfig config{CollisionMask::Food};

    // --- Template values ---
    float Radius = 0.3f;
    florimo::FoodCategory FoodCategory = florimo::FoodCategory::Mushroom;
    std::shared_ptr<engine::Mesh> DropedMesh;  // shape while thrown; a fish gets its own back in water
    bool DropedOnSide = false;                 // lands aligned by its up axis instead of its forward axis
    bool TreeHugger = false;
    std::shared_ptr<const DeviceLockFilter> SmallScreenFilter;  // passes: the sphere collider doubles
    engine::Color color{1, 1, 1, 1};  // of the eating crumbs
    bool WaterFood = false;
    float MinWaterDepth = 0;
    float speed = 0.05f;  // swim step per frame

    // --- State others read ---
    engine::Vector3 EatOffset{0};  // from the position to where animals bite
    float TimeSinceDroped = 0;
    engine::Vector2 TouchPos{0};   // last screen position of the dragging finger

    // --- IFoodItem ---
    [[nodiscard]] engine::GameObject& FoodObject() const override { return gameObject(); }
    [[nodiscard]] florimo::FoodCategory Kind() const override { return FoodCategory; }
    [[nodiscard]] float FoodRadius() const override { return Radius; }
    void InitGrow(IFoodSphere* bs) override;
    void InitDrag() override;
    void KillMe() override;
    void DestroyMe() override;
    [[nodiscard]] bool Feedable() const override;
    [[nodiscard]] bool Dying() const override { return dieFlag; }
    [[nodiscard]] bool IsDroped() const override { return state == FoodState::Droped; }
    [[nodiscard]] engine::Vector3 EatingPosition() const override;
    void AnimateChew(float lerp, bool love) override;
    void DoShake() override { shakeTimer = shakeMaxTime; }
    void FinishEating() override;

    // --- The player ---
    // With a finger: follow it (marks it used). With none: the finger lifted, drop the item.
    void Continue(const std::shared_ptr<STTouch>& touch);
    // Dragged back onto its food button: back into the inventory.
    void Release();
    // Tapped in the zoom view: collect it.
    void OnTouchRelease(const STTouch& touch);

    // --- Reading ---
    [[nodiscard]] FoodState State() const { return state; }
    [[nodiscard]] float Clock() const { return time; }
    [[nodiscard]] float DieTime() const { return dieTime; }
    [[nodiscard]] bool EatFlag() const { return eatFlag; }
    [[nodiscard]] bool IntroRunning() const { return introFlag; }
    [[nodiscard]] float BaseRot() const { return baseRot; }
    [[nodiscard]] const engine::Vector3& SpawnPos() const { return spawnPos; }
    [[nodiscard]] const engine::Vector3& InitialTargetPos() const { return initialTargetPos; }
    [[nodiscard]] float DropedTimer() const { return dropedTimer; }
    [[nodiscard]] int StuckFrames() const { return stuckFrames; }
    [[nodiscard]] float Lit() const { return lit; }
    [[nodiscard]] bool HasCollision() const { return collsionObject != nullptr; }
    [[nodiscard]] IFoodSphere* BioSphere() const { return bioSphere; }

    // --- Lifecycle ---
    void Start() override { FirstStart(); }
    void Update() override;
    void OnDestroy() override;

protected:
    // Ends the record, the segment subscription and both list memberships (idempotent).
    void Detach();

private:
    SASource* eatFoodLoop = nullptr;  // the running eating sound

    void FirstStart();
    void PlaceCollision(const engine::Vector3& at);
    void EndCollision();
    void UpdateDepth();
    void StartWither();
    void ComputeHeading();
    void ComputeEatOffset();
    void SetUniformScale(float s);
    [[nodiscard]] engine::Camera* ZoomCamera() const;
    [[nodiscard]] engine::Vector3 TouchTarget();
    // Drop steps 1 and 2: the landing point under the released item and the ground normal there.
    engine::Vector3 FindLanding();
    void Splash(const engine::Vector3& at);
    [[nodiscard]] bool LandingFree(const engine::Vector3& p) const;
    [[nodiscard]] engine::Bounds RenderBounds() const;

    void GrowStep(float d);
    void SwimStep();
    void DropedStep();
    void DropingStep();
    void DragingStep();
    void AbsorbingStep();
    void ShakeStep();
    void EatingShrink();

    engine::Transform* trans = nullptr;
    engine::Ref<NatureController> nc;
    bool started = false;
    engine::Ref<NatureSegment> segment;
    engine::Subscription segmentSubscription;
    std::unique_ptr<FoodCollsionObject> collsionObject;
    engine::Vector3 targetP{0};
    float holdTime = 0;
    float baseRot = 0;
    IFoodSphere* bioSphere = nullptr;  // not owned; told when this item goes
    bool introFlag = false;
    float time = 0;
    bool dieFlag = false;
    float dieTime = 0;
    float height = 0;
    float floorOffset = 0;
    engine::Vector3 initialTargetPos{0};
    bool eatFlag = false;
    engine::Vector3 dragInertia{0};
    FoodState state = FoodState::Grow;
    float shakeTimer = 0;
    float dropedTimer = 0;
    engine::MeshRenderer* rend = nullptr;
    engine::MeshFilter* filter = nullptr;
    engine::Vector3 orgPos{0};
    float dropingTime = 0.21f;
    engine::Quaternion targetRot{1, 0, 0, 0};
    engine::Quaternion orgRot{1, 0, 0, 0};
    engine::Material* mat = nullptr;
    float lit = 0;
    engine::Vector3 dir{0};
    engine::Quaternion dirRot{1, 0, 0, 0};
    engine::Vector3 spawnPos{0};
    float turnTimer = 0;
    int tureMode = 0;
    float tureStateTime = 0;
    int stuckFrames = 0;
    std::shared_ptr<engine::Mesh> orgMesh;
    bool detached = false;
};

// A food item whose removal is handed to an owner: DestroyMe only calls the callback.
class QuarryFoodGameObject final : public FoodGameObject {
public:
    using OnDestroyedDelegate = std::function<void()>;
    OnDestroyedDelegate OnDestroyed;
    void DestroyMe() override {
        if (OnDestroyed) OnDestroyed();
    }
};

}  // namespace florimo
