#pragma once
// The data asset of a placeable nature object: a tree model or a ground-cover model. Read-only at run
// time; placed instances keep a shared pointer to it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace florimo {

enum class NatureObjectCategory { Tree = 0, SubFoilage = 1 };

// A local pose on a model where a bird may sit (position and facing, in the model's own frame).
struct BirdPlacement {
    engine::Vector3 position{0};
    engine::Quaternion rotation{1, 0, 0, 0};
};

struct NatureObject {
    std::string Name;
    NatureObjectCategory Category = NatureObjectCategory::Tree;
    std::shared_ptr<engine::Mesh> SharedMesh;        // full detail
    std::shared_ptr<engine::Mesh> SharedLODMesh;     // low detail (overview, slow devices)
    std::shared_ptr<engine::Mesh> SharedShadowMesh;  // drawn with the shadow material
    float Radius = 1;      // crown or footprint radius, world units
    float StemRadius = 1;  // trunk radius, world units
    float StemLength = 0;  // ground to crown, world units
    std::vector<BirdPlacement> BirdPlacements;
};

}  // namespace florimo
