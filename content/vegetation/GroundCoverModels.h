#pragma once
// The ground cover's shapes, made by code in the low-poly style and palette of the trees: grass
// tufts, four kinds of flowers, ferns, two bushes, stones, reeds and water lilies, ground plates and
// rare objects. Every recipe has a full and a low-detail version of the same shape.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace florimo::content {

// The names of every recipe ("GrassTuft", "Daisies", ...).
[[nodiscard]] const std::vector<std::string>& GroundCoverRecipes();
// The mesh of a recipe; the seed picks its small differences (the same seed gives the same shape at
// both detail levels). Null for an unknown recipe.
[[nodiscard]] std::shared_ptr<engine::Mesh> MakeGroundCoverMesh(const std::string& recipe, bool lowDetail,
                                                                unsigned seed);

}  // namespace florimo::content
