// The ecosystem demo (content/demos/ecosystem.txt) played in the main scene, headless, with the real
// species: at least four of them live on the map at its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "content/animals/templates/AnimalTemplates.h"
#include "content/cameras/ViewsScene.h"
#include "content/core/ContentDir.h"
#include "content/ecosystem/EcosystemScene.h"
#include "content/interface/InterfaceScene.h"
#include "content/light/LightContent.h"
#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

class EcosystemDemo : public EcoWorld {
protected:
    // The main scene as the game builds it (without sound), seed 5, in the overview at daylight.
    void BuildMain() {
        content::RegisterAnimalTemplates();
        engine::Random::InitState(5);
        engine::Screen::SetSize(1280, 800);
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        engine::Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::RegisterTreeContent();
        content::BuildWorld(scene, false);
        content::BuildViews(scene, content::StartView::Overview);
        content::BuildDayCycle(scene, content::ParseDayTime("day"));
        trees = &content::BuildTrees(scene);
        content::BuildGroundCover(scene);
        content::Tools tools = content::AddPlayerTools(scene);
        content::TreeTools treeTools = content::AddTreeTools(scene, tools);
        content::BuildInterface(scene, tools, treeTools);  // the demo picks its tools on the tool bars
        eco = content::BuildEcosystem(scene, trees, &tools);
        content::AssembleAnimals(scene, *eco.animals);
        scene.EndBuild();
        grid = eco.grid;
        ac = eco.animals;
        nc = NatureController::Instance();
    }

    content::Ecosystem eco;
};

TEST_F(EcosystemDemo, BringsAtLeastFourSpecies) {
    BuildMain();
    engine::InputSystem input(*runtime, engine::ScriptedInputSource::FromFile(content::ContentPath("demos/ecosystem.txt")),
                              engine::DeviceType::Handheld);
    const auto* source = static_cast<const engine::ScriptedInputSource*>(input.Source());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->BadLineCount(), 0);
    // 4200 steps of 1/60 s make 70 seconds of game time, within which the script has to finish.
    for (int frame = 0; frame < 4200; ++frame) runtime->Step(Step);
    EXPECT_TRUE(source->Finished());
    std::set<std::string> species;
    std::string census;
    for (const auto& record : grid->Populations) {
        if (!record->Animals.empty()) species.insert(record->MasterPopulation->Name);
        // Species with no animals are listed too, so a failure shows which ones are missing.
        census += record->MasterPopulation->Name + " " + std::to_string(record->Animals.size()) + "  ";
    }
    EXPECT_GE(species.size(), 4u) << census;
    if (std::getenv("FLORIMO_DEMO_CENSUS")) {
        std::printf("%s\n", census.c_str());
    }
}

}  // namespace
}  // namespace florimo::testing
