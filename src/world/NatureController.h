#pragma once
// The world: map settings, the native map, the grid of segments kept in step with the ground, the
// view mode, and the position operations that keep placed things on the map.
//
// Lifecycle: Awake creates the native map and every segment (so settings must be set before it
// runs: build the object inside a scene or prefab build); Start applies the view mode; LateUpdate
// draws the overview's ground and water that the segments handed in during Update; OnDestroy releases the
// native map. One live instance, NatureController::Instance().
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/render/MeshBatch.h"
#include "src/foundation/SingleBehaviour.h"

namespace florimo {

class CullableCamera;
class DeviceLockFilter;
class NatureSegment;
class SubFoilageInstance;
class TreeObjectInstance;

enum class NatureViewMode { OverView = 0, ZoomView = 1 };

// Whoever owns the two view cameras: the culling component of each and how to make one the main
// camera, implemented by a component. The camera controller takes this role; until it exists a provisional camera does.
class IViewCameras {
public:
    virtual ~IViewCameras() = default;
    [[nodiscard]] virtual CullableCamera* ViewCullingCamera(NatureViewMode mode) = 0;
    virtual void MakeMainCamera(NatureViewMode mode) = 0;
};

class NatureController final : public SingleBehaviour<NatureController> {
public:
    // --- Settings (scene values) ---
    float Size = 100;
    int Segments = 10;
    int SubSegments = 2;
    float MaxY = 9999;
    float MinY = -9999;
    float MaxDiff = 4;
    float EdgeMinY = -10;
    float WaterLevel = 0;
    float MountainLevel = 6;
    float RandomScale = 0.01f;
    float RandomOctaves = 1;
    float RandomPersistence = 1;
    float RandomResolution = 1.5f;
    float RandomStartFactor = 2;
    float RandomMaxFactor = 5;
    engine::Prefab NatureSegmentPrefab;  // one object with a NatureSegment
    std::shared_ptr<const DeviceLockFilter> HighResWater;
    int HighWaterLayers = 4;
    int LowWaterLayers = 2;
    int WaterLayers = 0;  // chosen at creation
    float WaterDepth = 1.2f;
    std::shared_ptr<const DeviceLockFilter> HighResZoomViewQualitySettings;
    std::shared_ptr<const DeviceLockFilter> AntialiasingFilter;
    float BeachOffset = 0.4f;

    // --- State ---
    NatureViewMode ViewMode = NatureViewMode::OverView;  // the scene's value is applied on the first frame
    engine::Ref<CullableCamera> CullingCamera;  // the current view's; empty until a view camera exists or once it goes
    engine::Plane WaterPlane;
    int GroundVersion = 0;  // +1 on every ground change report
    int TreeVersion = 0;    // +1 whenever a tree joins or leaves a segment

    // The view cameras' owner (a component); not owned. Empty: view switches change no camera.
    engine::Ref<IViewCameras> ViewCameras;
    // Raised by SetViewMode after the cameras changed: the animals show the view's models.
    engine::Event<NatureViewMode> OnViewModeChanged;

    // --- Lifecycle ---
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // --- View ---
    void SetViewMode(NatureViewMode mode, bool force);

    // --- Ground changes ---
    // The native library's report that `length` segments changed (their numbers in the segment
    // register); rebuilds them in register order.
    void OnSegmentsUpdated(int length, float gridMinY, float gridMaxY);
    void InvalidateTreeVersion() { ++TreeVersion; }

    // --- What stands on the segments ---
    // Counts a tree change and hands the tree to the segment; a number off the grid is logged.
    void AddTreeToSegment(int segmentId, TreeObjectInstance* tree);
    // Hands the ground plant to the segment (no version change).
    void AddSubFoilageToSegment(int segmentId, SubFoilageInstance* plant);
    void ForceFrezzAllSegments();
    void ForceUpdateAllSegments();

    // --- Segments ---
    // Segment number of a map position (x, z), unclamped: callers pass positions on the map.
    [[nodiscard]] int GetSegementID(const engine::Vector2& pos) const;
    // Null for a number off the grid.
    [[nodiscard]] NatureSegment* GetSegement(int segementId) const;
    [[nodiscard]] NatureSegment* GetSegement(float x, float y) const;
    // Every segment, indexed by number.
    [[nodiscard]] std::span<NatureSegment* const> SegmentControllers() const { return segmentControllers; }
    // Side length of one segment, world units.
    [[nodiscard]] float SegmentSize() const { return segments_size; }

    // The overview's ground and water: each segment hands its ground mesh and water sheet in while it
    // draws, and the world draws one mesh per material (the whole map is in view there, so culling
    // segment by segment saves nothing, while each draw costs the device's driver).
    [[nodiscard]] engine::MeshBatch& OverviewBatch() { return overviewBatch; }

    // --- Positions ---
    [[nodiscard]] engine::Vector3 PosSafe(const engine::Vector3& pos, float padding) const;
    [[nodiscard]] engine::Vector2 PosSafe2D(const engine::Vector2& pos, float padding) const;
    // A position in the border band of width padding moved back inside with a random scatter.
    [[nodiscard]] engine::Vector2 PosSafe2DWithScatter(const engine::Vector2& pos, float padding) const;
    [[nodiscard]] bool IsSafePos(const engine::Vector2& pos, float padding) const;
    [[nodiscard]] bool IsSafePos3D(const engine::Vector3& pos, float padding) const;
    // The border point nearest by the dominant axis from the map centre (ties go to the z sides).
    [[nodiscard]] engine::Vector3 GetClosesEdge(const engine::Vector3& pos) const;
    // The inward unit normal of that border side.
    [[nodiscard]] engine::Vector3 GetClosestEdgeNormal(const engine::Vector3& pos) const;
    // The first object of `mask` within radius of the clamped position, as (x, 0, z); (0, 0, 0) when none.
    [[nodiscard]] engine::Vector3 GetPositionOfObjectInRadius(const engine::Vector3& position, float radius, int mask) const;

private:
    void CreateMap();
    void CreateSegments();
    void ApplyQuality(NatureViewMode mode);

    std::vector<NatureSegment*> segmentControllers;
    std::vector<int> segmentTempRegister;
    engine::Transform* trans = nullptr;
    float size_2 = 50;
    float segments_size = 10;
    engine::Subscription updateSubscription;
    engine::MeshBatch overviewBatch{"Overview"};
    bool mapCreated = false;
};

}  // namespace florimo
