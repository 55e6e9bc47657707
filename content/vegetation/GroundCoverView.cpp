/*
 * Registers three scenes that show the ground cover from standing height: on a meadow, at the
 * shore and in a forest. Each one builds the world, trees and plants and adds a camera with a
 * viewer component. After some frames the viewer scores points on the map, picks the best for its
 * kind of spot, plants more around it and moves the camera there. It also takes the place of the
 * nature controller's view cameras, answers for the zoom view itself and passes other requests on
 * to the earlier ones.
 */
#include "content/vegetation/GroundCoverView.h"

#include <cmath>

#include "content/vegetation/GroundCoverAssets.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "src/foundation/Vectors.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo::content {
using namespace engine;

namespace {

// Finds the spot once the map is covered, plants the close surroundings a little more densely (the
// scripted spawner spreads its tries over the whole map) and switches the world to the zoom view.
class GroundCoverViewer final : public Component, public IViewCameras {
public:
    CoverSpot spot = CoverSpot::Meadow;
    int startFrame = 45;

    // Camera and CullableCamera must already be on the object. The camera stays off until Update
    // has placed it, so nothing is drawn from the wrong position.
    void Awake() override {
        cam = GetComponent<Camera>();
        cull = GetComponent<CullableCamera>();
        cam->SetEnabled(false);
    }

    void Update() override {
        if (placed || Time::frameCount < startFrame) return;
        NatureController* nc = NatureController::Instance();
        SubFoilageController* sfc = SubFoilageController::Instance();
        // Tries again each frame until both controllers exist; placed is set after this test, and
        // the rest then runs once.
        if (!nc || !sfc) return;
        placed = true;
        // The earlier cameras must be saved before this object takes their place, or it would
        // forward requests to itself.
        overview = nc->ViewCameras;
        nc->ViewCameras = this;
        Vector2 at, look;
        Find(*nc, at, look);
        Cover(*nc, *sfc, look);
        // The higher of ground and water, so the eye is never under water. On level ground it
        // looks down 1.2 over 6 units, about 11 degrees.
        const float g = std::max(NatureLib::GetDepth(at), nc->WaterLevel);
        const Vector3 eye(at.x, g + 1.4f, at.y);
        const Vector3 target(look.x, std::max(NatureLib::GetDepth(look), nc->WaterLevel) + 0.2f, look.y);
        transform().SetPositionAndRotation(eye, Quat::LookRotation(target - eye));
        cam->SetEnabled(true);
        cull->Refresh();
        // The switch comes last, when this object answers for the zoom view and its camera is in
        // position.
        nc->SetViewMode(NatureViewMode::ZoomView, false);
    }

    CullableCamera* ViewCullingCamera(NatureViewMode mode) override {
        return mode == NatureViewMode::ZoomView ? cull : (overview ? overview->ViewCullingCamera(mode) : nullptr);
    }
    void MakeMainCamera(NatureViewMode mode) override {
        // The earlier cameras are asked for the overview even in zoom mode, so they do not set up
        // a zoom camera of their own. Their overview camera is then turned off and this one
        // becomes the main camera.
        if (overview) overview->MakeMainCamera(NatureViewMode::OverView);
        if (mode != NatureViewMode::ZoomView) return;
        if (CullableCamera* o = overview ? overview->ViewCullingCamera(NatureViewMode::OverView) : nullptr)
            if (o->Cam()) o->Cam()->SetEnabled(false);
        Camera::SetMain(cam);
    }

private:
    // The camera's point and the point it looks at, 6 units on.
    void Find(const NatureController& nc, Vector2& at, Vector2& look) const {
        const float wl = nc.WaterLevel;
        // The same value marks a rejected candidate, and the comparison below is strict, so a
        // rejected one is never taken.
        float best = -1e9f;
        // 36 by 36 points with 8 directions an eighth of a turn apart, 10368 candidates in all.
        for (float z = 14; z < 86; z += 2)
            for (float x = 14; x < 86; x += 2)
                for (int dir = 0; dir < 8; ++dir) {
                    const Vector2 p(x, z), d = Vec2::Unit(static_cast<float>(dir) * 0.785f, 6);
                    const Vector2 q = p + d;
                    const float gp = NatureLib::GetDepth(p) - wl, gq = NatureLib::GetDepth(q) - wl;
                    float score = -1e9f;
                    switch (spot) {
                        case CoverSpot::Meadow:
                            // Prefers level ground about 2 above the water, and 0 is the best
                            // score. Heights of 2 at the camera and 2.5 at the target give -0.5 -
                            // 0.15 = -0.65.
                            if (gp > 0.8f && gq > 0.8f && gq < nc.MountainLevel - 2 &&
                                !NatureLib::TestCollisionMasked(q, 8, CollisionMask::Tree))
                                score = -std::abs(gq - gp) - std::abs(gq - 2.0f) * 0.3f;
                            break;
                        case CoverSpot::Shore:
                            // Standing on the beach, looking at the water's edge with open water beyond it.
                            if (gp > 0.15f && gp < 1.5f && std::abs(gq) < 0.4f &&
                                NatureLib::GetDepth(q + d * 0.5f) - wl < -1.0f)
                                score = -std::abs(gq);
                            break;
                        case CoverSpot::Forest:
                            // The camera itself needs room among the trees. The score is the
                            // number of trees near the target minus the height difference: 7 trees
                            // and 0.5 give 6.5.
                            if (gp > 0.5f && gq > 0.5f && NatureLib::TestCollisionMasked(p, 1.5f, CollisionMask::Tree) == false &&
                                NatureLib::TestAllCollisionsMasked(q, 6, CollisionMask::Tree) >= 4)
                                score = static_cast<float>(NatureLib::TestAllCollisionsMasked(q, 6, CollisionMask::Tree)) -
                                        std::abs(gq - gp);
                            break;
                    }
                    if (score > best) best = score, at = p, look = q;
                }
        // Nothing qualified, so at and look were never set; a fixed pair, also 6 apart, stands in.
        if (best < -1e8f) at = {50, 44}, look = {50, 50};
    }

    // More tries around the spot, with the habitat the spot stands for.
    void Cover(const NatureController& nc, SubFoilageController& sfc, const Vector2& around) const {
        const GroundCover& cover = LoadGroundCover();
        for (int i = 0; i < 500; ++i) {
            const Vector2 p = around + Vec2::RandomRangeDonut(11, 0);
            // Positive under water. Ground 1.5 above the water gives -1.5 and keeps the spot's own
            // habitat, 0.5 above gives Shore, and 1 below gives Lake.
            const float depth = nc.WaterLevel - NatureLib::GetDepth(p);
            const char* name = spot == CoverSpot::Forest ? "ForestFloor" : "Meadow";
            if (depth > 0.8f) name = "Lake";
            else if (depth > -1.0f) name = "Shore";
            // The raw pointer outlives the temporary shared_ptr because the static cover still
            // holds the habitat.
            const SubFoilageHabitat* h = cover.Habitat(name).get();
            if (!h) continue;
            // One try in 25 goes to food instead of a plant, 20 of the 500.
            if (i % 25 == 0) {
                if (auto food = h->GetRandomFood()) sfc.SpawnFood(*food, p, nullptr, h);
                continue;
            }
            // A habitat without plates skips the random draw and goes straight to an object.
            const bool plate = !h->Plates.empty() && Random::Value() < h->PlateChance;
            auto o = plate ? h->GetRandomPlate() : h->GetRandomObject();
            if (o) sfc.SpawnSubFoilage(h, o, p, Random::Range(o->ScaleRange.x, o->ScaleRange.y), !plate);
        }
    }

    Camera* cam = nullptr;
    CullableCamera* cull = nullptr;
    engine::Ref<IViewCameras> overview;  // the cameras it stands in front of; they may go first
    bool placed = false;
};

}  // namespace

void BuildGroundCoverView(Scene& scene, CoverSpot spot) {
    RegisterTreeContent();
    BuildWorld(scene);
    BuildTrees(scene);
    // Passing false leaves the spawner to the next call, which adds it whatever the content file
    // says and so avoids a second one.
    BuildGroundCover(scene, false);
    AddGroundCoverSpawner(scene);  // the habitat areas are not in this scene
    GameObject& go = scene.CreateGameObject("CoverCamera");
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = 55;
    cam.nearClipPlane = 0.05f;
    cam.backgroundColor = Color(0.55f, 0.76f, 0.93f, 1);
    go.AddComponent<CullableCamera>();
    // spot is set after the component was added, which works because it is first read in Update,
    // not in Awake.
    go.AddComponent<GroundCoverViewer>().spot = spot;
}

// The lambdas capture nothing, so they can be kept and called at any later time.
void RegisterGroundCoverViews(SceneManager& scenes) {
    scenes.RegisterScene("CoverMeadow", [](Scene& s) { BuildGroundCoverView(s, CoverSpot::Meadow); });
    scenes.RegisterScene("CoverShore", [](Scene& s) { BuildGroundCoverView(s, CoverSpot::Shore); });
    scenes.RegisterScene("CoverForest", [](Scene& s) { BuildGroundCoverView(s, CoverSpot::Forest); });
}

}  // namespace florimo::content
