#pragma once
// A headless world with trees, the player's tools, the animal controller and the habitat grid, for
// ecosystem tests. The grid's populations are the test's own unless it asks for the content's.
#include <gtest/gtest.h>

#include <memory>

#include "content/tools/ToolsContent.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/vegetation/TreeTools.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/AnimalPopulation.h"
#include "src/ecosystem/BioGrid.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/vegetation/TreeController.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "tests/ecosystem/TestAnimal.h"

namespace florimo::testing {

class EcoWorld : public ::testing::Test {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Random::InitState(7);
        EcosystemEffects::Reset();
    }
    void TearDown() override {
        runtime.reset();
        EcosystemEffects::Reset();
        engine::Log::SetEcho(true);
    }

    // The world, with `populations` on the grid; `configure` may set grid or controller values before
    // they start.
    void Build(std::vector<std::shared_ptr<const AnimalPopulation>> populations = {},
               const std::function<void(BioGrid&, AnimalController&)>& configure = {}, bool groundCover = false) {
        engine::Screen::SetSize(1280, 800);
        runtime.reset();  // the old world releases its map before the new one makes its own
        runtime = std::make_unique<engine::Runtime>();
        engine::Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::BuildWorld(scene);
        trees = &content::BuildTrees(scene);
        trees->InitialForests = 0;
        if (groundCover) (void)content::BuildGroundCover(scene, false);
        engine::GameObject& eco = scene.CreateGameObject("Ecosystem");
        ac = &eco.AddComponent<AnimalController>();
        grid = &eco.AddComponent<BioGrid>();
        grid->AnimalPopulations = std::move(populations);
        if (configure) configure(*grid, *ac);
        scene.EndBuild();
        nc = NatureController::Instance();
    }

    void Frame() { runtime->Step(Step); }

    // A point whose ground lies between the heights everywhere within `clear` units.
    [[nodiscard]] engine::Vector2 DrySite(float low = 1, float high = 5, float clear = 6) const {
        for (float z = 15; z < 85; z += 2.5f)
            for (float x = 15; x < 85; x += 2.5f) {
                bool fits = true;
                for (float dz = -clear; dz <= clear && fits; dz += 1)
                    for (float dx = -clear; dx <= clear && fits; dx += 1) {
                        const float h = NatureLib::GetDepth(x + dx, z + dz);
                        fits = h > low && h < high;
                    }
                if (fits) return {x, z};
            }
        ADD_FAILURE() << "no dry site on this map";
        return {50, 50};
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Step) runtime->Step(Step);
    }

    // A population of test animals with every threshold 0 (suited everywhere).
    static std::shared_ptr<AnimalPopulation> Population(AnimalCategory category, const std::string& name = "Test") {
        auto p = std::make_shared<AnimalPopulation>();
        p->Name = name;
        p->Animals.push_back(std::make_shared<engine::Prefab>(TestAnimalPrefab(category)));
        return p;
    }

    TreeObjectInstance* Plant(const engine::Vector2& at, TreeCategory kind) {
        const TreeBrush& b = *trees->GetBrush(kind);
        return trees->PlaceTree(at, b, b.Trees.front(), false);
    }
    [[nodiscard]] float CrownArea(TreeCategory kind) const {
        const float r = trees->GetBrush(kind)->Trees.front()->Radius;
        return engine::Mathf::PI * r * r;
    }

    [[nodiscard]] static TestAnimal* AnimalOf(const AnimalObjectInstance* record) {
        return record ? dynamic_cast<TestAnimal*>(record->animalGameObject.Get()) : nullptr;
    }

    std::unique_ptr<engine::Runtime> runtime;
    NatureController* nc = nullptr;
    TreeController* trees = nullptr;
    AnimalController* ac = nullptr;
    BioGrid* grid = nullptr;
};

}  // namespace florimo::testing
