#pragma once
// A headless world with the content's ground-cover controller (no scripted spawner) and a zoom-view
// camera of its own, for the ground-cover and food tests: helpers to find ground of a wanted kind,
// to make small plant kinds and food templates, and to step the clock.
#include <gtest/gtest.h>

#include <memory>

#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/null/NullBackend.h"
#include "src/food/FoodEffects.h"
#include "src/food/FoodInventoryController.h"
#include "src/vegetation/SubFoilageController.h"
#include "src/vegetation/TreeController.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"

namespace florimo::testing {

// The two view cameras of the test world: the world's own for the overview, the test's for the zoom view.
class TestViewCameras final : public engine::Component, public IViewCameras {
public:
    engine::Camera* zoom = nullptr;
    CullableCamera* zoomCull = nullptr;
    CullableCamera* overviewCull = nullptr;
    CullableCamera* ViewCullingCamera(NatureViewMode mode) override {
        return mode == NatureViewMode::ZoomView ? zoomCull : overviewCull;
    }
    void MakeMainCamera(NatureViewMode mode) override {
        if (mode == NatureViewMode::ZoomView) engine::Camera::SetMain(zoom);
    }
};

class SubFoilageWorld : public ::testing::Test {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Random::InitState(23);
        FoodEffects::Reset();
    }
    void TearDown() override {
        render.reset();
        runtime.reset();
        FoodEffects::Reset();
    }

    // The world, its (empty) tree controller and the ground-cover controller; record: draws are kept.
    void Build(bool record = false) {
        engine::Screen::SetSize(1280, 800);
        runtime = std::make_unique<engine::Runtime>();
        if (record) {
            auto backend = std::make_unique<engine::NullBackend>();
            null = backend.get();
            render = std::make_unique<engine::RenderSystem>(*runtime, std::move(backend));
        }
        engine::Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::BuildWorld(scene);
        content::BuildTrees(scene).InitialForests = 0;
        sfc = &content::BuildGroundCover(scene, false);
        engine::GameObject& camObject = scene.CreateGameObject("ZoomCamera");
        cam = &camObject.AddComponent<engine::Camera>();
        cam->fieldOfView = 50;
        zoomCull = &camObject.AddComponent<CullableCamera>();
        views = &camObject.AddComponent<TestViewCameras>();
        scene.EndBuild();
        nc = NatureController::Instance();
        views->zoom = cam;
        views->zoomCull = zoomCull;
        views->overviewCull = overviewCull = nc->ViewCameras ? nc->ViewCameras->ViewCullingCamera(NatureViewMode::OverView) : nullptr;
        nc->ViewCameras = views;
        cam->SetEnabled(false);  // until the zoom view
        inventory = FoodInventoryController::Instance();
        runtime->Step(Step);
    }

    // The zoom view, with the camera `back` units from the map point, `up` above its ground, looking at it.
    void ZoomAt(const engine::Vector2& p, float up = 4, float back = 5) {
        const float g = NatureLib::GetDepth(p);
        const engine::Vector3 target(p.x, g, p.y);
        cam->transform().SetPosition(target + engine::Vector3(0, up, -back));
        cam->transform().LookAt(target);
        cam->SetEnabled(true);
        if (overviewCull && overviewCull->Cam()) overviewCull->Cam()->SetEnabled(false);
        zoomCull->Refresh();
        nc->SetViewMode(NatureViewMode::ZoomView, false);
        zoomCull->Refresh();
    }

    void Run(float seconds, float step = Step) {
        for (float t = 0; t < seconds - 1e-5f; t += step) runtime->Step(step);
    }

    // A point whose ground within `clear` units lies between lo and hi (heights relative to the water).
    [[nodiscard]] engine::Vector2 FindGround(float lo, float hi, float clear = 2, int skip = 0) const {
        for (float z = 12; z < 88; z += 1.5f)
            for (float x = 12; x < 88; x += 1.5f) {
                bool ok = true;
                for (float dz = -clear; dz <= clear && ok; dz += 0.5f)
                    for (float dx = -clear; dx <= clear && ok; dx += 0.5f) {
                        const float h = NatureLib::GetDepth(x + dx, z + dz) - nc->WaterLevel;
                        ok = h >= lo && h <= hi;
                    }
                if (ok && skip-- == 0) return {x, z};
            }
        ADD_FAILURE() << "no ground between " << lo << " and " << hi << " on this map";
        return {50, 50};
    }
    [[nodiscard]] engine::Vector2 Dry(int skip = 0) const { return FindGround(0.5f, 100, 3, skip); }
    [[nodiscard]] engine::Vector2 Deep(float depth = 2, int skip = 0) const { return FindGround(-100, -depth, 3, skip); }

    // A plant kind of the given footprint with a small box as its shape.
    static std::shared_ptr<SubFoilageObject> Kind(float radius = 0.3f, bool overview = true) {
        auto o = std::make_shared<SubFoilageObject>();
        o->Name = "TestPlant";
        o->Radius = radius;
        o->VisibleInOverView = overview;
        o->SharedMesh = engine::Primitives::Cube(0.4f);
        o->SharedLODMesh = engine::Primitives::Cube(0.2f);
        return o;
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::RenderSystem> render;
    engine::NullBackend* null = nullptr;
    NatureController* nc = nullptr;
    SubFoilageController* sfc = nullptr;
    FoodInventoryController* inventory = nullptr;
    engine::Camera* cam = nullptr;
    CullableCamera* zoomCull = nullptr;
    CullableCamera* overviewCull = nullptr;
    TestViewCameras* views = nullptr;
};

}  // namespace florimo::testing
