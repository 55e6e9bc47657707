/*
 * Lays a flat water sheet over a segment's ground mesh and keeps it in step with that mesh by
 * comparing version numbers. Init must run first: until it has set the controller and the surface
 * mesh, refreshing and drawing return early. After that UpdateMesh and OnEnable bring the sheet up
 * to date, while Update picks who draws it for the current view and submits the border strips
 * itself.
 */
#include "src/world/SegmentWater.h"

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"

namespace florimo {
using namespace engine;

// The vertex buffer stays with the strip, because UpdateMesh passes the same one back when it
// rewrites the mesh.
WaterEdge::WaterEdge(int segmentId, int side, const Vector3& normal) : Normal(normal), Side(side), segemntId(segmentId) {
    EdgeMesh = NatureLib::InitSegmentWaterEdgeMesh(segemntId, vertices, Side);
}

void WaterEdge::UpdateMesh() { NatureLib::UpdateSegmentWaterEdgeMesh(segemntId, *EdgeMesh, vertices, Side); }

void SegmentWater::Init(int segmentNumber, float /*segmentSize*/, int edge_x, int edge_z) {
    segmentId = segmentNumber;
    nc = NatureController::Instance();
    edgeX = edge_x;
    edgeZ = edge_z;
    surface = std::make_shared<Mesh>("WaterMesh_" + std::to_string(segmentId));
    // Forgets the ground version of an earlier Init, since the new surface mesh is still empty and
    // has to be filled.
    groundVersion = 0;
    RefreshSurface();
    // These shader values are global, so all segments share them and each Init writes the
    // controller's settings again.
    if (nc) {
        // The same steps on every device: one sheet costs the same whatever their number.
        Shader::SetGlobalFloat("_WaterSheets", static_cast<float>(std::max(1, nc->HighWaterLayers)));
        Shader::SetGlobalFloat("_WaterSheetDepth", nc->WaterDepth);
    }
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter) filter = &gameObject().AddComponent<MeshFilter>();
    filter->SetSharedMesh(surface);
    // The sign picks the map side: -1 is side 1 at x = 0, 1 is side 3 at x = Size. Inner segments
    // pass 0 and get no strip.
    if (edge_x != 0) xEdge.emplace(segmentId, edge_x == -1 ? 1 : 3, Vector3(static_cast<float>(edge_x), 0, 0));
    if (edge_z != 0) zEdge.emplace(segmentId, edge_z == -1 ? 0 : 2, Vector3(0, 0, static_cast<float>(edge_z)));
}

void SegmentWater::UpdateMesh() {
    if (xEdge) xEdge->UpdateMesh();
    if (zEdge) zEdge->UpdateMesh();
    RefreshSurface();
}

// The ground may have changed while the water was off.
void SegmentWater::OnEnable() {
    RefreshSurface();
    DrawSurface();
}

// In the overview the world draws the water of all segments as one sheet; in the zoom view each sheet is
// drawn, and culled, by its own renderer.
void SegmentWater::DrawSurface() {
    if (!nc) return;
    if (!renderer) renderer = GetComponent<MeshRenderer>();
    if (!renderer) return;
    const bool batched = nc->ViewMode == NatureViewMode::OverView;
    // Enabled must be the opposite of batched, so equal values mean the view has changed. Leaving
    // the renderer on in the overview would draw the sheet twice.
    if (renderer->Enabled() == batched) renderer->SetEnabled(!batched);
    if (batched && surface)
        nc->OverviewBatch().Add(surface, renderer->SharedMaterial(), gameObject().Layer(), renderer->castShadows,
                                renderer->receiveShadows);
}

void SegmentWater::RefreshSurface() {
    if (!surface || !nc) return;
    const NatureSegment* segment = GetComponentInParent<NatureSegment>();
    const Mesh* ground = segment ? segment->GroundMesh().get() : nullptr;
    // An unchanged version means the sheet still fits, which makes this cheap to call on every
    // enable.
    if (!ground || ground->Version() == groundVersion) return;
    BuildSurface(*ground, nc->WaterLevel, edgeX, edgeZ, 0.001f * nc->SegmentSize(), *surface);
    groundVersion = ground->Version();
}

void SegmentWater::BuildSurface(const Mesh& ground, float waterLevel, int edge_x, int edge_z, float inset, Mesh& out) {
    const auto& g = ground.Vertices();
    const Bounds b = ground.GetBounds();
    std::vector<Vector3> vertices(g.size());
    std::vector<Vector2> depths(g.size());
    const float eps = 1e-4f;
    for (size_t i = 0; i < g.size(); ++i) {
        Vector3 v(g[i].x, waterLevel, g[i].z);
        // Only vertices on the map's border move, found with a small tolerance. With edge_x = 1, a
        // border at x = 100 and inset 0.01, they land at 99.99; inner borders stay put so
        // neighbouring sheets meet.
        if (edge_x < 0 && v.x <= b.Min().x + eps) v.x += inset;
        if (edge_x > 0 && v.x >= b.Max().x - eps) v.x -= inset;
        if (edge_z < 0 && v.z <= b.Min().z + eps) v.z += inset;
        if (edge_z > 0 && v.z >= b.Max().z - eps) v.z -= inset;
        vertices[i] = v;
        // Holds the ground's height, not a depth: ground at -0.3 is stored as -0.3 whatever the
        // water level.
        depths[i] = Vector2(g[i].y, 0);
    }
    const std::vector<Vector3> up(g.size(), Vec::Up);
    out.SetVertices(vertices);
    out.SetNormals(up);
    out.SetUv2(depths);
    const std::vector<int> triangles = ground.Triangles();
    // A height change leaves the triangles as they were, so the indices are sent again only when
    // they differ.
    if (out.GetIndices(0) != triangles) out.SetTriangles(std::span<const int>(triangles), 0, false);
    out.SetBounds(Bounds(Vector3(b.center.x, waterLevel, b.center.z), Vector3(b.Size().x, 0.2f, b.Size().z)));
}

void SegmentWater::Update() {
    DrawSurface();
    if (!EdgeMaterial || (!xEdge && !zEdge)) return;
    const CullableCamera* cull = nc ? nc->CullingCamera.Get() : nullptr;
    const int layer = gameObject().Layer();
    for (const auto* edge : {&xEdge, &zEdge}) {
        if (!*edge) continue;
        // Without a culling camera both strips are drawn.
        if (cull && !cull->CullTestPlane((*edge)->Normal)) continue;
        Graphics::DrawMesh((*edge)->EdgeMesh, Matrix4x4(1), EdgeMaterial, layer);
    }
}

}  // namespace florimo
