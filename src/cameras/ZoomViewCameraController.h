#pragma once
// The low camera of the zoom view: it looks at an aim point from the globe's side, keeps its clearance
// above ground and water, and eases towards its targets. One finger scrolls the view; a tap collects
// food, follows an animal's head, or goes to the tool controller. Two cut-scenes open and close the view.
#include <memory>
#include <functional>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/cameras/IMainCameraController.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/input/STTouch.h"

namespace engine {
class Camera;
class GameObject;
}

namespace florimo {

class CameraRotation;
class CullableCamera;
class NatureController;

class ZoomViewCameraController final : public SingleBehaviour<ZoomViewCameraController>, public IMainCameraController {
public:
    // --- Scene values ---
    float Dist = 50;
    float Angle = 1;
    float AimSpeed = 10;
    float PosSpeed = 10;
    float ScrollFactor = 0.8f;
    float MinCamGroundDist = 4;
    float FollowDist = 2;
    float FollowAngle = 1;
    uint32_t AnimalLayer = 0;
    uint32_t FoodLayer = 0;
    float CutsceneDist = 100;
    float CutsceneAngle = 1;
    float CutsceneFov = 10;
    engine::AnimationCurve CutsceneDistCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve CutsceneAimCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve CutsceneFovCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float CutsceneInDist = 60;
    float CutsceneInAngle = 1;
    engine::AnimationCurve CutsceneInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    // What a tap on a collider of the food or animal layer does with the object hit (the food item is
    // collected; the animal is told it was targeted and gives the transform to follow, or null for the
    // object's own). Set by the food and animal subsystems; absent, the tap passes through.
    std::function<bool(engine::GameObject& hit, const std::shared_ptr<STTouch>& touch)> OnFoodTapped;
    std::function<engine::Transform*(engine::GameObject& hit)> OnAnimalTapped;

    // --- IMainCameraController ---
    engine::Camera* GetCamera() override;
    CullableCamera* GetCullableCamera() override;
    engine::Transform* GetTrans() override;
    void EnableCamera() override;
    void DisableCamera() override;

    void OnTouch(const STTouchList& touches);
    void ResetAt(const engine::Vector3& mapPos);
    void ZoomInCutscene(float d);
    void ZoomCutscene(float d);
    void StartZoomInCutscene();
    void StartZoomOutCutscene();
    void SetCutsceneFlag(bool value) { cutsceneFlag = value; }
    [[nodiscard]] bool CutsceneFlag() const { return cutsceneFlag; }
    // Follows an animal that starts to eat, when it is within 20 units of the camera.
    void TargetAnimal(engine::Transform* target);
    void Lock() { cutsceneFlag = true; }
    void Unlock() { cutsceneFlag = false; }
    [[nodiscard]] engine::Transform* GetTarget() const { return followTransform.Get(); }
    [[nodiscard]] bool Moving() const { return camPos != targetCamPos; }
    [[nodiscard]] engine::Vector3 MapBound(engine::Vector3 v, float padding) const;
    [[nodiscard]] float GetDepth(float x, float z) const;

    [[nodiscard]] const engine::Vector3& Aim() const { return aim; }
    [[nodiscard]] const engine::Vector3& TargetAim() const { return targetAim; }
    [[nodiscard]] const engine::Vector3& CamPos() const { return camPos; }
    [[nodiscard]] const engine::Vector3& TargetCamPos() const { return targetCamPos; }
    [[nodiscard]] bool OwnsTouch() const { return touch != nullptr; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FirstStart();
    [[nodiscard]] float Theta() const;
    [[nodiscard]] float WaterLevel() const;
    [[nodiscard]] engine::Vector3 CameraTarget(float dist, float ratio) const;
    void Place();
    void TapCheck(const std::shared_ptr<STTouch>& t, bool release);
    void Follow(engine::Transform* target);
    engine::Sequence ZoomInCO(float d);
    engine::Sequence ZoomOutCO(float d);

    engine::Transform* trans = nullptr;
    engine::Camera* cam = nullptr;
    engine::Ref<NatureController> nc;
    engine::Vector3 aim{0}, camPos{0}, targetAim{0}, targetCamPos{0};
    bool started = false;
    std::shared_ptr<STTouch> touch;
    engine::Vector2 lastTouchPos{0, 0};
    engine::Ref<engine::Transform> followTransform;
    bool currentTouchMoved = false;
    CameraRotation* camRot = nullptr;
    bool cutsceneFlag = false;
    float orgFov = 60;
    CullableCamera* cc = nullptr;
    float followOffset = 0, followWidth = 0;
    engine::Vector2 firstTouchPos{0, 0};
    bool registered = false;
};

}  // namespace florimo
