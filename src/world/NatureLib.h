#pragma once
// The binding to the native terrain library (naturelib.h): its records, the collision kind bits,
// the report callbacks, and the static NatureLib operations the game calls. Every operation
// forwards to the native entry of the same name with a leading underscore; what the binding adds
// is said at the operation. Main thread only: the library calls back synchronously from inside
// the call that caused the report.
//
// --- Contents ---
//   Records: MapConfig, MapInfo, CollisionConfig, CollisionMask, callback types
//   NatureLib: map lifecycle, sculpting, ground queries, collision records, segment meshes, utilities
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "naturelib.h"

namespace engine {
class Mesh;
}

namespace florimo {

// --- Records ---

// The map's creation record: 18 four-byte fields, passed as is to the library.
struct MapConfig {
    int32_t segments = 10;
    int32_t subSegments = 2;
    int32_t waterLayers = 4;
    float size = 100;
    float maxY = 9999;
    float minY = -9999;
    float edgeMinY = -10;
    float edgeTextureScale = 0.02f;
    float waterLevel = 0;
    float mountainLevel = 4;
    float waterDepth = 1.2f;
    float randScale = 0.01f;
    float randOctaves = 1;
    float randPersistence = 1;
    float randResolution = 1.5f;
    float randStartFactor = 2;
    float randMaxFactor = 5;
    float maxDiff = 4;
};
static_assert(sizeof(MapConfig) == 72, "MapConfig is 18 packed four-byte fields");

// Mesh sizes of the live map, derived from its MapConfig.
struct MapInfo {
    float Size = 0;
    int Segments = 0;
    int SubSegments = 0;
    float SegmentsSize = 0;           // segments per world unit (1 / segment side)
    int SegmentVertexCount = 0;       // 5 n^2
    int SegmentIndicesCount = 0;      // 12 n^2
    int SegmentWaterVertexCount = 0;  // (n + 1)^2 L
    int SegmentWaterIndicesCount = 0; // 6 n^2 L
    int SegmentEdgeVertexCount = 0;   // 2 (n + 1)
    int SegmentEdgeIndicesCount = 0;  // 6 n

    [[nodiscard]] static MapInfo From(const MapConfig& config);
};

// The collision kinds a new record carries.
struct CollisionConfig {
    int32_t mask = 0;
};
static_assert(sizeof(CollisionConfig) == sizeof(NlCollisionConfig));

// Kinds of collision records, one bit each; a query matches records that share a bit with its mask.
struct CollisionMask {
    static constexpr int Tree = 1;
    static constexpr int TreeStem = 2;
    static constexpr int Animal = 4;
    static constexpr int SubFoilage = 8;
    static constexpr int SolidSubFoilage = 16;
    static constexpr int Food = 32;
    static constexpr int Nest = 64;
};

// Signatures of the native function pointers the library stores.
using DebugLogCallback = void (*)(const char* message);
using DebugDrawCallback = void (*)(float x, float y, float z, float nx, float ny, float nz, float duration,
                                   int32_t color);
using UpdateCallback = void (*)(int32_t length, float gridMinZ, float gridMaxZ);

// --- NatureLib ---

// What a collecting query found: how many records matched, and the handles of those that fit into
// the caller's buffer (a view into it).
struct CollisionHits {
    int count = 0;
    std::span<const NlHandle> handles;
};
class NatureLib {
public:
    NatureLib() = delete; // static only

    static constexpr const char* pluginName = "NatureLib";
    static constexpr int CollisionRegisterSize = 1024;  // the usual buffer of a collecting query

    // The MapInfo of the live map; empty while there is none.
    static inline std::optional<MapInfo> CurrentMapInfo;
    // Raised from inside ToolRaise with (number of changed segments, lowest, highest ground height).
    static inline engine::Event<int, float, float> OnSegmentsUpdated;

    // Hands the library the binding's callbacks. Runs at static initialisation; idempotent.
    static void Init();

    // --- Map lifecycle ---
    // On success CurrentMapInfo describes the new map; on refusal it is left as it was.
    static bool CreateMap(const MapConfig& config);
    // On success CurrentMapInfo becomes empty; false when there was no map.
    static bool DestroyCurrentMap();
    // Seed of the next map's relief (extension of the library).
    static void SetSeed(uint32_t seed);

    // --- Sculpting ---
    static void ToolRaise(float x, float y, float radiance, float strength, float smoothStrength, float resistance);
    static void ToolRaise(const engine::Vector2& pos, float radiance, float strength, float smoothStrength,
                          float resistance);
    // Copies the segment numbers of the latest update report into `array`; returns how many it wrote.
    static int GetSegmentRegister(std::span<int> array);

    // --- Ground queries (map points (x, z); off-map points are clamped onto the map) ---
    [[nodiscard]] static float GetDepth(float x, float y);
    [[nodiscard]] static float GetDepth(const engine::Vector2& pos);
    [[nodiscard]] static engine::Vector3 GetNormal(float x, float y);
    static void GetNormal(float x, float y, engine::Vector3& normal);
    static float GetDepthAndNormal(float x, float y, engine::Vector3& normal);
    // outAngle: pitch in degrees fitting the slope along heading ry, positive nose down.
    static void GetDepthAndAngle(float x, float y, float length, float height, float rx, float ry, float& outY,
                                 float& outAngle);
    static void GetDepthAndAngleForward(float x, float y, float distance, float ry, float& outY, float& outAngle);
    static void GetDepthAndNormal2(float x, float y, float length, float height, float rx, float ry, float& outY,
                                   engine::Vector3& outNormal);
    // First ground contact of the ray, or (0, 0, 0) when it meets none.
    [[nodiscard]] static engine::Vector3 GetPointByRay(const engine::Ray& ray, float precision, int maxIterations);
    [[nodiscard]] static engine::Vector3 GetPointByRay(const engine::Vector3& origin, const engine::Vector3& direction,
                                                       float precision, int maxIterations);
    static void GetGroundStatistics(float x, float y, float Radius, int& water, int& mid, int& mountain);
    static void GetGroundStatistics(const engine::Vector2& pos, float Radius, int& water, int& mid, int& mountain);

    // --- Collision records (circles on the map plane; touching circles do not overlap) ---
    // Creates a record, writes its handle and returns the number of the segment containing (x, y);
    // -1 and a zero handle when nothing could be placed.
    static int PlaceCollision(float x, float y, float r, NlHandle& outHandle, const CollisionConfig& config);
    static int PlaceCollision(const engine::Vector2& pos, float r, NlHandle& outHandle, const CollisionConfig& config);
    static int MoveCollision(float x, float y, float r, NlHandle handle);
    static int MoveCollision(const engine::Vector2& pos, float r, NlHandle handle);
    // 1 when removed; 0 for an unknown handle, or quietly when there is no map (all records went with it).
    static int RemoveCollision(NlHandle handle);
    [[nodiscard]] static bool TestCollision(float x, float y, float r);
    [[nodiscard]] static bool TestCollision(const engine::Vector2& pos, float r);
    [[nodiscard]] static bool TestCollisionMasked(float x, float y, float r, int mask);
    [[nodiscard]] static bool TestCollisionMasked(const engine::Vector2& pos, float r, int mask);
    // Counting queries: the count of matching records.
    static int TestAllCollisions(float x, float y, float r);
    static int TestAllCollisions(const engine::Vector2& pos, float r);
    static int TestAllCollisionsMasked(float x, float y, float r, int mask);
    static int TestAllCollisionsMasked(const engine::Vector2& pos, float r, int mask);
    [[nodiscard]] static bool RaycastMasked(float sx, float sy, float ex, float ey, float r, int mask);
    [[nodiscard]] static bool RaycastMaskedIgnore(float sx, float sy, float ex, float ey, float r, int mask,
                                                  NlHandle ignore);
    static int RaycastAllMasked(float sx, float sy, float ex, float ey, float r, int mask);
    // Collecting queries: the same, and the handles of the matching records written into the caller's
    // buffer (as many as it holds). Each call owns its buffer, so a query made while the results of
    // another are being walked leaves those alone.
    static CollisionHits TestAllCollisions(float x, float y, float r, std::span<NlHandle> out);
    static CollisionHits TestAllCollisionsMasked(float x, float y, float r, int mask, std::span<NlHandle> out);
    static CollisionHits TestAllCollisionsMasked(const engine::Vector2& pos, float r, int mask,
                                                 std::span<NlHandle> out);
    static CollisionHits RaycastAllMasked(float sx, float sy, float ex, float ey, float r, int mask,
                                          std::span<NlHandle> out);

    // --- Segment meshes (need a current map; without one they warn and give an empty mesh) ---
    // Ground of a segment, named "SegmentMesh_<id>", frequently updated. `vertices` and `normals`
    // are the arrays to keep for UpdateSegmentGroundMesh.
    static std::shared_ptr<engine::Mesh> InitSegmentGroundMesh(int segmentId, std::vector<engine::Vector3>& vertices,
                                                               std::vector<engine::Vector3>& normals, int textureSegments,
                                                               float& minY, float& maxY);
    // Rewrites the kept arrays in place, assigns them to the mesh and refreshes its bounds.
    static void UpdateSegmentGroundMesh(int segmentId, engine::Mesh& mesh, std::vector<engine::Vector3>& vertices,
                                        std::vector<engine::Vector3>& normals, float& minY, float& maxY);
    // Border wall strip of a segment on map side `side` (0 z = 0, 1 x = 0, 2 z = Size, 3 x = Size).
    static std::shared_ptr<engine::Mesh> InitSegmentEdgeMesh(int segmentId, std::vector<engine::Vector3>& vertices,
                                                             std::vector<engine::Vector2>& uv, int side);
    static void UpdateSegmentEdgeMesh(int segmentId, engine::Mesh& mesh, std::vector<engine::Vector3>& vertices,
                                      std::vector<engine::Vector2>& uv, int side);
    // Water surface of a segment, named "WaterMesh_<id>"; never updated, so no arrays are kept.
    static std::shared_ptr<engine::Mesh> InitSegmentWaterMesh(int segmentId, int edge_x, int edge_z);
    static std::shared_ptr<engine::Mesh> InitSegmentWaterEdgeMesh(int segmentId, std::vector<engine::Vector3>& vertices,
                                                                  int side);
    static void UpdateSegmentWaterEdgeMesh(int segmentId, engine::Mesh& mesh, std::vector<engine::Vector3>& vertices,
                                           int side);

    // --- Utilities ---
    // Reorders each triangle sub-mesh of `mesh` for a vertex cache of lruCacheSize entries.
    static void Forsyth(engine::Mesh& mesh, int lruCacheSize);
    // The current SegmentVertexCount, 0 without a map.
    [[nodiscard]] static int GetSegmentVertexCount();
    [[nodiscard]] static engine::Color GetDebugColor(int color);

    // The native callbacks, public so tests can drive them directly.
    static void OnDebugLog(const char* message);
    static void OnDebugWarning(const char* message);
    static void OnDebugError(const char* message);
    static void OnDebugDrawLine(float x, float y, float z, float nx, float ny, float nz, float duration, int32_t color);
    static void OnDebugDrawRay(float x, float y, float z, float nx, float ny, float nz, float duration, int32_t color);
    static void OnUpdate(int32_t length, float gridMinY, float gridMaxY);

private:
    static inline int lastUpdateLength = 0; // length of the latest update report
};

// A collecting query's usual buffer, on the caller's stack.
using CollisionBuffer = std::array<NlHandle, NatureLib::CollisionRegisterSize>;

}  // namespace florimo
