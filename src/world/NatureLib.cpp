/*
 * Forwards the game's calls to the native library and turns its raw results into engine types.
 * Vector arrays are handed over by pointer cast, which the layout checks below permit, while
 * single vectors are copied. CurrentMapInfo, set by CreateMap and cleared by DestroyCurrentMap,
 * holds the array sizes the library writes, so the mesh functions consult it before passing out
 * memory. Two results wait inside the library until they are fetched: the handles of the latest
 * collision query, and the numbers of the changed segments, whose count OnUpdate remembers.
 */
#include "src/world/NatureLib.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Mesh.h"

namespace florimo {

using engine::Vector2;
using engine::Vector3;

// The engine's vectors are passed to the library as its tightly packed float records.
static_assert(sizeof(Vector3) == sizeof(NlVec3) && alignof(Vector3) == alignof(NlVec3));
static_assert(sizeof(Vector2) == sizeof(NlVec2) && alignof(Vector2) == alignof(NlVec2));
// CreateMap copies the config byte for byte, so both structs need the same fields in the same
// order. These checks catch a changed size or a shift of the two named fields; two other fields of
// equal size that trade places would still compile, so change both structs together.
static_assert(offsetof(MapConfig, waterLevel) == offsetof(NlMapConfig, waterLevel));
static_assert(offsetof(MapConfig, maxDiff) == offsetof(NlMapConfig, maxDiff));
static_assert(sizeof(MapConfig) == sizeof(NlMapConfig));

namespace {

// The pointer holds only until the vector is resized, so arrays are brought to size before the
// conversion.
NlVec3* Native(std::vector<Vector3>& v) { return reinterpret_cast<NlVec3*>(v.data()); }
NlVec2* Native(std::vector<Vector2>& v) { return reinterpret_cast<NlVec2*>(v.data()); }

// The library writes exactly the MapInfo sizes: kept arrays of another size (a caller's mistake,
// or a map re-created with other sizes) are brought to size first.
template <class T>
void Fit(std::vector<T>& v, int count, const char* what) {
    // Arrays that already fit return here, so a regular mesh update neither logs nor allocates in
    // this step.
    if (v.size() == static_cast<size_t>(count)) return;
    engine::Log::Warning(std::string("NatureLib: ") + what + " has " + std::to_string(v.size()) +
                         " entries, the map needs " + std::to_string(count));
    v.resize(static_cast<size_t>(count));
}

// The pointer leads into CurrentMapInfo itself: use it within the call and do not keep it, since
// destroying the map ends its life.
const MapInfo* InfoOrWarn(const char* operation) {
    if (NatureLib::CurrentMapInfo) return &*NatureLib::CurrentMapInfo;
    engine::Log::Warning(std::string("NatureLib.") + operation + ": there is no current map");
    return nullptr;
}

// A null uv leaves the mesh without texture coordinates, as for the water sheet. The dynamic flag
// is passed for the meshes that an update function rewrites later: ground, edge and water edge.
std::shared_ptr<engine::Mesh> BuildMesh(std::string name, const std::vector<Vector3>& vertices,
                                        const std::vector<Vector2>* uv, const std::vector<Vector3>& normals,
                                        const std::vector<int>& indices, bool dynamic) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    if (dynamic) mesh->MarkDynamic();
    mesh->SetVertices(vertices);
    if (uv) mesh->SetUv(*uv);
    mesh->SetNormals(normals);
    mesh->SetTriangles(std::span<const int>(indices), 0, true);
    return mesh;
}

// Installs the callbacks during static initialisation. The order relative to static objects of
// other source files is not fixed, so CreateMap calls Init as well and whichever comes first does
// the work.
struct StaticInit {
    StaticInit() { NatureLib::Init(); }
} staticInit;

}  // namespace

// The library receives bare pointers without lengths, so these counts have to match what it writes
// exactly; a count that is too small would let it write past the end of an array.
MapInfo MapInfo::From(const MapConfig& c) {
    MapInfo m;
    const int n = c.subSegments, l = c.waterLayers;
    m.Size = c.size;
    m.Segments = c.segments;
    m.SubSegments = n;
    m.SegmentsSize = float(c.segments) / c.size;
    // Each ground cell has five vertices and four triangles. With two sub-segments a side that
    // makes 5 * 4 = 20 vertices and 12 * 4 = 48 indices.
    m.SegmentVertexCount = 5 * n * n;
    m.SegmentIndicesCount = 12 * n * n;
    // Water cells share their corner vertices within a layer: two sub-segments and four layers
    // give 3 * 3 * 4 = 36 vertices and 6 * 4 * 4 = 96 indices.
    m.SegmentWaterVertexCount = (n + 1) * (n + 1) * l;
    m.SegmentWaterIndicesCount = 6 * n * n * l;
    // An edge is a strip with two vertices at each of n + 1 steps: two sub-segments give 6
    // vertices and 12 indices.
    m.SegmentEdgeVertexCount = 2 * (n + 1);
    m.SegmentEdgeIndicesCount = 6 * n;
    return m;
}

void NatureLib::Init() {
    static bool done = false;
    if (done) return;
    done = true;
    SetDebugLogCallback(&OnDebugLog, &OnDebugWarning, &OnDebugError, &OnDebugDrawLine, &OnDebugDrawRay);
    SetCallbacks(&OnUpdate);
}

// --- Callbacks ---

void NatureLib::OnDebugLog(const char*) {}  // the library's chatter is not for the game log
// A null message is replaced by an empty one before it reaches the log; errors are treated the
// same way.
void NatureLib::OnDebugWarning(const char* message) { engine::Log::Warning(message ? message : ""); }
void NatureLib::OnDebugError(const char* message) { engine::Log::Error(message ? message : ""); }

void NatureLib::OnDebugDrawLine(float x, float y, float z, float nx, float ny, float nz, float duration,
                                int32_t color) {
    engine::Debug::DrawLine(Vector3(x, y, z), Vector3(nx, ny, nz), GetDebugColor(color), duration);
}

void NatureLib::OnDebugDrawRay(float x, float y, float z, float nx, float ny, float nz, float duration,
                               int32_t color) {
    engine::Debug::DrawRay(Vector3(x, y, z), Vector3(nx, ny, nz), GetDebugColor(color), duration);
}

void NatureLib::OnUpdate(int32_t length, float gridMinY, float gridMaxY) {
    // Stored before the subscribers run, because one that calls GetSegmentRegister gets its return
    // value from this count.
    lastUpdateLength = length;
    if (OnSegmentsUpdated.Count() > 0) OnSegmentsUpdated.Invoke(length, gridMinY, gridMaxY);
}

engine::Color NatureLib::GetDebugColor(int color) {
    // Number 5 has no case of its own and shares green with unknown numbers, so every value yields
    // a colour.
    switch (color) {
    case 0: return engine::Colors::Black;
    case 1: return engine::Colors::Blue;
    case 2: return engine::Colors::Clear;
    case 3: return engine::Color(0, 1, 1, 1);  // cyan
    case 4: return engine::Colors::Gray;
    case 6: return engine::Color(1, 0, 1, 1);  // magenta
    case 7: return engine::Colors::Red;
    case 8: return engine::Colors::White;
    case 9: return engine::Colors::Yellow;
    default: return engine::Colors::Green;
    }
}

// --- Map lifecycle ---

bool NatureLib::CreateMap(const MapConfig& config) {
    Init();
    NlMapConfig native;
    // Copying the bytes avoids reading one struct type through a pointer to another; the layout
    // checks at the top make the copy valid.
    std::memcpy(&native, &config, sizeof native);
    // On refusal nothing changes here, and CurrentMapInfo goes on describing the map that still
    // stands.
    if (!_CreateMap(&native)) return false;
    CurrentMapInfo = MapInfo::From(config);
    lastUpdateLength = 0;  // the library starts the new map with empty results
    return true;
}

bool NatureLib::DestroyCurrentMap() {
    // The sizes are dropped only once the library confirms. From then on RemoveCollision does
    // nothing and the mesh functions warn and return early.
    if (!_DestroyCurrentMap()) return false;
    CurrentMapInfo.reset();
    lastUpdateLength = 0;
    return true;
}

void NatureLib::SetSeed(uint32_t seed) { _SetSeed(seed); }

// --- Sculpting ---

void NatureLib::ToolRaise(float x, float y, float radiance, float strength, float smoothStrength, float resistance) {
    _ToolRaise(x, y, radiance, strength, smoothStrength, resistance);
}

void NatureLib::ToolRaise(const Vector2& pos, float radiance, float strength, float smoothStrength, float resistance) {
    _ToolRaise(pos.x, pos.y, radiance, strength, smoothStrength, resistance);
}

// Returns how many entries of the array belong to the latest report, limited to the array's size:
// a report of 12 segments read into 10 entries returns 10. The result is 0 when no report has come
// since the map was created.
int NatureLib::GetSegmentRegister(std::span<int> array) {
    static_assert(sizeof(int) == sizeof(int32_t));
    if (array.empty()) return 0;
    // The library takes a 32-bit length, so a larger span is cut to that range instead of wrapping
    // in the cast.
    _GetSegmentRegister(array.data(), static_cast<int32_t>(std::min<size_t>(array.size(), INT32_MAX)));
    return std::clamp(lastUpdateLength, 0, static_cast<int>(array.size()));
}

// --- Ground queries ---

float NatureLib::GetDepth(float x, float y) { return _GetDepth(x, y); }
float NatureLib::GetDepth(const Vector2& pos) { return _GetDepth(pos.x, pos.y); }

Vector3 NatureLib::GetNormal(float x, float y) {
    Vector3 n(0, 1, 0);
    GetNormal(x, y, n);
    return n;
}

void NatureLib::GetNormal(float x, float y, Vector3& normal) {
    // Preset to straight up, so the caller gets a unit normal even if the library writes nothing.
    NlVec3 n{0, 1, 0};
    _GetNormal(x, y, &n);
    normal = Vector3(n.x, n.y, n.z);
}

float NatureLib::GetDepthAndNormal(float x, float y, Vector3& normal) {
    NlVec3 n{0, 1, 0};
    const float h = _GetDepthAndNormal(x, y, &n);
    normal = Vector3(n.x, n.y, n.z);
    return h;
}

void NatureLib::GetDepthAndAngle(float x, float y, float length, float height, float rx, float ry, float& outY,
                                 float& outAngle) {
    // Both outputs go to the library as they are, without the preset that the normals get.
    _GetDepthAndAngle(x, y, length, height, rx, ry, &outY, &outAngle);
}

void NatureLib::GetDepthAndAngleForward(float x, float y, float distance, float ry, float& outY, float& outAngle) {
    _GetDepthAndAngleForward(x, y, distance, ry, &outY, &outAngle);
}

void NatureLib::GetDepthAndNormal2(float x, float y, float length, float height, float rx, float ry, float& outY,
                                   Vector3& outNormal) {
    NlVec3 n{0, 1, 0};
    _GetDepthAndNormal2(x, y, length, height, rx, ry, &outY, &n);
    outNormal = Vector3(n.x, n.y, n.z);
}

Vector3 NatureLib::GetPointByRay(const engine::Ray& ray, float precision, int maxIterations) {
    return GetPointByRay(ray.origin, ray.direction, precision, maxIterations);
}

Vector3 NatureLib::GetPointByRay(const Vector3& origin, const Vector3& direction, float precision, int maxIterations) {
    // Only a point comes back; there is no separate sign of whether the ray met the ground within
    // maxIterations.
    const NlVec3 p = _GetPointByRay(origin.x, origin.y, origin.z, direction.x, direction.y, direction.z, precision,
                                    maxIterations);
    return Vector3(p.x, p.y, p.z);
}

void NatureLib::GetGroundStatistics(float x, float y, float Radius, int& water, int& mid, int& mountain) {
    _GetGroundStatistics(x, y, Radius, &water, &mid, &mountain);
}

void NatureLib::GetGroundStatistics(const Vector2& pos, float Radius, int& water, int& mid, int& mountain) {
    _GetGroundStatistics(pos.x, pos.y, Radius, &water, &mid, &mountain);
}

// --- Collision records ---

int NatureLib::PlaceCollision(float x, float y, float r, NlHandle& outHandle, const CollisionConfig& config) {
    // Only the mask is carried over, so a field added to CollisionConfig has to be passed on here
    // too.
    const NlCollisionConfig native{config.mask};
    return _PlaceCollision(x, y, r, &outHandle, &native);
}

int NatureLib::PlaceCollision(const Vector2& pos, float r, NlHandle& outHandle, const CollisionConfig& config) {
    return PlaceCollision(pos.x, pos.y, r, outHandle, config);
}

int NatureLib::MoveCollision(float x, float y, float r, NlHandle handle) { return _MoveCollision(x, y, r, handle); }
int NatureLib::MoveCollision(const Vector2& pos, float r, NlHandle handle) {
    return _MoveCollision(pos.x, pos.y, r, handle);
}

int NatureLib::RemoveCollision(NlHandle handle) {
    // Objects that outlive the map release records that are already gone: nothing to report.
    if (!CurrentMapInfo || !handle) return 0;
    return _RemoveCollision(handle);
}

bool NatureLib::TestCollision(float x, float y, float r) { return _TestCollision(x, y, r) != 0; }
bool NatureLib::TestCollision(const Vector2& pos, float r) { return _TestCollision(pos.x, pos.y, r) != 0; }
bool NatureLib::TestCollisionMasked(float x, float y, float r, int mask) {
    return _TestCollisionMasked(x, y, r, mask) != 0;
}
bool NatureLib::TestCollisionMasked(const Vector2& pos, float r, int mask) {
    return _TestCollisionMasked(pos.x, pos.y, r, mask) != 0;
}

// The overloads without a buffer return just the number of hits. The handles stay in the library
// until the next query, so use the overloads with a span when the objects themselves are needed.
int NatureLib::TestAllCollisions(float x, float y, float r) { return _TestAllCollisions(x, y, r); }
int NatureLib::TestAllCollisions(const Vector2& pos, float r) { return TestAllCollisions(pos.x, pos.y, r); }
int NatureLib::TestAllCollisionsMasked(float x, float y, float r, int mask) {
    return _TestAllCollisionsMasked(x, y, r, mask);
}
int NatureLib::TestAllCollisionsMasked(const Vector2& pos, float r, int mask) {
    return TestAllCollisionsMasked(pos.x, pos.y, r, mask);
}

bool NatureLib::RaycastMasked(float sx, float sy, float ex, float ey, float r, int mask) {
    return _RaycastMasked(sx, sy, ex, ey, r, mask) != 0;
}
bool NatureLib::RaycastMaskedIgnore(float sx, float sy, float ex, float ey, float r, int mask, NlHandle ignore) {
    return _RaycastMaskedIgnore(sx, sy, ex, ey, r, mask, ignore) != 0;
}
int NatureLib::RaycastAllMasked(float sx, float sy, float ex, float ey, float r, int mask) {
    return _RaycastAllMasked(sx, sy, ex, ey, r, mask);
}

namespace {
// The library keeps the handles of its latest query; they are copied out before anything else can query.
CollisionHits CollectHits(int count, std::span<NlHandle> out) {
    // Without a buffer the hits are still counted, but no handles are fetched; a negative count is
    // reported as 0.
    if (count <= 0 || out.empty()) return {std::max(count, 0), {}};
    const int capacity = static_cast<int>(std::min<size_t>(out.size(), INT32_MAX));
    _GetCollisionRegister(out.data(), capacity);
    // The count is the full number of hits, while the span ends at the buffer: 40 hits with room
    // for 32 return 40 and 32 handles. A count above the span's size therefore means that some
    // were left out.
    return {count, out.first(static_cast<size_t>(std::min(count, capacity)))};
}
}  // namespace

CollisionHits NatureLib::TestAllCollisions(float x, float y, float r, std::span<NlHandle> out) {
    // The query is an argument of CollectHits, so it has finished before the register is read.
    return CollectHits(_TestAllCollisions(x, y, r), out);
}
CollisionHits NatureLib::TestAllCollisionsMasked(float x, float y, float r, int mask, std::span<NlHandle> out) {
    return CollectHits(_TestAllCollisionsMasked(x, y, r, mask), out);
}
CollisionHits NatureLib::TestAllCollisionsMasked(const Vector2& pos, float r, int mask, std::span<NlHandle> out) {
    return TestAllCollisionsMasked(pos.x, pos.y, r, mask, out);
}
CollisionHits NatureLib::RaycastAllMasked(float sx, float sy, float ex, float ey, float r, int mask,
                                          std::span<NlHandle> out) {
    return CollectHits(_RaycastAllMasked(sx, sy, ex, ey, r, mask), out);
}

// --- Segment meshes ---

std::shared_ptr<engine::Mesh> NatureLib::InitSegmentGroundMesh(int segmentId, std::vector<Vector3>& vertices,
                                                               std::vector<Vector3>& normals, int textureSegments,
                                                               float& minY, float& maxY) {
    const std::string name = "SegmentMesh_" + std::to_string(segmentId);
    const MapInfo* info = InfoOrWarn("InitSegmentGroundMesh");
    if (!info) {
        // Without a map the caller still gets a valid, empty mesh and defined heights, but its two
        // arrays stay as they were.
        minY = maxY = 0;
        return std::make_shared<engine::Mesh>(name);
    }
    // Every array gets its full size before the call, since the library fills it in place and
    // cannot grow it.
    vertices.assign(static_cast<size_t>(info->SegmentVertexCount), Vector3(0));
    normals.assign(vertices.size(), Vector3(0, 1, 0));
    // Texture coordinates and indices are needed only for building. The caller keeps the vertices
    // and normals, which UpdateSegmentGroundMesh fills again.
    std::vector<Vector2> uv(vertices.size());
    std::vector<int> indices(static_cast<size_t>(info->SegmentIndicesCount), 0);
    _InitSegmentGroundMesh(segmentId, Native(vertices), Native(uv), Native(normals), indices.data(), textureSegments,
                           &minY, &maxY);
    return BuildMesh(name, vertices, &uv, normals, indices, true);
}

void NatureLib::UpdateSegmentGroundMesh(int segmentId, engine::Mesh& mesh, std::vector<Vector3>& vertices,
                                        std::vector<Vector3>& normals, float& minY, float& maxY) {
    const MapInfo* info = InfoOrWarn("UpdateSegmentGroundMesh");
    // Returning here leaves the mesh, the arrays and both heights at their previous values.
    if (!info) return;
    Fit(vertices, info->SegmentVertexCount, "UpdateSegmentGroundMesh: vertices");
    Fit(normals, info->SegmentVertexCount, "UpdateSegmentGroundMesh: normals");
    // Only positions and normals are rewritten. The vertex count is the same as at creation, so
    // the mesh's triangles and texture coordinates still apply.
    _UpdateSegmentGroundMesh(segmentId, Native(vertices), Native(normals), &minY, &maxY);
    mesh.SetVertices(vertices);
    mesh.SetNormals(normals);
    // The heights may have moved, so the old box could make culling drop ground that is in view.
    mesh.RecalculateBounds();
}

std::shared_ptr<engine::Mesh> NatureLib::InitSegmentEdgeMesh(int segmentId, std::vector<Vector3>& vertices,
                                                             std::vector<Vector2>& uv, int side) {
    const MapInfo* info = InfoOrWarn("InitSegmentEdgeMesh");
    if (!info) return std::make_shared<engine::Mesh>();
    vertices.assign(static_cast<size_t>(info->SegmentEdgeVertexCount), Vector3(0));
    uv.assign(vertices.size(), Vector2(0));
    // Local, unlike the positions and texture coordinates: UpdateSegmentEdgeMesh does not touch
    // the normals set here.
    std::vector<Vector3> normals(vertices.size(), Vector3(0, 1, 0));
    std::vector<int> indices(static_cast<size_t>(info->SegmentEdgeIndicesCount), 0);
    _InitSegmentEdgeMesh(segmentId, Native(vertices), Native(uv), Native(normals), indices.data(), side);
    return BuildMesh("", vertices, &uv, normals, indices, true);
}

void NatureLib::UpdateSegmentEdgeMesh(int segmentId, engine::Mesh& mesh, std::vector<Vector3>& vertices,
                                      std::vector<Vector2>& uv, int side) {
    const MapInfo* info = InfoOrWarn("UpdateSegmentEdgeMesh");
    if (!info) return;
    Fit(vertices, info->SegmentEdgeVertexCount, "UpdateSegmentEdgeMesh: vertices");
    Fit(uv, info->SegmentEdgeVertexCount, "UpdateSegmentEdgeMesh: uv");
    // An edge's texture coordinates are rewritten along with its positions, whereas the ground
    // keeps those from its creation.
    _UpdateSegmentEdgeMesh(segmentId, Native(vertices), Native(uv), side);
    mesh.SetVertices(vertices);
    mesh.SetUv(uv);
    mesh.RecalculateBounds();
}

std::shared_ptr<engine::Mesh> NatureLib::InitSegmentWaterMesh(int segmentId, int edge_x, int edge_z) {
    const std::string name = "WaterMesh_" + std::to_string(segmentId);
    const MapInfo* info = InfoOrWarn("InitSegmentWaterMesh");
    if (!info) return std::make_shared<engine::Mesh>(name);
    // Nothing is handed back for later use, because the water sheet is built once and has no
    // update function.
    std::vector<Vector3> vertices(static_cast<size_t>(info->SegmentWaterVertexCount), Vector3(0));
    std::vector<Vector3> normals(vertices.size(), Vector3(0, 1, 0));
    std::vector<int> indices(static_cast<size_t>(info->SegmentWaterIndicesCount), 0);
    _InitSegmentWaterMesh(segmentId, Native(vertices), Native(normals), indices.data(), edge_x, edge_z);
    return BuildMesh(name, vertices, nullptr, normals, indices, false);
}

std::shared_ptr<engine::Mesh> NatureLib::InitSegmentWaterEdgeMesh(int segmentId, std::vector<Vector3>& vertices,
                                                                  int side) {
    const MapInfo* info = InfoOrWarn("InitSegmentWaterEdgeMesh");
    if (!info) return std::make_shared<engine::Mesh>();
    // Water edges use the same strip sizes as ground edges, so both kinds share the edge counts.
    vertices.assign(static_cast<size_t>(info->SegmentEdgeVertexCount), Vector3(0));
    std::vector<Vector2> uv(vertices.size());
    std::vector<Vector3> normals(vertices.size(), Vector3(0, 1, 0));
    std::vector<int> indices(static_cast<size_t>(info->SegmentEdgeIndicesCount), 0);
    _InitSegmentWaterEdgeMesh(segmentId, Native(vertices), Native(uv), Native(normals), indices.data(), side);
    return BuildMesh("", vertices, &uv, normals, indices, true);
}

void NatureLib::UpdateSegmentWaterEdgeMesh(int segmentId, engine::Mesh& mesh, std::vector<Vector3>& vertices,
                                           int side) {
    const MapInfo* info = InfoOrWarn("UpdateSegmentWaterEdgeMesh");
    if (!info) return;
    Fit(vertices, info->SegmentEdgeVertexCount, "UpdateSegmentWaterEdgeMesh: vertices");
    // Only positions change; texture coordinates, normals and triangles stay as
    // InitSegmentWaterEdgeMesh set them.
    _UpdateSegmentWaterEdgeMesh(segmentId, Native(vertices), side);
    mesh.SetVertices(vertices);
    mesh.RecalculateBounds();
}

// --- Utilities ---

void NatureLib::Forsyth(engine::Mesh& mesh, int lruCacheSize) {
    // Reorders the triangles of each submesh so that the graphics processor's vertex cache is used
    // better. The vertices keep their places, so positions, normals and other submeshes are
    // unaffected. Submeshes that are not triangle lists are passed over.
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        if (mesh.GetTopology(s) != engine::MeshTopology::Triangles) continue;
        std::vector<int> indices = mesh.GetIndices(s);
        // Fewer than six indices hold at most one triangle, which leaves nothing to reorder; the
        // upper limit is what the library's 32-bit count can express.
        if (indices.size() < 6 || indices.size() > static_cast<size_t>(INT32_MAX)) continue;
        _Forsyth(indices.data(), static_cast<int32_t>(indices.size()), mesh.VertexCount(), lruCacheSize);
        mesh.SetTriangles(indices, s, false);
    }
}

// Unlike the mesh functions, this gives no warning without a map: the answer is simply 0.
int NatureLib::GetSegmentVertexCount() { return CurrentMapInfo ? CurrentMapInfo->SegmentVertexCount : 0; }

}  // namespace florimo
