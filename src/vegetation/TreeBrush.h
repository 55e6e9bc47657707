#pragma once
// One kind of tree the player can plant: its models and how the brush plants them.
#include <memory>
#include <string>
#include <vector>

#include "src/vegetation/NatureObject.h"

namespace florimo {

struct AnimalPopulation;

enum class TreeCategory { None = -1, Pine = 0, Birch = 1, Spruce = 2, Alder = 3, Oak = 4 };

struct TreeBrush {
    std::string Name;
    TreeCategory BrushId = TreeCategory::None;
    std::vector<std::shared_ptr<const NatureObject>> Trees;
    // The population that lives in this kind of forest. Named by the brush asset; the ecosystem sets the
    // pointer when it loads its populations (null until then, and the tree tool then spawns nothing).
    std::string animalPopulationName;
    const AnimalPopulation* animalPopulation = nullptr;
    float BrushRadius = 4;     // world units: radius of the planting circle
    float BrushDelay = 0.1f;   // seconds between two plantings
    float TreesMaxMaxGrowth = 1.1f;
    float TreesMinMaxGrowth = 0.9f;

    // A uniformly random model; null when the brush has none.
    [[nodiscard]] std::shared_ptr<const NatureObject> GetRandomTree() const;
};

}  // namespace florimo
