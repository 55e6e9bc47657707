#pragma once
// The five kinds of tree, made by code: low-poly models in three variants each, every model with a full
// mesh, a low-detail mesh, a shadow mesh, crown and stem radii, stem length and bird placements.
// Registered in Resources as NatureObject under "Vegetation/Trees/<Kind>_<n>" (Pine_1 ... Oak_3).
#include <memory>
#include <string>
#include <vector>

#include "src/vegetation/NatureObject.h"
#include "src/vegetation/TreeBrush.h"

namespace florimo::content {

inline constexpr int TreeVariants = 3;

// "Pine", "Birch", "Spruce", "Alder", "Oak"; empty for None.
[[nodiscard]] std::string TreeKindName(TreeCategory kind);
// One model of a kind; the variant (1...TreeVariants) seeds its small differences.
[[nodiscard]] std::shared_ptr<NatureObject> MakeTreeModel(TreeCategory kind, int variant);
// Registers every model not yet registered (each is made on its first load).
void RegisterTreeModels();
[[nodiscard]] std::string TreeModelPath(TreeCategory kind, int variant);

}  // namespace florimo::content
