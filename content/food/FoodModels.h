#pragma once
// The five foods, made by code in the trees' low-poly style: each as it grows wild (a mushroom with
// grass at its foot, an acorn on an oak leaf, berries on a sprig, a fish swimming) and as it is thrown
// (the food alone; the fish lying on its side). The fish's own shape swims nose first along its -y
// axis with its back along +x, the way the food items steer it.
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "src/vegetation/SubFoilageFood.h"

namespace florimo::content {

[[nodiscard]] std::shared_ptr<engine::Mesh> MakeFoodMesh(FoodCategory kind, bool thrown);
// The shared food material: the palette texture, "_Incandescent" glow and "_SwimingTime" wiggle.
[[nodiscard]] std::shared_ptr<engine::Material> FoodMaterial();

}  // namespace florimo::content
