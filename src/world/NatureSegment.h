#pragma once
// One square segment of the map: its ground mesh and collider, the border walls of segments on the
// map's edge, its water object, and the trees and ground plants standing on it (its tree half and
// plant half, given by the segment template and implemented by the vegetation code). It draws all of
// that itself every frame, on its own object's layer.
//
// Created and numbered by NatureController, which calls Init once right after instantiating it;
// Start (first frame) creates the water object; Update draws; FixedUpdate refreshes the collider.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "src/world/WorldVegetation.h"

namespace engine {
class Material;
class MaterialPropertyBlock;
class Mesh;
class MeshCollider;
}  // namespace engine

namespace florimo {

class DeviceLockFilter;
class NatureController;
class NatureObjectInstance;
class SegmentWater;
class TextureController;

// One border wall strip along a map side: 0 at z = 0, 1 at x = 0, 2 at z = Size, 3 at x = Size.
class EdgeMesh {
public:
    EdgeMesh(int segmentId, int side);

    // Rewrites the strip after the ground changed.
    void Update(int segmentId);
    void UpdateBounds();

    int Side = 0;
    std::vector<engine::Vector3> Vertices;
    std::vector<engine::Vector2> Uv;
    std::shared_ptr<engine::Mesh> DisplayMesh;
    engine::Vector3 CullNormal{0};  // outward normal of the side
    engine::Bounds CullBounds;

    // Outward normal of a map side.
    [[nodiscard]] static engine::Vector3 SideNormal(int side);
};

class NatureSegment final : public engine::Component {
public:
    // --- Settings (scene values) ---
    int TextureSegments = 16;
    std::shared_ptr<engine::Material> ShadowMaterial;
    engine::Prefab WaterPrefab;  // an object with a SegmentWater and its renderer
    std::shared_ptr<const DeviceLockFilter> UseLODOverview;
    std::shared_ptr<const DeviceLockFilter> UseLODZoomview;
    float FrezzTreeDelayTime = 0.8f;
    float WaterLimit = 0.05f;  // water shows while the lowest ground lies below this height

    // --- Creation ---
    void Init(int segmentNumber, int x, int y, int segments, NatureController& natureController);

    // --- Ground ---
    // Rebuilds ground, walls and water borders after a ground change, then moves what stands on it.
    void UpdateGroundMesh();

    // --- The halves that stand on the ground (set by the segment template before Init) ---
    void SetTreeHalf(std::unique_ptr<ISegmentTrees> half) { trees = std::move(half); }
    void SetSubFoilageHalf(std::unique_ptr<ISegmentSubFoilage> half) { subFoilage = std::move(half); }
    // Null when the segment has none.
    [[nodiscard]] ISegmentTrees* TreeHalf() const { return trees.get(); }
    [[nodiscard]] ISegmentSubFoilage* SubFoilageHalf() const { return subFoilage.get(); }

    // --- Trees ---
    void FrezzTrees();
    void UnfrezzTrees();
    [[nodiscard]] bool TreesStillFadeing() const { return trees && trees->TreesStillFadeing(); }
    // A tree joins or leaves the segment (through the world controller and the tree's destruction).
    void AddTree(TreeObjectInstance* tree);
    void RemoveTree(TreeObjectInstance* tree);
    // Something standing here changed its look: trees are drawn one by one for a while.
    void ObjectUpdated(NatureObjectInstance* /*object*/) { UnfrezzTrees(); }
    // The trees standing here (empty without a tree half).
    [[nodiscard]] const std::vector<TreeObjectInstance*>& Trees() const;

    // --- Ground plants ---
    void AddSubFoilage(SubFoilageInstance* plant);
    void RemoveSubFoilage(SubFoilageInstance* plant);
    void FrezzSubFoilage(SubFoilageInstance* plant);
    void UnfrezzSubFoilage(SubFoilageInstance* plant);
    void FefrezzSubFoilage();
    void RenderSubFoilage(SubFoilageInstance* plant);

    // --- Queries ---
    [[nodiscard]] int SegmentId() const { return segmentId; }
    [[nodiscard]] float MinY() const { return minY; }
    [[nodiscard]] float MaxY() const { return maxY; }
    [[nodiscard]] const engine::Bounds& GroundBounds() const { return groundBounds; }
    [[nodiscard]] const std::shared_ptr<engine::Mesh>& GroundMesh() const { return groundMesh; }
    [[nodiscard]] const std::shared_ptr<engine::Material>& ActiveGroundMaterial() const { return activeGroundMaterial; }
    [[nodiscard]] const std::vector<EdgeMesh>& Edges() const { return edges; }
    [[nodiscard]] int PushX() const { return push_x; }
    [[nodiscard]] int PushZ() const { return push_z; }
    [[nodiscard]] SegmentWater* WaterObject() const { return waterObject; }
    [[nodiscard]] bool WaterOn() const;
    [[nodiscard]] bool ColliderDirty() const { return updateColliderDirty; }
    [[nodiscard]] int Layer() const { return layer; }

    // Which ground material a segment reaching from minGround to maxGround uses.
    [[nodiscard]] static std::shared_ptr<engine::Material> ChooseGroundMaterial(const TextureController& texc,
                                                                               float minGround, float maxGround,
                                                                               float waterLevel, float beachOffset,
                                                                               float mountainLevel);

    // The water check: on below the limit, off above it, unchanged at equality.
    [[nodiscard]] static bool WaterShouldShow(bool on, float lowestGround, float waterLimit);
    [[nodiscard]] bool FrozenTrees() const { return frozenTrees; }

    // Raised after the ground changed and the segment's objects stand at the new height.
    engine::Event<> SegementUpdate;

    // --- Lifecycle ---
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void ChooseGroundMaterial();
    void CheckWater();
    void MoveObjectsToGround();
    void DrawOverView();
    void DrawZoomView();
    void DrawEdges();

    int segmentId = 0;
    std::vector<engine::Vector3> vertices, normals;
    std::shared_ptr<engine::Mesh> groundMesh;
    engine::Bounds groundBounds;
    float minY = 0, maxY = 0;
    std::shared_ptr<engine::Material> activeGroundMaterial;

    std::vector<EdgeMesh> edges;
    int push_x = 0, push_z = 0;
    SegmentWater* waterObject = nullptr;

    engine::MeshCollider* meshCollider = nullptr;
    bool updateColliderDirty = false;
    float updateColliderTimer = 0;
    float delay = 0;

    bool frozenTrees = false;
    float frezzTreesTimer = 0;
    std::unique_ptr<ISegmentTrees> trees;
    std::unique_ptr<ISegmentSubFoilage> subFoilage;

    int layer = 0;
    engine::Ref<NatureController> nc;
    engine::Ref<TextureController> texc;
};

}  // namespace florimo
