#pragma once
// The world's shaders and materials: four ground materials (grass, with sand below the beach line,
// with snow above the mountain level, with both), the border walls, the water and its border
// strips, and the tree, faded-tree, ground-plant and tree-shadow materials. Registered in Resources
// as "Shaders/Florimo/<name>" and "Materials/World/<name>".
#include <memory>
#include <string>

#include "engine/render/Material.h"

namespace florimo::content {

// Names: Ground, GroundSand, GroundSnow, GroundSnowSand, Edge, Water, WaterEdge, Tree, FadeTree,
// SubFoilage, Shadow.
void RegisterWorldMaterials();
// The shared material of that name (made on first use); null with an error for an unknown name.
[[nodiscard]] std::shared_ptr<engine::Material> WorldMaterial(const std::string& name);

}  // namespace florimo::content
