#include "src/world/SegmentWater.h"

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "src/cameras/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;

WaterEdge::WaterEdge(int segmentId, int side, const Vector3& normal) : Normal(normal), Side(side), segemntId(segmentId) {
    EdgeMesh = NatureLib::InitSegmentWaterEdgeMesh(segemntId, vertices, Side);
}

void WaterEdge::UpdateMesh() { NatureLib::UpdateSegmentWaterEdgeMesh(segemntId, *EdgeMesh, vertices, Side); }

void SegmentWater::Init(int segmentNumber, float /*segmentSize*/, int edge_x, int edge_z) {
    segmentId = segmentNumber;
    nc = NatureController::Instance();
    surface = NatureLib::InitSegmentWaterMesh(segmentId, edge_x, edge_z);
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter) filter = &gameObject().AddComponent<MeshFilter>();
    filter->SetSharedMesh(surface);
    if (edge_x != 0) xEdge.emplace(segmentId, edge_x == -1 ? 1 : 3, Vector3(static_cast<float>(edge_x), 0, 0));
    if (edge_z != 0) zEdge.emplace(segmentId, edge_z == -1 ? 0 : 2, Vector3(0, 0, static_cast<float>(edge_z)));
}

void SegmentWater::UpdateMesh() {
    if (xEdge) xEdge->UpdateMesh();
    if (zEdge) zEdge->UpdateMesh();
}

void SegmentWater::Update() {
    if (!EdgeMaterial || (!xEdge && !zEdge)) return;
    const CullableCamera* cull = nc ? nc->CullingCamera : nullptr;
    const int layer = gameObject().Layer();
    for (const auto* edge : {&xEdge, &zEdge}) {
        if (!*edge) continue;
        if (cull && !cull->CullTestPlane((*edge)->Normal)) continue;
        Graphics::DrawMesh((*edge)->EdgeMesh, Matrix4x4(1), EdgeMaterial, layer);
    }
}

}  // namespace florimo
