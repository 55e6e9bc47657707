#pragma once
// The water of one segment: its layered surface mesh (drawn by the object's own renderer) and, on
// map border segments, the water's border strips, drawn when they face the culling camera.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace florimo {

class NatureController;

// The water's border strip on one map side.
class WaterEdge {
public:
    WaterEdge(int segmentId, int side, const engine::Vector3& normal);
    void UpdateMesh();

    engine::Vector3 Normal{0};  // outward normal of the side
    int Side = 0;
    std::shared_ptr<engine::Mesh> EdgeMesh;
    int segemntId = 0;
    std::vector<engine::Vector3> vertices;
};

class SegmentWater final : public engine::Component {
public:
    std::shared_ptr<engine::Material> EdgeMaterial;  // scene value: the border strips' material

    // Builds the surface (given to the object's MeshFilter) and the border strips of map sides.
    void Init(int segmentNumber, float segmentSize, int edge_x, int edge_z);
    // Rewrites the border strips after the ground changed.
    void UpdateMesh();

    [[nodiscard]] const std::optional<WaterEdge>& XEdge() const { return xEdge; }
    [[nodiscard]] const std::optional<WaterEdge>& ZEdge() const { return zEdge; }
    [[nodiscard]] const std::shared_ptr<engine::Mesh>& SurfaceMesh() const { return surface; }

    void Update() override;

private:
    std::optional<WaterEdge> xEdge, zEdge;
    std::shared_ptr<engine::Mesh> surface;
    int segmentId = 0;
    NatureController* nc = nullptr;
};

}  // namespace florimo
