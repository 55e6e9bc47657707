// The fixed low test camera of the zoom view and the slope scene that shows the animals on a hill.
#include <cmath>

#include "content/animals/AnimalModels.h"
#include "content/animals/templates/AnimalTemplates.h"
#include "content/ecosystem/EcosystemScene.h"
#include "content/light/LightContent.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "src/cameras/CullableCamera.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/BioGrid.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo::content {
using engine::Camera;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// A camera a few units above the ground, south of the map centre and looking north at it; it follows
// the ground's height there when the ground changes. Serves the zoom view and hands the overview to
// the camera it replaced.
class ZoomTestView final : public engine::Component, public IViewCameras {
public:
    // On level ground the eye stands 2.2 above it and aims at a point 0.8 above it seven units
    // away, so the view tilts down 1.4 over 7, about 11 degrees.
    static constexpr float Back = 7, Height = 2.2f, LookHeight = 0.8f;

    // The cameras the world used before this one. Not owned, and null when the world had none;
    // then only the zoom view is served.
    IViewCameras* overview = nullptr;
    NatureController* world = nullptr;

    void Awake() override {
        cam = GetComponent<Camera>();
        cull = GetComponent<CullableCamera>();
    }
    // Compares version numbers instead of sampling heights each frame. The mode is not checked, so
    // the camera keeps up with the ground while another view is shown.
    void LateUpdate() override {
        if (world && world->GroundVersion != placedAt) Place();
    }

    // Null when another mode is asked for and no earlier cameras were there to pass the question
    // to.
    CullableCamera* ViewCullingCamera(NatureViewMode mode) override {
        return mode == NatureViewMode::ZoomView ? cull : (overview ? overview->ViewCullingCamera(mode) : nullptr);
    }
    void MakeMainCamera(NatureViewMode mode) override {
        const bool zoom = mode == NatureViewMode::ZoomView;
        Camera* other = nullptr;
        if (overview)
            if (CullableCamera* c = overview->ViewCullingCamera(NatureViewMode::OverView)) other = c->Cam();
        // Switched here because on the way into the zoom view the overview's own MakeMainCamera is
        // not called, and its camera would stay enabled beside this one.
        if (other) other->SetEnabled(!zoom);
        if (cam) cam->SetEnabled(zoom);
        if (zoom) {
            // Placed before it becomes the main camera, so the first zoom picture does not come
            // from an outdated position.
            Place();
            Camera::SetMain(cam);
        } else if (overview) {
            overview->MakeMainCamera(mode);
        }
    }

    void Place() {
        if (!world) return;
        placedAt = world->GroundVersion;
        const float c = world->Size / 2;
        const float ground = NatureLib::GetDepth(c, c);
        const float below = NatureLib::GetDepth(c, c - Back);
        // The higher of the two heights counts, so neither a hill at the centre nor one under the
        // camera swallows the eye. With ground at 3 in the centre and 5 below the camera, the eye
        // is at 7.2 and still aims at 3.8.
        const Vector3 eye(c, std::fmax(ground, below) + Height, c - Back);
        transform().SetPosition(eye);
        transform().LookAt(Vector3(c, ground + LookHeight, c));
        // Comes after the move, so that the culling is refreshed from the new position and
        // direction.
        if (cull) cull->Refresh();
    }

private:
    Camera* cam = nullptr;
    CullableCamera* cull = nullptr;
    // No ground version counted from zero equals -1, so the first LateUpdate places the camera
    // even if the ground never changes.
    int placedAt = -1;
};

// Sculpts the hill on the first frame and sets the animals on its slope.
class SlopeSetup final : public engine::Component {
public:
    void Start() override {
        NatureController* world = NatureController::Instance();
        AnimalController* animals = AnimalController::Instance();
        if (!world || !animals) return;
        const float c = world->Size / 2;
        // Eight strokes on the same spot, seven units to +z of the centre, add up to the hill.
        // They come before the spawning, so the animals are set on finished ground.
        for (int i = 0; i < 8; ++i) NatureLib::ToolRaise(c, c + 7, 7, 1.4f, 0.15f, 0.5f);
        int n = 0;
        for (int round = 0; round < 2; ++round)
            for (AnimalCategory kind : AllSpecies) {
                const auto prefab = engine::Resources::Load<engine::Prefab>(TemplatePath(kind));
                if (!prefab) continue;
                // Seven columns 1.5 apart, from c - 4.5 to c + 4.5. The second round stands 2.2
                // farther up the slope and odd animals 0.4 farther still: n = 8 in round 1 gives x
                // = c - 3, z = c + 2.7. Only species whose template loads are counted, so a
                // missing one leaves no gap.
                const float x = c - 4.5f + 1.5f * static_cast<float>(n % 7);
                const float z = c + 0.5f + 2.2f * static_cast<float>(round) + 0.4f * static_cast<float>(n % 2);
                animals->SpawnAnimal(Vector2(x, z), *prefab, nullptr, nullptr, Vector3(x, 0, z));
                ++n;
            }
    }
};

}  // namespace

// Call it once the world is built and has its usual cameras: it wraps whatever ViewCameras holds
// at that moment, and a later BuildViews would replace it.
void AddZoomTestView(engine::Scene& scene) {
    GameObject* worldObject = scene.Find("World");
    NatureController* world = worldObject ? worldObject->GetComponent<NatureController>() : nullptr;
    if (!world) {
        engine::Log::Error("--view zoom: the scene has no world; staying in the overview");
        return;
    }
    GameObject& go = scene.CreateGameObject("ZoomTestCamera");
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = 55;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 400;
    cam.backgroundColor = {0.55f, 0.76f, 0.93f, 1};
    cam.SetEnabled(false);
    // Camera and CullableCamera go on before ZoomTestView, whose Awake looks both up on the same
    // object.
    go.AddComponent<CullableCamera>();
    auto& view = go.AddComponent<ZoomTestView>();
    // Saved before ViewCameras is overwritten below. The other way round the view would hold
    // itself, and MakeMainCamera for the overview would call itself without end.
    view.overview = world->ViewCameras;
    view.world = world;
    world->ViewCameras = &view;
    world->ViewMode = NatureViewMode::ZoomView;
}

void BuildAnimalSlopeScene(engine::Scene& scene) {
    RegisterAnimalTemplates();
    BuildWorld(scene);
    BuildDayCycle(scene, DayTime::Day);
    TreeController& trees = BuildTrees(scene);
    // Keeps the slope clear of the forests a world otherwise starts with.
    trees.InitialForests = 0;
    Ecosystem eco = BuildEcosystem(scene, &trees);
    eco.grid->AnimalPopulations.clear();  // only the animals set on the slope
    if (eco.animals) AssembleAnimals(scene, *eco.animals);
    // The sculpting and spawning wait for the component's Start, which finds the world and the
    // animals through their controllers' instances.
    scene.CreateGameObject("SlopeSetup").AddComponent<SlopeSetup>();
}

}  // namespace florimo::content
