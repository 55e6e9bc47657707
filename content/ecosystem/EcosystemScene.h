#pragma once
// The ecosystem of the main scene: the "Ecosystem" object with the animal controller, the habitat
// grid (with the content's populations) and the habitat overlay, and the links from the tree brushes
// and the sculpting tools to the populations they credit. Values come from ecosystem/ecosystem.json.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Scene;
}

namespace florimo {
class AnimalController;
class TreeController;
class BioGrid;
class HabitatOverlay;
struct AnimalPopulation;
}  // namespace florimo

namespace florimo::content {

struct Tools;

// Reads the populations of a document like ecosystem.json. Each population's templates are looked up
// in Resources by path; a missing template is logged and left out, a population left with none is
// logged and skipped, shares outside 0...1 are logged and clamped. Every problem is logged once per load.
[[nodiscard]] std::vector<std::shared_ptr<AnimalPopulation>> ReadPopulations(const nlohmann::json& doc,
                                                                             const std::string& where);

struct Ecosystem {
    AnimalController* animals = nullptr;
    BioGrid* grid = nullptr;
    HabitatOverlay* overlay = nullptr;
    std::vector<std::shared_ptr<AnimalPopulation>> populations;
};

// Adds the ecosystem to the scene being built, after the world and the trees (and the tools, when
// given, whose raise and dig tools get their populations). Animal templates must be registered first.
Ecosystem BuildEcosystem(engine::Scene& scene, TreeController* trees, Tools* tools = nullptr);

}  // namespace florimo::content
