#pragma once
// The ground plants of one segment merged into one mesh, so that a meadow costs one draw per segment
// while nothing changes. In the overview only the kinds visible there are merged. Ground cover casts
// no shadow mesh.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace florimo {

class SubFoilageInstance;

class SubFoilageCombiner {
public:
    // Keep the list (in order) and the count of overview-visible kinds; the mesh changes at Combine.
    void AddObject(SubFoilageInstance* object);
    void RemoveObject(SubFoilageInstance* object);
    // Merges the listed plants (low-detail meshes when asked; only overview kinds when isOverView);
    // with nothing to merge the mesh is dropped. Marks each merged plant as combined.
    void Combine(bool useLODMeshs, bool isOverView);

    [[nodiscard]] const std::vector<SubFoilageInstance*>& Objects() const { return objects; }
    [[nodiscard]] int OverviewCount() const { return overviewCount; }
    // Null while there is nothing to draw.
    [[nodiscard]] const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh; }
    engine::Bounds Bounds;

private:
    void Merge();

    std::vector<SubFoilageInstance*> objects;  // not owned
    std::vector<engine::CombineInstance> combineInstanceArray;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<int> indices;  // kept between merges
    int overviewCount = 0;
};

}  // namespace florimo
