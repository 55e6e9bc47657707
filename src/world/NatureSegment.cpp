/*
 * Keeps one square of the terrain drawable and in step with sculpting: ground mesh, collider,
 * border walls, water, trees and ground plants. Init must run before Start, since Start reads the
 * controller, the segment number and the push directions set there. After a terrain change
 * UpdateGroundMesh refreshes the mesh and what depends on it, leaving the collider to a staggered
 * FixedUpdate. Update then draws in one of two ways, by the controller's view mode. Both modes
 * share the chosen ground material, while the frozen state of the trees matters to the overview
 * alone.
 */
#include "src/world/NatureSegment.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Graphics.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/SegmentWater.h"
#include "src/world/TextureController.h"

namespace florimo {
using namespace engine;

// --- EdgeMesh ---

Vector3 EdgeMesh::SideNormal(int side) {
    // Outward direction of each map border, in the side numbering of InitSegmentEdgeMesh; side 3
    // and any other value fall to the default.
    switch (side) {
        case 0: return Vec::Back;
        case 1: return Vec::Left;
        case 2: return Vec::Forward;
        default: return Vec::Right;
    }
}

// The native call fills Vertices and Uv, which must stay with the mesh because Update rewrites
// them.
EdgeMesh::EdgeMesh(int segmentId, int side) : Side(side), CullNormal(SideNormal(side)) {
    DisplayMesh = NatureLib::InitSegmentEdgeMesh(segmentId, Vertices, Uv, side);
    UpdateBounds();
}

void EdgeMesh::Update(int segmentId) {
    NatureLib::UpdateSegmentEdgeMesh(segmentId, *DisplayMesh, Vertices, Uv, Side);
    UpdateBounds();
}

// Must follow each change of the mesh, since DrawEdges culls with this copy. Without a mesh the
// bounds are default ones.
void EdgeMesh::UpdateBounds() { CullBounds = DisplayMesh ? DisplayMesh->GetBounds() : Bounds(); }

// --- Creation ---

void NatureSegment::Init(int segmentNumber, int x, int y, int segments, NatureController& natureController) {
    nc = &natureController;
    segmentId = segmentNumber;
    layer = gameObject().Layer();

    meshCollider = GetComponent<MeshCollider>();
    if (!meshCollider) meshCollider = &gameObject().AddComponent<MeshCollider>();
    texc = TextureController::Instance();

    groundMesh = NatureLib::InitSegmentGroundMesh(segmentId, vertices, normals, TextureSegments, minY, maxY);
    groundBounds = groundMesh->GetBounds();
    meshCollider->SetSharedMesh(groundMesh);

    // A border segment gets one wall and a corner two: x = 0, y = 0 yields sides 1 and 0 with
    // push_x = push_z = -1. An inner segment gets none and leaves both push values untouched.
    edges.clear();
    if (x == 0) {
        edges.emplace_back(segmentId, 1);
        push_x = -1;
    } else if (x == segments - 1) {
        edges.emplace_back(segmentId, 3);
        push_x = 1;
    }
    if (y == 0) {
        edges.emplace_back(segmentId, 0);
        push_z = -1;
    } else if (y == segments - 1) {
        edges.emplace_back(segmentId, 2);
        push_z = 1;
    }

    // The tree and plant halves came with the segment template.
    delay = Time::fixedDeltaTime * static_cast<float>(segmentId % 10);
    // Needs texc, nc and groundBounds, so it comes after all three are set.
    ChooseGroundMaterial();
}

void NatureSegment::Start() {
    if (!waterObject && WaterPrefab.Valid()) {
        GameObject& go = gameObject().scene().Instantiate(WaterPrefab, Vec::Zero, Quat::Identity, &transform());
        go.SetName("Water_" + std::to_string(segmentId));
        waterObject = go.GetComponent<SegmentWater>();
        if (!waterObject) {
            Log::Error("NatureSegment: the water template has no SegmentWater");
            // waterObject is null here, so CheckWater and the other water steps skip this segment
            // from now on.
            gameObject().scene().Destroy(&go);
        } else {
            waterObject->Init(segmentId, nc->SegmentSize(), push_x, push_z);
        }
    }
    CheckWater();
}

// --- Ground ---

std::shared_ptr<Material> NatureSegment::ChooseGroundMaterial(const TextureController& t, float minGround,
                                                              float maxGround, float waterLevel, float beachOffset,
                                                              float mountainLevel) {
    // Both limits are inclusive. With water level 0, beach offset 0.5 and mountain level 4, ground
    // from 0.3 to 5 is beach and snow at once and takes GroundSnowSand.
    const bool beach = minGround <= waterLevel + beachOffset;
    const bool snow = maxGround >= mountainLevel;
    if (beach && snow) return t.GroundSnowSand;
    if (beach) return t.GroundSand;
    if (snow) return t.GroundSnow;
    return t.GroundMaterial;
}

void NatureSegment::ChooseGroundMaterial() {
    if (!texc || !nc) return;
    activeGroundMaterial = ChooseGroundMaterial(*texc, groundBounds.Min().y, groundBounds.Max().y, nc->WaterLevel,
                                                nc->BeachOffset, nc->MountainLevel);
}

bool NatureSegment::WaterShouldShow(bool on, float lowestGround, float waterLimit) {
    // Ground exactly at the limit keeps the present state, so the water does not toggle there.
    if (lowestGround < waterLimit) return true;
    if (lowestGround > waterLimit) return false;
    return on;
}

bool NatureSegment::WaterOn() const { return waterObject && waterObject->gameObject().ActiveSelf(); }

void NatureSegment::CheckWater() {
    if (!waterObject) return;
    const bool on = WaterOn();
    const bool show = WaterShouldShow(on, minY, WaterLimit);
    if (show != on) waterObject->gameObject().SetActive(show);
}

void NatureSegment::UpdateGroundMesh() {
    // Comes first: it rewrites minY for CheckWater and the mesh bounds for the material choice.
    NatureLib::UpdateSegmentGroundMesh(segmentId, *groundMesh, vertices, normals, minY, maxY);
    groundBounds = groundMesh->GetBounds();
    // The timer is not restarted here, so continuous sculpting cannot postpone the collider
    // refresh forever.
    updateColliderDirty = true;

    ChooseGroundMaterial();
    // Runs before the WaterOn test so that water shown by this very change is also updated, while
    // hidden water is skipped.
    CheckWater();
    if (WaterOn()) waterObject->UpdateMesh();
    for (EdgeMesh& edge : edges) edge.Update(segmentId);

    MoveObjectsToGround();
}

void NatureSegment::MoveObjectsToGround() {
    // Trees are drawn one by one again until the delay has passed.
    UnfrezzTrees();
    if (trees) trees->MoveToGround();
    if (subFoilage) subFoilage->MoveToGround();
    SegementUpdate.Invoke();
}

// --- Trees ---

void NatureSegment::FrezzTrees() {
    if (trees) trees->Combine();
    frozenTrees = true;
    frezzTreesTimer = 0;
}

void NatureSegment::UnfrezzTrees() {
    frozenTrees = false;
    // Each call restarts the full delay, so repeated edits keep the trees unfrozen.
    frezzTreesTimer = FrezzTreeDelayTime;
}

void NatureSegment::AddTree(TreeObjectInstance* tree) {
    if (trees) trees->AddTree(tree);
    else Log::Error("NatureSegment: segment " + std::to_string(segmentId) + " has no tree half; the tree is not drawn");
}

void NatureSegment::RemoveTree(TreeObjectInstance* tree) {
    if (trees) trees->RemoveTree(tree);
}

const std::vector<TreeObjectInstance*>& NatureSegment::Trees() const {
    // A shared empty list gives the returned reference something lasting to point to when there is
    // no tree half.
    static const std::vector<TreeObjectInstance*> none;
    return trees ? trees->Trees() : none;
}

// --- Ground plants ---

void NatureSegment::AddSubFoilage(SubFoilageInstance* plant) {
    if (subFoilage) subFoilage->AddSubFoilage(plant);
    else Log::Error("NatureSegment: segment " + std::to_string(segmentId) + " has no plant half; the plant is not drawn");
}

void NatureSegment::RemoveSubFoilage(SubFoilageInstance* plant) {
    if (subFoilage) subFoilage->RemoveSubFoilage(plant);
}

void NatureSegment::FrezzSubFoilage(SubFoilageInstance* plant) {
    if (subFoilage) subFoilage->FrezzSubFoilage(plant);
}

void NatureSegment::UnfrezzSubFoilage(SubFoilageInstance* plant) {
    if (subFoilage) subFoilage->UnfrezzSubFoilage(plant);
}

void NatureSegment::FefrezzSubFoilage() {
    if (subFoilage) subFoilage->FefrezzSubFoilage();
}

void NatureSegment::RenderSubFoilage(SubFoilageInstance* plant) {
    if (subFoilage) subFoilage->RenderSubFoilage(plant);
}

// --- Per frame ---

void NatureSegment::FixedUpdate() {
    if (!updateColliderDirty) return;
    updateColliderTimer += Time::fixedDeltaTime;
    // The delay spreads neighbours over ten fixed steps: with a step of 0.02 s, segment 37 has a
    // delay of 7 * 0.02 = 0.14 s and refreshes once its timer passes 0.34 s.
    if (updateColliderTimer > delay + 0.2f) {
        // The collider rebuilds from the changed mesh on its own before its next query; doing it here,
        // staggered, keeps that cost out of the frame that asks first. Already rebuilt: nothing happens.
        meshCollider->Refresh();
        updateColliderDirty = false;
        updateColliderTimer = 0;
    }
}

void NatureSegment::Update() {
    if (!nc || !groundMesh) return;
    if (subFoilage) subFoilage->Draw();
    if (nc->ViewMode == NatureViewMode::ZoomView)
        DrawZoomView();
    else
        DrawOverView();
}

void NatureSegment::DrawZoomView() {
    // Drawn before the ground's cull test, whose early return would otherwise drop the trees too.
    if (trees) trees->DrawZoomView();
    const CullableCamera* cull = nc->CullingCamera.Get();
    // Without a culling camera the ground is drawn unconditionally.
    if (cull && !cull->CullTestBounds(groundBounds)) return;
    if (activeGroundMaterial) Graphics::DrawMesh(groundMesh, Matrix4x4(1), activeGroundMaterial, layer);
}

void NatureSegment::DrawOverView() {
    if (!frozenTrees) {
        // Counts down only in the overview; time spent in the zoom view does not bring freezing
        // closer. When it runs out, the trees are combined and drawn frozen in the same frame.
        frezzTreesTimer -= Time::deltaTime;
        if (frezzTreesTimer <= 0) FrezzTrees();
    }
    if (trees) trees->DrawOverView(frozenTrees);
    DrawEdges();
    // Drawn by the world with the other segments' ground of the same material.
    if (activeGroundMaterial) nc->OverviewBatch().Add(groundMesh, activeGroundMaterial, layer);
}

void NatureSegment::DrawEdges() {
    if (edges.empty() || !texc || !texc->EdgeMaterial) return;
    const CullableCamera* cull = nc->CullingCamera.Get();
    for (const EdgeMesh& edge : edges) {
        // A wall must pass both the test of its outward normal and that of its bounds; without a
        // camera every wall is drawn.
        if (cull && (!cull->CullTestPlane(edge.CullNormal) || !cull->CullTestBounds(edge.CullBounds))) continue;
        Graphics::DrawMesh(edge.DisplayMesh, Matrix4x4(1), texc->EdgeMaterial, layer);
    }
}

}  // namespace florimo
