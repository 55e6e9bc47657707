#pragma once
// The animal templates: per species a prefab "Animals/Templates/<Species>" that puts the animal object,
// its behaviour, movement and fade at a root and both of the species' models under it, each model with
// its bones, its clip-event receiver and its scale randomizers. The species' values (speeds, turn
// rates, proportions, whom it flees, chases and flocks with, when it sleeps, what it loves to eat) come
// from animals/templates/templates.json.
//
// Also here: the spawn trail template and hook, and the fixed low test camera of the zoom view
// (`--view zoom`) that stands in until the zoom-view camera exists.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Prefab.h"
#include "src/ecosystem/EcosystemAnimal.h"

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

// Gives the animal controller its animal shaders and spawn trail template, and adds the object that
// fires spawn trails for the habitat areas. Call after the ecosystem is built.
void AssembleAnimals(engine::Scene& scene, AnimalController& controller);

// Replaces the world's view cameras by a fixed low camera over the map centre for the zoom view (the
// overview keeps its camera) and starts the world in the zoom view. Call while the scene is built,
// after the world.
void AddZoomTestView(engine::Scene& scene);

// A demo scene: a hill sculpted beside the map centre and animals of every species walking on it,
// for looking at the animals in the zoom view ("AnimalSlope").
void BuildAnimalSlopeScene(engine::Scene& scene);

}  // namespace florimo::content
