#pragma once
// The water of one segment: its surface (drawn by the object's own renderer) and, on map border
// segments, the water's border strips, drawn when they face the culling camera.
//
// The surface is drawn by the object's renderer in the zoom view and handed to the world's overview
// batch in the overview. It is one sheet at the water level laid over the segment's ground triangles, each vertex
// carrying the ground height below it (uv2.x). The water shader turns the depth into the world's
// water layers (HighWaterLayers steps over WaterDepth): the shallow rings at the shore that stacked
// sheets used to draw, for the pixel cost of one sheet.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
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
    // Rewrites the border strips and the depths below the surface after the ground changed.
    void UpdateMesh();

    [[nodiscard]] const std::optional<WaterEdge>& XEdge() const { return xEdge; }
    [[nodiscard]] const std::optional<WaterEdge>& ZEdge() const { return zEdge; }
    [[nodiscard]] const std::shared_ptr<engine::Mesh>& SurfaceMesh() const { return surface; }

    void OnEnable() override;
    void Update() override;

    // The sheet over a ground mesh (vertices in map space) at the water level; vertices on the map's
    // sides (edge_x, edge_z as in Init) are moved inwards by `inset` so that the border strips show.
    static void BuildSurface(const engine::Mesh& ground, float waterLevel, int edge_x, int edge_z, float inset,
                             engine::Mesh& out);

private:
    void RefreshSurface();
    void DrawSurface();
    std::optional<WaterEdge> xEdge, zEdge;
    engine::Ref<engine::MeshRenderer> renderer;  // on the own object
    std::shared_ptr<engine::Mesh> surface;
    int segmentId = 0;
    int edgeX = 0, edgeZ = 0;
    uint64_t groundVersion = 0;  // of the ground mesh the surface was laid over
    engine::Ref<NatureController> nc;
};

}  // namespace florimo
