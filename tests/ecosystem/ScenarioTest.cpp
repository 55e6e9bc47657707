// One scenario per species through the real world, tools and content: shape the land as the content
// file says, let simulated time run, and the species comes; where its habitat is missing it does not.
// The animals are the real species from their templates.
#include <gtest/gtest.h>

#include <functional>

#include "content/animals/templates/AnimalTemplates.h"
#include "content/ecosystem/EcosystemScene.h"
#include "engine/core/Resources.h"
#include "src/tools/DigTool.h"
#include "src/tools/ToolController.h"
#include "src/tools/TreeTool.h"
#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

class Scenario : public EcoWorld {
protected:
    using EcoWorld::Plant;

    void SetUp() override {
        EcoWorld::SetUp();
        content::RegisterAnimalTemplates();
        engine::Random::InitState(5);
        engine::Screen::SetSize(1280, 800);
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        engine::Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::BuildWorld(scene);
        trees = &content::BuildTrees(scene);
        trees->InitialForests = 0;  // the scenario plants its own
        tools = content::AddPlayerTools(scene);
        treeTools = content::AddTreeTools(scene, tools);
        eco = content::BuildEcosystem(scene, trees, &tools);
        content::AssembleAnimals(scene, *eco.animals);
        engine::GameObject& camObject = scene.CreateGameObject("TopCamera");
        cam = &camObject.AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 55;
        camObject.transform().SetPositionAndRotation(Vector3(50, 40, 50),
                                                     engine::Quat::LookRotation(engine::Vec::Down, engine::Vec::Forward));
        scene.EndBuild();
        nc = NatureController::Instance();
        ac = eco.animals;
        grid = eco.grid;
        Frame();
        engine::Camera::SetMain(cam);
        Run(0.5f);  // every area measured once
    }

    [[nodiscard]] Vector2 ScreenOf(const Vector2& p) const {
        const Vector3 s = cam->WorldToScreenPoint(Vector3(p.x, NatureLib::GetDepth(p), p.y));
        return {s.x, s.y};
    }

    // An animal area's centre whose ground within `clear` units lies between the heights, at least 16
    // units from the sites given (so that no area holds two of them).
    [[nodiscard]] Vector2 Site(float low, float high, const std::vector<Vector2>& awayFrom = {}, float clear = 6) const {
        for (const auto& s : grid->Spheres()) {
            if (!s->AnimalSphere) continue;
            // Away from the border, where every area around the site hosts animals too.
            const float margin = 15;
            if (s->Position.x < margin || s->Position.y < margin || s->Position.x > 100 - margin || s->Position.y > 100 - margin)
                continue;
            bool fits = true;
            for (const Vector2& other : awayFrom) fits = fits && glm::length(other - s->Position) >= 16;
            for (float dz = -clear; dz <= clear && fits; dz += 1)
                for (float dx = -clear; dx <= clear && fits; dx += 1) {
                    const float h = NatureLib::GetDepth(s->Position.x + dx, s->Position.y + dz);
                    fits = h > low && h < high;
                }
            if (fits) return s->Position;
        }
        ADD_FAILURE() << "no site with ground in " << low << ".." << high;
        return {50, 50};
    }

    // The raise (or dig) tool dragged back and forth across the point, `passes` times 8 units at
    // half a unit a frame.
    void Sculpt(RaiseTool& tool, const Vector2& at, int passes, float along = 0) {
        tools.controller->SelectTool(&tool, true);
        for (int pass = 0; pass < passes; ++pass) {
            const float side = pass % 2 ? 1.0f : -1.0f;
            const float lane = static_cast<float>((pass % 3) - 1) * 1.5f + along;
            tool.Begin(nullptr);
            for (int i = 0; i <= 16; ++i) {
                const Vector2 p(at.x + side * (-4 + 0.5f * static_cast<float>(i)), at.y + lane);
                tool.RaiseStep(ScreenOf(p));
                Frame();
            }
            tool.End();
        }
    }

    // The tree tool held for `seconds` on the point with the brush of the kind, the finger circling
    // slowly at `wander` units around it.
    void Plant(TreeCategory kind, const Vector2& at, float seconds, float wander = 1.5f) {
        TreeTool& tool = *treeTools.tree;
        tools.controller->SelectTool(&tool, true);
        tool.SelectBrush(kind);
        const int frames = static_cast<int>(seconds / Step);
        for (int i = 0; i < frames; ++i) {
            const float a = static_cast<float>(i) * 0.05f;
            tool.PlantStep(ScreenOf(at + wander * Vector2(std::sin(a), std::cos(a))));
            Frame();
        }
    }

    // Keeps playing the same kind of growth at the site, a little further round each time, for up to
    // four rounds until an animal of the population has its home there; how many do then.
    int KeepPlaying(const char* name, const Vector2& site, const std::function<void(const Vector2& at)>& play) {
        for (int round = 0; round < 4 && Living(name, &site) == 0; ++round) {
            const float a = 1.3f * static_cast<float>(round);
            play(site + 2.5f * Vector2(std::cos(a), std::sin(a)));
            Run(1.5f);
        }
        return Living(name, &site);
    }

    // Living animals of the population whose home area's centre lies within `reach` of a site
    // (anywhere without a site). The home, not the position: animals wander.
    [[nodiscard]] int Living(const char* name, const Vector2* site = nullptr, float reach = 12) const {
        for (const auto& record : grid->Populations) {
            if (record->MasterPopulation->Name != name) continue;
            int n = 0;
            for (const AnimalObjectInstance* a : record->Animals)
                n += !site || (a->BioSphere && glm::length(a->BioSphere->Position - *site) < reach) ? 1 : 0;
            return n;
        }
        ADD_FAILURE() << "no population " << name;
        return 0;
    }

    content::Tools tools;
    content::TreeTools treeTools;
    content::Ecosystem eco;
    engine::Camera* cam = nullptr;
};

// A sculpting step scares off the animals within 10 units of the finger, and only those.
TEST_F(Scenario, SculptingScaresNearbyAnimals) {
    const Vector2 at = Site(1, 5);
    const engine::Prefab prefab = TestAnimalPrefab(AnimalCategory::Hare);  // records what it is told
    AnimalObjectInstance* near = ac->SpawnAnimal(at + Vector2(6, 0), prefab, nullptr, nullptr, Vector3(0));
    AnimalObjectInstance* far = ac->SpawnAnimal(at + Vector2(0, 12), prefab, nullptr, nullptr, Vector3(0));
    ASSERT_TRUE(near && far);
    tools.controller->SelectTool(tools.raise, true);
    tools.raise->RaiseStep(ScreenOf(at));
    EXPECT_EQ(AnimalOf(near)->Count("flee"), 1);
    EXPECT_NEAR(AnimalOf(near)->fleeFrom.x, at.x, 0.05f);
    EXPECT_NEAR(AnimalOf(near)->fleeFrom.z, at.y, 0.05f);
    EXPECT_FLOAT_EQ(AnimalOf(near)->fleeRadius, 2);
    EXPECT_EQ(AnimalOf(far)->Count("flee"), 0);
}

// Open lowland: every step of raising there calls hares; in a pine wood they stay away.
TEST_F(Scenario, HaresComeToOpenLowlandShapedWithTheRaiseTool) {
    const Vector2 meadow = Site(1, 4.5f);
    const Vector2 wood = Site(1, 4.5f, {meadow});
    Plant(TreeCategory::Pine, wood, 3, 3);
    Run(3.5f);
    Sculpt(*tools.raise, wood, 6);
    Run(3.5f);
    Sculpt(*tools.raise, wood, 4);
    EXPECT_EQ(Living("Hare", &wood), 0) << "no hares in the wood";
    // Gently: raised too high the meadow becomes a mountain.
    Sculpt(*tools.raise, meadow, 3);
    Run(3.5f);
    EXPECT_GE(KeepPlaying("Hare", meadow, [&](const Vector2& at) { Sculpt(*tools.raise, at, 2); }), 1);
}

TEST_F(Scenario, DeerComeToAWoodOfOaksAndBirches) {
    const Vector2 wood = Site(1, 5);
    const Vector2 oaksOnly = Site(1, 5, {wood});
    Plant(TreeCategory::Oak, oaksOnly, 2.5f);
    Plant(TreeCategory::Birch, wood, 0.8f, 3);
    Plant(TreeCategory::Oak, wood, 2.5f);
    Run(3.5f);
    Plant(TreeCategory::Oak, oaksOnly + Vector2(2, 0), 2);
    EXPECT_EQ(Living("Deer", &oaksOnly), 0) << "oaks alone are no deer wood";
    EXPECT_GE(KeepPlaying("Deer", wood, [&](const Vector2& at) { Plant(TreeCategory::Oak, at, 2); }), 1);
}

// The edge of a wood: a few birches on lowland, dug at beside them; digging an open meadow brings none.
TEST_F(Scenario, FoxesComeWhereTheEdgeOfAWoodIsDug) {
    const Vector2 edge = Site(1.5f, 5);
    const Vector2 meadow = Site(1.5f, 5, {edge});
    Plant(TreeCategory::Birch, edge - Vector2(0, 2), 0.8f, 2);  // four or five birches, south of the dig
    Run(3.5f);
    Sculpt(*tools.dig, meadow, 3);
    Run(3.5f);
    Sculpt(*tools.dig, meadow, 2);
    EXPECT_EQ(Living("Fox", &meadow), 0) << "no foxes on the open meadow";
    // Beside the wood, not in it: a flooded wood is no fox's home.
    Sculpt(*tools.dig, edge + Vector2(0, 4), 2);
    Run(3.5f);
    EXPECT_GE(KeepPlaying("Fox", edge, [&](const Vector2& at) { Sculpt(*tools.dig, at + Vector2(0, 2), 1); }), 1);
}

// A mountain raised and planted with pines: bears, polar on the snow; pines on lowland bring none.
TEST_F(Scenario, BearsComeToPineWoodsOnAMountain) {
    const Vector2 mountain = Site(1.5f, 5.5f);
    const Vector2 lowland = Site(1, 5, {mountain});
    Sculpt(*tools.raise, mountain, 10);
    Run(3.5f);
    Plant(TreeCategory::Pine, lowland, 2.5f, 2);
    Plant(TreeCategory::Pine, mountain, 2.5f, 2);
    Run(3.5f);
    Plant(TreeCategory::Pine, lowland + Vector2(2.5f, 0), 2, 1);
    EXPECT_EQ(Living("Bear", &lowland), 0) << "no bears in a lowland pine wood";
    EXPECT_GE(KeepPlaying("Bear", mountain, [&](const Vector2& at) { Plant(TreeCategory::Pine, at, 2, 1); }), 1);
}

// High ground with spruces: wolves; spruces on lowland bring none.
TEST_F(Scenario, WolvesComeToSpruceOnHighGround) {
    const Vector2 hill = Site(1.5f, 5.5f);
    const Vector2 lowland = Site(1, 5, {hill});
    Sculpt(*tools.raise, hill, 12);
    Run(3.5f);
    Plant(TreeCategory::Spruce, lowland, 2.5f, 2);
    Plant(TreeCategory::Spruce, hill, 2.5f, 2);
    Run(3.5f);
    Plant(TreeCategory::Spruce, lowland + Vector2(2.5f, 0), 2, 1);
    EXPECT_EQ(Living("Wolf", &lowland), 0) << "no wolves in lowland spruces";
    EXPECT_GE(KeepPlaying("Wolf", hill, [&](const Vector2& at) { Plant(TreeCategory::Spruce, at, 2, 1); }), 1);
}

// A lake dug and alders planted on its shore: beavers; alders on dry land bring none.
TEST_F(Scenario, BeaversComeToALakeWithAlders) {
    const Vector2 lake = Site(1, 4);
    const Vector2 dry = Site(1, 5, {lake});
    Sculpt(*tools.dig, lake, 6);
    Run(3.5f);
    const Vector2 shore = lake + Vector2(4.5f, 0);
    Plant(TreeCategory::Alder, dry, 2, 2);
    Plant(TreeCategory::Alder, shore, 2, 1);
    Run(3.5f);
    Plant(TreeCategory::Alder, dry + Vector2(2.5f, 0), 2, 1);
    EXPECT_EQ(Living("Beaver", &dry), 0) << "no beavers without water";
    EXPECT_GE(KeepPlaying("Beaver", shore, [&](const Vector2& at) { Plant(TreeCategory::Alder, at, 2, 1); }), 1);
}

// A grove of birches anywhere: birds; birches scattered one or two to a place make no grove.
TEST_F(Scenario, BirdsComeToAGroveOfBirches) {
    std::vector<Vector2> scattered;
    for (int i = 0; i < 2; ++i) scattered.push_back(Site(1, 5, scattered));
    const Vector2 grove = Site(1, 5, scattered);
    for (int round = 0; round < 2; ++round) {
        for (const Vector2& p : scattered) Plant(TreeCategory::Birch, p, 0.15f, 0);
        Run(3.5f);
    }
    for (const Vector2& p : scattered) EXPECT_EQ(Living("Bird", &p), 0) << "no birds at " << p.x << ", " << p.y;
    Plant(TreeCategory::Birch, grove, 2, 2);
    Run(3.5f);
    EXPECT_GE(KeepPlaying("Bird", grove, [&](const Vector2& at) { Plant(TreeCategory::Birch, at, 2, 1); }), 1);
}

}  // namespace
}  // namespace florimo::testing
