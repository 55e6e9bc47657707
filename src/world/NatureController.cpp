/*
 * Builds the native map and the grid of segments over it, then keeps the two in step while the
 * world runs. Awake derives the sizes, creates the map and the segments, and subscribes to the
 * library's change report; after that each report is turned into segment numbers whose ground
 * meshes are rebuilt. Segments are numbered row by row, and the creation loop and the lookup by
 * position must keep to the same formula. The position helpers treat the map as a square from 0 to
 * Size on x and z.
 */
#include "src/world/NatureController.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Material.h"
#include "src/device/DeviceLockFilter.h"
#include "src/device/LogHandler.h"
#include "src/world/CollisionRefObject.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"
#include "src/world/TextureController.h"
#include "src/world/WorldVegetation.h"

namespace florimo {
using namespace engine;

// --- Lifecycle ---

void NatureController::Awake() {
    trans = &transform();
    size_2 = Size * 0.5f;
    // A setting of zero segments counts as one here, which avoids a division by zero. The defaults
    // give 100 / 10 = 10 units a side.
    segments_size = Size / static_cast<float>(std::max(1, Segments));

    LogHandler::Init();
    TextureController* texc = GetComponent<TextureController>();
    if (!texc) texc = &gameObject().AddComponent<TextureController>();
    texc->Init(*this);
    Shader::SetGlobalFloat("_WorldSize", Size);

    // The map comes first: as long as none exists, NatureLib answers requests for segment meshes
    // with empty ones.
    CreateMap();
    CreateSegments();

    const Vector3 own = trans->Position();
    WaterPlane = Plane(Vec::Up, Vector3(own.x, WaterLevel, own.z));
    // Subscribed last, so a report raised while the map and the grid are still being built does
    // not reach this handler.
    updateSubscription = NatureLib::OnSegmentsUpdated.Subscribe(
        *this, [this](int length, float gridMinY, float gridMaxY) { OnSegmentsUpdated(length, gridMinY, gridMaxY); });
}

void NatureController::CreateMap() {
    // Settled before the config is filled, because the size of the water meshes is derived from
    // the layer count.
    WaterLayers = Passes(HighResWater.get()) ? HighWaterLayers : LowWaterLayers;
    MapConfig config{};
    config.segments = Segments;
    config.subSegments = SubSegments;
    config.waterLayers = WaterLayers;
    config.size = Size;
    config.maxY = MaxY;
    config.minY = MinY;
    config.edgeMinY = EdgeMinY;
    // Shrinks as the map grows: a Size of 100 gives 0.02.
    config.edgeTextureScale = 2.0f / Size;
    config.waterLevel = WaterLevel;
    config.mountainLevel = MountainLevel;
    config.waterDepth = WaterDepth;
    config.randScale = RandomScale;
    config.randOctaves = RandomOctaves;
    config.randPersistence = RandomPersistence;
    config.randResolution = RandomResolution;
    config.randStartFactor = RandomStartFactor;
    config.randMaxFactor = RandomMaxFactor;
    config.maxDiff = MaxDiff;
    if (!NatureLib::CreateMap(config)) {
        // A map left over from an earlier world refuses the new one.
        NatureLib::DestroyCurrentMap();
        (void)NatureLib::CreateMap(config);
    }
    mapCreated = true;
}

void NatureController::CreateSegments() {
    const int count = Segments * Segments;
    segmentControllers.assign(static_cast<size_t>(count), nullptr);
    // One slot per segment, so a report naming the whole grid fits: 10 * 10 makes 100 entries.
    segmentTempRegister.assign(static_cast<size_t>(count), 0);
    Scene& scene = gameObject().scene();
    for (int y = 0; y < Segments; ++y) {
        for (int x = 0; x < Segments; ++x) {
            // With 10 segments a side, x = 3 and y = 2 give number 23, the same number
            // GetSegementID finds for a position on that segment.
            const int number = y * Segments + x;
            GameObject& go = scene.Instantiate(NatureSegmentPrefab, Vec::Zero, Quat::Identity, trans);
            go.SetName("Segment_" + std::to_string(number));
            NatureSegment* segment = go.GetComponent<NatureSegment>();
            if (!segment) {
                Log::Error("NatureController: the segment template has no NatureSegment; adding one");
                segment = &go.AddComponent<NatureSegment>();
            }
            segment->Init(number, x, y, Segments, *this);
            segmentControllers[static_cast<size_t>(number)] = segment;
        }
    }
}

void NatureController::Start() {
    if (IWorldVegetation* vegetation = IWorldVegetation::Current) vegetation->GenerateVegetation();
    // The mode passed is the current one, so without force SetViewMode would return at once and
    // the scene's view would never be applied.
    SetViewMode(ViewMode, true);
}

void NatureController::LateUpdate() { overviewBatch.Flush(); }

void NatureController::OnDestroy() {
    // Ended before the map goes, so a report during the release cannot call into this object.
    updateSubscription.Reset();
    // The flag makes the release happen once; a repeated call leaves a map created in the meantime
    // alone.
    if (mapCreated) NatureLib::DestroyCurrentMap();
    mapCreated = false;
}

// --- View ---

void NatureController::SetViewMode(NatureViewMode mode, bool force) {
    if (mode == ViewMode && !force) return;
    // Stored before the cameras and listeners are told, so a listener that asks for the same mode
    // again without force returns at the check above instead of recursing.
    ViewMode = mode;
    if (ViewCameras) {
        CullingCamera = ViewCameras->ViewCullingCamera(mode);
        ViewCameras->MakeMainCamera(mode);
    }
    // The animal controller shows the view's animal models; the ground-plant controller's food
    // follows here once it exists.
    OnViewModeChanged.Invoke(mode);
    ApplyQuality(mode);
    ForceFrezzAllSegments();
}

void NatureController::ApplyQuality(NatureViewMode mode) {
    // The overview asks for level 0; the zoom view asks for level 2 where its device filter passes
    // and for level 1 elsewhere.
    int level = 0;
    if (mode == NatureViewMode::ZoomView) level = Passes(HighResZoomViewQualitySettings.get()) ? 2 : 1;
    // The level's own anti-aliasing (none in the overview), or four samples where the filter passes;
    // the quality owner grants neither above the player's --quality.
    QualitySettings::RequestQuality(level, Passes(AntialiasingFilter.get()) ? 4 : -1);
}

// --- Ground changes ---

void NatureController::OnSegmentsUpdated(int length, float /*gridMinY*/, float /*gridMaxY*/) {
    // Raised ahead of the length check, so a report of zero segments still counts as a ground
    // change.
    ++GroundVersion;
    if (length <= 0) return;
    // The report carries only a count, so the numbers are fetched separately. The limit below
    // keeps a count larger than the register from reading past its end.
    NatureLib::GetSegmentRegister(segmentTempRegister);
    const int n = std::min(length, static_cast<int>(segmentTempRegister.size()));
    for (int i = 0; i < n; ++i)
        if (NatureSegment* s = GetSegement(segmentTempRegister[static_cast<size_t>(i)])) s->UpdateGroundMesh();
}

// --- What stands on the segments ---

void NatureController::AddTreeToSegment(int segmentId, TreeObjectInstance* tree) {
    InvalidateTreeVersion();
    if (NatureSegment* s = GetSegement(segmentId)) s->AddTree(tree);
    else Log::Error("NatureController: no segment " + std::to_string(segmentId) + " for a tree");
}

void NatureController::AddSubFoilageToSegment(int segmentId, SubFoilageInstance* plant) {
    if (NatureSegment* s = GetSegement(segmentId)) s->AddSubFoilage(plant);
    else Log::Error("NatureController: no segment " + std::to_string(segmentId) + " for a ground plant");
}

void NatureController::ForceFrezzAllSegments() {
    for (NatureSegment* s : segmentControllers) {
        s->FrezzTrees();
        s->FefrezzSubFoilage();
    }
}

void NatureController::ForceUpdateAllSegments() {
    for (NatureSegment* s : segmentControllers) s->UpdateGroundMesh();
}

// --- Segments ---

int NatureController::GetSegementID(const Vector2& pos) const {
    // Rounding down instead of truncating puts a position just left of the map in column -1, not
    // 0. With segments of 10 units, (34, 27) gives column 3, row 2 and number 23. An x equal to
    // Size gives column 10, which is numbered like the first segment of the next row, so clamp
    // positions first.
    const int column = static_cast<int>(std::floor(pos.x / segments_size));
    const int row = static_cast<int>(std::floor(pos.y / segments_size));
    return row * Segments + column;
}

NatureSegment* NatureController::GetSegement(int segementId) const {
    if (segementId < 0 || segementId >= static_cast<int>(segmentControllers.size())) return nullptr;
    return segmentControllers[static_cast<size_t>(segementId)];
}

NatureSegment* NatureController::GetSegement(float x, float y) const { return GetSegement(GetSegementID({x, y})); }

// --- Positions ---

Vector3 NatureController::PosSafe(const Vector3& pos, float padding) const {
    // Height passes through unchanged. With Size 100 and padding 5, x = 103 becomes 95. Padding
    // must not exceed half of Size, or the lower bound passes the upper one.
    return {Mathf::Clamp(pos.x, padding, Size - padding), pos.y, Mathf::Clamp(pos.z, padding, Size - padding)};
}

Vector2 NatureController::PosSafe2D(const Vector2& pos, float padding) const {
    return {Mathf::Clamp(pos.x, padding, Size - padding), Mathf::Clamp(pos.y, padding, Size - padding)};
}

Vector2 NatureController::PosSafe2DWithScatter(const Vector2& pos, float padding) const {
    Vector2 p = pos;
    // With padding 5, an x of 2 lands between 5 and 15, where PosSafe2D would put it exactly on 5.
    if (p.x < padding)
        p.x = padding + Random::Range(0.0f, 2 * padding);
    else if (p.x > Size - padding)
        p.x = Size - padding - Random::Range(padding, 2 * padding);
    // Handled apart from x, so a position in a corner is scattered on both axes. With Size 100 and
    // padding 5, a y of 98 lands between 85 and 95.
    if (p.y < padding)
        p.y = padding + Random::Range(0.0f, 2 * padding);
    else if (p.y > Size - padding)
        p.y = Size - padding - Random::Range(0.0f, 2 * padding);
    return p;
}

bool NatureController::IsSafePos(const Vector2& pos, float padding) const {
    // The limits are inclusive, so a position clamped by PosSafe2D with the same padding passes.
    return pos.x >= padding && pos.x <= Size - padding && pos.y >= padding && pos.y <= Size - padding;
}

bool NatureController::IsSafePos3D(const Vector3& pos, float padding) const { return IsSafePos({pos.x, pos.z}, padding); }

Vector3 NatureController::GetClosesEdge(const Vector3& pos) const {
    // Only the axis farther from the centre is moved. On a map of 100, (70, 40) has dx = 20 and dz
    // = -10, so x becomes 100 and z stays 40.
    const float dx = pos.x - size_2, dz = pos.z - size_2;
    Vector3 p = pos;
    if (std::fabs(dx) > std::fabs(dz))
        p.x = dx > 0 ? Size : 0;
    else
        p.z = dz > 0 ? Size : 0;
    return p;
}

Vector3 NatureController::GetClosestEdgeNormal(const Vector3& pos) const {
    const float dx = pos.x - size_2, dz = pos.z - size_2;
    // Must compare the axes exactly as GetClosesEdge does, or point and normal could belong to
    // different sides.
    if (std::fabs(dx) > std::fabs(dz)) return dx > 0 ? Vec::Left : Vec::Right;
    return dz > 0 ? Vec::Back : Vec::Forward;
}

Vector3 NatureController::GetPositionOfObjectInRadius(const Vector3& position, float radius, int mask) const {
    // Clamping by the radius keeps the whole search circle on the map.
    const Vector2 p = PosSafe2D({position.x, position.z}, radius);
    CollisionBuffer found;
    // Distances are not compared: the result is the first hit with a registered owner in the
    // library's order, which need not be the nearest.
    for (NlHandle h : NatureLib::TestAllCollisionsMasked(p, radius, mask, found).handles)
        if (const CollisionRefObject* owner = CollisionRefObject::GetByPtr(h))
            return {owner->CollisionPosition.x, 0, owner->CollisionPosition.y};
    return Vec::Zero;
}

}  // namespace florimo
