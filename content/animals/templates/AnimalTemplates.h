#pragma once
// The animal templates: per species a prefab "Animals/Templates/<Species>" that puts the animal object,
// its behaviour, movement and fade at a root and both of the species' models under it, each model with
// its bones, its clip-event receiver and its scale randomizers. The species' values (speeds, turn
// rates, proportions, whom it flees, chases and flocks with, when it sleeps, what it loves to eat) come
// from animals/templates/templates.json.
//
// Also here: the spawn trail template and hook, and the demo scenes of animals on a hill and of their lives.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "content/cameras/ViewsScene.h"
#include "engine/core/Prefab.h"
#include "src/ecosystem/EcosystemAnimal.h"
#include "src/light_sound/DayTime.h"

namespace engine {
class Scene;
}

namespace florimo {
class AnimalController;
}

namespace florimo::content {

// The template's resource path, "Animals/Templates/Hare".
[[nodiscard]] std::string TemplatePath(AnimalCategory category);

// Registers the models and the seven templates (idempotent; each is made on its first load).
void RegisterAnimalTemplates();

// The species' template, built from these values (a test may pass its own document).
[[nodiscard]] engine::Prefab MakeAnimalTemplate(AnimalCategory category, const nlohmann::json& values);
// The values of templates.json (read once; an empty object, with an error logged, when unreadable).
[[nodiscard]] const nlohmann::json& TemplateValues();

// Gives the animal controller its animal shaders, thought bubble and spawn trail template, and adds
// the pool of thought bubbles and the object that fires spawn trails for the habitat areas. Call after
// the ecosystem is built.
void AssembleAnimals(engine::Scene& scene, AnimalController& controller);

// The stage of the animal demo scenes, which then place their own animals: a level meadow a unit above
// the water (with `pond`, no higher than that instead, so a pond can be dug into it), the views, the
// light of `time`, trees without the initial forests, the ecosystem without populations of its own, the
// animals' templates and the sound.
struct MeadowStage {
    StartView view = StartView::Overview;
    DayTime time = DayTime::Day;
    bool pond = false;
    bool groundCover = false;
    bool playerTools = false;  // the player's touch and tools, so the views' keys and taps work as in the game
    bool effects = true;
};
void BuildMeadowStage(engine::Scene& scene, const MeadowStage& stage);

// A demo scene: a hill sculpted beside the map centre and animals of every species walking on it,
// opening in the given view (the zoom view looks at them up close) ("AnimalSlope").
void BuildAnimalSlopeScene(engine::Scene& scene, StartView view);

// A demo scene of the ground animals' lives: a fox among hares in a clearing, a hungry bear beside wild
// blueberries and a herd of deer, in a small wood with ground cover, at dusk unless a time is given
// ("Lives"; with --view zoom they are seen up close).
void BuildLivesScene(engine::Scene& scene, StartView view, std::optional<DayTime> time);

}  // namespace florimo::content
