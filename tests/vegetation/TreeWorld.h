#pragma once
// A headless world (the content's world and tree controller) for tree tests, with helpers to find dry
// ground and to plant on it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "content/effects/EffectsContent.h"
#include "content/tools/ToolsContent.h"
#include "content/vegetation/TreeScene.h"
#include "content/vegetation/TreeTools.h"
#include "content/world/WorldScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/null/NullBackend.h"
#include "src/vegetation/TreeController.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"

namespace florimo::testing {

class TreeWorld : public ::testing::Test {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Random::InitState(11);
    }
    void TearDown() override {
        render.reset();
        runtime.reset();
    }

    // The world with `forests` initial forests (none by default, so tests plant their own).
    void Build(int forests = 0, bool record = false, bool withTools = false) {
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
        trees = &content::BuildTrees(scene);
        trees->InitialForests = forests;
        scene.EndBuild();
        nc = NatureController::Instance();
        if (withTools) {
            tools = content::AddPlayerTools(scene);  // with the touch service
            treeTools = content::AddTreeTools(scene, tools);
            content::BuildEffects(scene);  // the splash over water
            // Straight above the map, so that map points and screen positions convert both ways exactly.
            engine::GameObject& camObject = scene.CreateGameObject("TopCamera");
            cam = &camObject.AddComponent<engine::Camera>();
            cam->orthographic = true;
            cam->orthographicSize = 55;
            camObject.transform().SetPositionAndRotation(
                engine::Vector3(50, 25, 50), engine::Quat::LookRotation(engine::Vec::Down, engine::Vec::Forward));
        }
        runtime->Step(Step);
        if (cam) engine::Camera::SetMain(cam);
    }

    // The screen position above a map point (needs the tools' top camera).
    [[nodiscard]] engine::Vector2 ScreenOf(const engine::Vector2& p) const {
        const engine::Vector3 s = cam->WorldToScreenPoint(engine::Vector3(p.x, NatureLib::GetDepth(p), p.y));
        return {s.x, s.y};
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Step) runtime->Step(Step);
    }

    // A point whose ground lies above the water everywhere within `clear` units, searched on a grid.
    [[nodiscard]] engine::Vector2 DryPoint(float clear = 5, int skip = 0) const {
        for (float z = 15; z < 85; z += 2.5f)
            for (float x = 15; x < 85; x += 2.5f) {
                bool dry = true;
                for (float dz = -clear; dz <= clear && dry; dz += 1)
                    for (float dx = -clear; dx <= clear && dry; dx += 1)
                        dry = NatureLib::GetDepth(x + dx, z + dz) > nc->WaterLevel + 0.3f;
                if (dry && skip-- == 0) return {x, z};
            }
        ADD_FAILURE() << "no dry ground on this map";
        return {50, 50};
    }

    [[nodiscard]] const TreeBrush& Brush(TreeCategory kind = TreeCategory::Pine) const { return *trees->GetBrush(kind); }

    TreeObjectInstance* Plant(const engine::Vector2& at, TreeCategory kind = TreeCategory::Pine, bool ignore = false) {
        const TreeBrush& b = Brush(kind);
        return trees->PlaceTree(at, b, b.Trees.front(), ignore);
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::RenderSystem> render;
    engine::NullBackend* null = nullptr;
    NatureController* nc = nullptr;
    TreeController* trees = nullptr;
    content::Tools tools;
    content::TreeTools treeTools;
    engine::Camera* cam = nullptr;
};

}  // namespace florimo::testing
