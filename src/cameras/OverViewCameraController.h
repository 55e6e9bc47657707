#pragma once
// The camera that looks down on the whole map: it orbits the map's centre at the globe's angle, aims near
// the centre, eases towards its targets every frame, moves closer while the magnifier is held, and plays
// the flights between the home pose and the overview and the dive towards a map point.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "src/cameras/IMainCameraController.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/vegetation/SegmentTrees.h"

namespace engine {
class Camera;
}

namespace florimo {

class CameraRotation;
class CullableCamera;
class NatureController;
class SkyboxRender;

class OverViewCameraController final : public SingleBehaviour<OverViewCameraController>, public IMainCameraController {
public:
    // --- Scene values ---
    float Dist = 50;
    float MagnifierZoomDist = 40;
    float MagnifierZoomSpeed = 15;
    float MagnifierZoomPanning = 0.25f;
    float MagnifierZoomOutDist = 0;  // set to Dist at the first start
    float CenterDist = 5;
    float Angle = 1;
    float AimSpeed = 8;
    float PosSpeed = 10;
    float ZoomDelay = 1, ZoomDist = 20, ZoomAngle = 1, ZoomAimSpeed = 6;
    engine::AnimationCurve CutsceneAimCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve CutsceneDistCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve CutsceneFovCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float CutsceneDist = 12;
    float CutsceneAngle = 1;
    float CutsceneFov = 30;
    float ORG_FOV = 54;
    float HomeY = 800;
    float HomeTilt = 13;
    engine::AnimationCurve HomeInCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve HomeInRotCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve HomeOutCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::AnimationCurve HomeOutRotCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float HomeSkyOffset = 30;

    // --- State read by others ---
    bool Zooming = false;  // the zoom-at mode, which nothing starts
    [[nodiscard]] bool CutsceneFlag() const { return cutsceneFlag; }
    [[nodiscard]] const engine::Vector3& Aim() const { return aim; }
    [[nodiscard]] const engine::Vector3& TargetAim() const { return targetAim; }
    [[nodiscard]] const engine::Vector3& CamPos() const { return camPos; }
    [[nodiscard]] const engine::Vector3& TargetCamPos() const { return targetCamPos; }

    // --- IMainCameraController ---
    engine::Camera* GetCamera() override;
    CullableCamera* GetCullableCamera() override;
    engine::Transform* GetTrans() override;
    void EnableCamera() override;
    void DisableCamera() override;

    // The magnifier asks for a close look at `position` this frame ((0, 0, 0): keep the last point).
    void ZoomAndAimAt(const engine::Vector3& position);
    void ZoomAt(const engine::Vector3& point, engine::Transform* target);

    void ResetToHomeScreen();
    void GotoOverView();
    void GotoHome();
    void StartZoomCutscene(const engine::Vector3& mapPos, float duration);
    void Reset();

    // Computes targetAim, targetCamPos and the eased distance for this frame.
    void CalculateAimAndPos();
    // Computes the targets and takes them at once, placing the camera there (no easing).
    void TakeTargets();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // What the segments read to fade the trees the camera passes through.
    struct ZoomState final : IOverviewZoomState {
        const OverViewCameraController* camera = nullptr;
        [[nodiscard]] float ZoomTimer() const override { return camera->ZoomTimer; }
        [[nodiscard]] bool Zooming() const override { return camera->Zooming; }
    };

    void FirstStart();
    [[nodiscard]] float Theta() const;
    [[nodiscard]] float GroundOrWater(float x, float z) const;
    void Place(const engine::Vector3& position, const engine::Vector3& lookAt);
    [[nodiscard]] float SkyOffset() const;
    void SetSkyOffset(float y);
    engine::Sequence GotoOverViewCO();
    engine::Sequence GotoHomeCO();
    engine::Sequence ZoomCutsceneCO(engine::Vector3 mapPos);

    engine::Ref<NatureController> nc;
    engine::Transform* trans = nullptr;
    engine::Camera* cam = nullptr;
    CameraRotation* camRot = nullptr;
    engine::Vector3 aim{0}, targetAim{0}, camPos{0}, targetCamPos{0};
    engine::Vector3 zoomPoint{0};
    bool zoomFlag = false;
    float ZoomTimer = 0;
    bool cutsceneFlag = false;
    bool started = false;
    CullableCamera* cc = nullptr;
    engine::Transform* zoomTarget = nullptr;
    float zoomLerp = 0;
    bool magnifying = false;
    engine::Vector3 aimPosition{0};
    SkyboxRender* skybox = nullptr;
    float skyboxOrgOffset = 0;
    ZoomState zoomState;
};

}  // namespace florimo
