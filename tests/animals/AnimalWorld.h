#pragma once
// A headless world for animal tests: the map (flat unless a test sculpts it), the tree controller, the
// animal controller with the species' templates, and helpers to spawn animals and run frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/animals/AnimalModels.h"
#include "content/animals/templates/AnimalTemplates.h"
#include "content/cameras/ViewsScene.h"
#include "content/ecosystem/EcosystemScene.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/TreeScene.h"
#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/AnimalEffects.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Movement.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/AnimalObjectInstance.h"
#include "src/ecosystem/BioGrid.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/vegetation/TreeController.h"
#include "src/vegetation/TreeObjectInstance.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo::testing {

class AnimalWorld : public ::testing::Test {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Random::InitState(5);
        AnimalEffects::Reset();
        EcosystemEffects::Reset();
    }
    void TearDown() override {
        runtime.reset();
        AnimalEffects::Reset();
        EcosystemEffects::Reset();
        engine::Log::SetEcho(true);
    }

    // The world; flat dry ground at height 0 (the water 2 units below it) unless `relief`. zoom starts it in
    // the zoom view; groundCover adds the ground-cover controller (wild food and thrown food live there).
    void Build(bool zoom = false, bool relief = false, bool groundCover = false) {
        engine::Screen::SetSize(1280, 800);
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        engine::Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::RegisterAnimalTemplates();
        content::BuildWorld(scene, !zoom);
        if (zoom) content::BuildViews(scene, content::StartView::Zoom);
        world = scene.Find("World")->GetComponent<NatureController>();
        if (!relief) {
            world->RandomStartFactor = world->RandomMaxFactor = 0;
            world->WaterLevel = -2;
        }
        trees = &content::BuildTrees(scene);
        trees->InitialForests = 0;
        if (groundCover) content::BuildGroundCover(scene, false);
        content::Ecosystem eco = content::BuildEcosystem(scene, trees);
        eco.grid->AnimalPopulations.clear();
        ac = eco.animals;
        content::AssembleAnimals(scene, *ac);
        scene.EndBuild();
        Frame();
    }

    void Frame() { runtime->Step(Step); }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Step) runtime->Step(Step);
    }

    // An animal of the species spawned at the map point, or null when refused. With baseBehaviour set
    // it runs the framework's generic behaviour instead of its species' own.
    AnimalGameObject* Spawn(AnimalCategory kind, const engine::Vector2& at, BioSphere* home = nullptr) {
        auto prefab = engine::Resources::Load<engine::Prefab>(content::TemplatePath(kind));
        if (baseBehaviour) {
            nlohmann::json doc = content::TemplateValues();
            doc["Default"]["Behaviour"]["BehaviourClass"] = "Base";
            for (auto& [name, species] : doc["Species"].items())
                if (species.contains("Behaviour")) species["Behaviour"].erase("BehaviourClass");
            prefab = std::make_shared<engine::Prefab>(content::MakeAnimalTemplate(kind, doc));
        }
        AnimalObjectInstance* record = ac->SpawnAnimal(at, *prefab, nullptr, home, engine::Vector3(at.x, 0, at.y));
        return record ? dynamic_cast<AnimalGameObject*>(record->animalGameObject.Get()) : nullptr;
    }
    // Spawned and started (one frame run).
    AnimalGameObject* SpawnStarted(AnimalCategory kind, const engine::Vector2& at, BioSphere* home = nullptr) {
        AnimalGameObject* a = Spawn(kind, at, home);
        Frame();
        return a;
    }

    // A full-grown tree (a small one would wither).
    TreeObjectInstance* Plant(const engine::Vector2& at, TreeCategory kind = TreeCategory::Pine) {
        const TreeBrush& b = *trees->GetBrush(kind);
        TreeObjectInstance* tree = trees->PlaceTree(at, b, b.Trees.front(), false);
        if (tree) tree->GrowTo(tree->MaxGrowth);
        return tree;
    }

    bool baseBehaviour = false;
    std::unique_ptr<engine::Runtime> runtime;
    NatureController* world = nullptr;
    TreeController* trees = nullptr;
    AnimalController* ac = nullptr;
};

}  // namespace florimo::testing
