/*
 * naturelib.h: the native terrain library (flat C interface).
 *
 * One current map at a time: a square height field of side `size` on the horizontal plane
 * x in [0, size], z in [0, size], heights in y. Throughout this interface a map position is
 * (x, y), where the second member y is the world z coordinate.
 *
 * --- Contents ---
 *   Conventions and ownership
 *   Records and callback types
 *   Map lifecycle
 *   Debug and update callbacks
 *   Sculpting
 *   Ground queries
 *   Collision records
 *   Segment meshes
 *   Mesh utilities
 *
 * --- Conventions and ownership ---
 * - Units: world units for lengths and heights, degrees for angles.
 * - Segments: the map has `segments` x `segments` square segments, each divided into
 *   `subSegments` x `subSegments` cells. Segment number = row * segments + column,
 *   column = floor(x / (size / segments)), row = floor(y / (size / segments)).
 * - The ground IS the ground mesh: every cell is drawn as 4 triangles fanned around its centre
 *   (5 vertices per cell: its 4 corners and its centre), and every ground query answers for that
 *   exact piecewise-linear surface. Corners on a segment border are shared by both segments,
 *   so neighbouring meshes meet without cracks.
 * - Memory: every array is owned by the caller, tightly packed (NlVec3 12 bytes, NlVec2 8 bytes,
 *   int32_t indices), sized exactly as stated; the library writes into it during the call and
 *   keeps no address after returning. Any output array may be null to skip it.
 * - Meshes are triangle lists in world coordinates. Triangles wind counter-clockwise seen from
 *   the side their normal points to (right-handed: (b - a) x (c - a) points along the normal).
 * - Booleans are returned as int32_t, non-zero meaning true.
 * - Bad arguments (NaN, +-inf, null pointers, negative counts, unknown handles or segments,
 *   calls without a current map) never crash: the call answers with the neutral value named
 *   in its comment and reports a warning through the warning callback. Points off the map are
 *   not an error: they are clamped onto the nearest map point.
 * - Debug and warning reports are delivered when the outermost library call returns, never in
 *   the middle of an operation, so a callback may call back into the library.
 * - Not thread-safe: call from one thread (the game's main thread).
 * - Collision overlap: two circles overlap when their centres are closer than the sum of their
 *   radii. Circles that only touch do NOT overlap. A radius of 0 is a point.
 * - Collision handles are opaque, never zero for a live record, and never reused: once removed
 *   (or once its map is destroyed) a handle stays unknown forever. 64-bit platforms only.
 */
#ifndef NATURELIB_H
#define NATURELIB_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(NATURELIB_BUILD_SHARED)
#    define NATURELIB_API __declspec(dllexport)
#  else
#    define NATURELIB_API
#  endif
#else
#  define NATURELIB_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* --- Records and callback types --- */

typedef struct NlVec3 { float x, y, z; } NlVec3;
typedef struct NlVec2 { float x, y; } NlVec2;

/* Collision record handle: a serial number that is never reused, 0 means none; 64 bits wide with
   every pointer size. */
typedef uint64_t NlHandle;

/* Map creation record: 18 four-byte fields, 72 bytes, no padding. */
typedef struct NlMapConfig {
    int32_t segments;        /* segments per map side, 1..256 */
    int32_t subSegments;     /* cells per segment side, 1..64; segments * subSegments <= 1024 */
    int32_t waterLayers;     /* stacked surface layers in each water mesh, 0..64 */
    float size;              /* map side length, world units, [0.01, 100000] */
    float maxY;              /* highest allowed ground height */
    float minY;              /* lowest allowed ground height */
    float edgeMinY;          /* height of the bottom of the border walls */
    float edgeTextureScale;  /* texture coordinates per world unit on border walls */
    float waterLevel;        /* height of the water surface; the relief is laid out around it */
    float mountainLevel;     /* ground at or above this counts as mountain */
    float waterDepth;        /* depth spanned by the stacked water layers, >= 0 */
    float randScale;         /* relief noise frequency, cycles per world unit */
    float randOctaves;       /* number of noise octaves (rounded, 1..8) */
    float randPersistence;   /* amplitude factor from one octave to the next */
    float randResolution;    /* frequency factor from one octave to the next */
    float randStartFactor;   /* frequency factor of the first octave */
    float randMaxFactor;     /* relief amplitude, world units: heights span about
                                waterLevel - 0.75 * it .. waterLevel + 1.25 * it */
    float maxDiff;           /* largest height difference between neighbouring ground points;
                                <= 0 means unlimited */
} NlMapConfig;

/* Settings of a new collision record. */
typedef struct NlCollisionConfig {
    int32_t mask; /* kind bits the record carries; a query matches records sharing a bit */
} NlCollisionConfig;

typedef void (*NlDebugLogCallback)(const char* message);
typedef void (*NlDebugDrawCallback)(float x, float y, float z, float nx, float ny, float nz,
                                    float duration, int32_t color);
/* length = number of changed segments; gridMinZ/gridMaxZ = lowest/highest ground height. */
typedef void (*NlUpdateCallback)(int32_t length, float gridMinZ, float gridMaxZ);

/* --- Map lifecycle --- */

/* Creates the current map and its initial relief from *config (copied). Returns 0 and warns when
   a map already exists, config is null or a count/size is out of range; non-finite or inverted
   floats are replaced by safe values with a warning (heights are bounded to +-1e7). The new map
   starts with no collision records. Refused inside a library callback. */
NATURELIB_API int32_t _CreateMap(const NlMapConfig* config);
/* Releases the current map and all its collision records (their handles become unknown).
   Returns 0 when there is no map or when called from inside a library callback. */
NATURELIB_API int32_t _DestroyCurrentMap(void);
/* Seed of the initial relief for the next _CreateMap (default 0). Same config and seed give
   the same map. Extension: not part of the original entry point table. */
NATURELIB_API void _SetSeed(uint32_t seed);

/* --- Debug and update callbacks --- */

/* Stores the five report callbacks (any may be null to drop that kind): plain messages,
   warnings (caller mistakes), errors, debug lines (from x,y,z to nx,ny,nz) and debug rays
   (from x,y,z along nx,ny,nz). Colour indices: 0 black 1 blue 2 clear 3 cyan 4 gray 5 green
   6 magenta 7 red 8 white 9 yellow. Each call site reports its first 16 repeats of a mistake,
   then every 1024th; setting the callbacks starts those counts afresh. */
NATURELIB_API void SetDebugLogCallback(NlDebugLogCallback logCB, NlDebugLogCallback warningCB,
                                       NlDebugLogCallback errorCB, NlDebugDrawCallback drawLineCB,
                                       NlDebugDrawCallback drawRayCB);
/* Stores the ground-change callback, called synchronously before _ToolRaise returns; null
   disables it. */
NATURELIB_API void SetCallbacks(NlUpdateCallback updateCB);
/* Non-zero makes ray casts and swept-circle tests report what they tested through the debug
   line and ray callbacks (1 s; rays blue, hit normals red, swept circles cyan at height 0).
   Extension, default off. */
NATURELIB_API void _SetDebugDraw(int32_t enabled);

/* --- Sculpting --- */

/* Raises (strength > 0) or lowers (strength < 0) the ground around (x, y) within `radiance`
   world units (at least one cell), with a smooth bell-shaped falloff; about `strength` world units
   at the centre when resistance is 0. smoothStrength in [0, 1] pulls the brushed ground towards
   its neighbours' mean; resistance >= 0 damps the change by 1 / (1 + resistance). Heights stay in
   [minY, maxY] and neighbouring points differ by at most maxDiff. Then calls the update callback
   once with the number of segments whose meshes changed (if any) and the map's lowest and
   highest height; _GetSegmentRegister lists them. Non-finite arguments, radiance <= 0, no map or
   a call from inside a callback: nothing happens (warning). A centre off the map is clamped. */
NATURELIB_API void _ToolRaise(float x, float y, float radiance, float strength,
                              float smoothStrength, float resistance);
/* Copies the numbers of the segments of the latest update report, ascending, each once, into
   array[0 .. min(count, maxCount) - 1]. Null array or maxCount <= 0: nothing written. */
NATURELIB_API void _GetSegmentRegister(int32_t* array, int32_t maxCount);

/* --- Ground queries (points off the map are clamped onto it) --- */

/* Ground height at (x, y). 0 with no map or a non-finite coordinate. */
NATURELIB_API float _GetDepth(float x, float y);
/* Writes the unit normal of the ground triangle at (x, y) to *normal. (0, 1, 0) for bad input. */
NATURELIB_API void _GetNormal(float x, float y, NlVec3* normal);
/* Ground height at (x, y); also writes the unit triangle normal to *normal (may be null).
   0 and (0, 1, 0) for bad input. */
NATURELIB_API float _GetDepthAndNormal(float x, float y, NlVec3* normal);
/* For a body of length `length` at (x, y) heading `ry` degrees (0 = +z, 90 = +x): *outY = ground
   height at the point, *outAngle = pitch in degrees fitting the ground between length/2 behind and
   length/2 ahead; positive when the ground falls away ahead (nose down). `height` (the body's
   altitude) and `rx` (its pitch) are accepted but do not change the result. length <= 0 uses 0.5.
   Bad input: *outY = 0, *outAngle = 0. Null outputs are skipped. */
NATURELIB_API void _GetDepthAndAngle(float x, float y, float length, float height, float rx,
                                     float ry, float* outY, float* outAngle);
/* *outY = ground height at (x, y); *outAngle = slope angle in degrees looking `distance` ahead along
   heading `ry`, positive when the ground ahead is lower. distance <= 0 uses 0.5. Bad input: 0, 0. */
NATURELIB_API void _GetDepthAndAngleForward(float x, float y, float distance, float ry,
                                            float* outY, float* outAngle);
/* Like _GetDepthAndAngle, but *outNormal = the unit normal of the ground plane fitted to four
   points length/2 ahead, behind, left and right of the body. Bad input: 0 and (0, 1, 0). */
NATURELIB_API void _GetDepthAndNormal2(float x, float y, float length, float height, float rx,
                                       float ry, float* outY, NlVec3* outNormal);
/* First point where the ray origin + t * dir (t >= 0) meets the ground surface over the map, or
   (0, 0, 0) when it meets none. The intersection is exact (the surface is piecewise planar), so
   `precision` and `maxIterations` are accepted but not needed. Zero or non-finite direction,
   non-finite origin or no map: (0, 0, 0). */
NATURELIB_API NlVec3 _GetPointByRay(float ox, float oy, float oz, float dx, float dy, float dz,
                                    float precision, int32_t maxIterations);
/* Counts ground samples inside the circle (x, y, Radius): *water below waterLevel, *mountain at
   or above mountainLevel, *mid the rest. About 200 samples on a regular pattern over the part of
   the circle on the map; the sum is at least 1 whenever a map exists. Bad input or no map:
   0, 1, 0 (all middle ground). Null outputs are skipped. */
NATURELIB_API void _GetGroundStatistics(float x, float y, float Radius, int32_t* water,
                                        int32_t* mid, int32_t* mountain);

/* --- Collision records (circles on the map plane with kind bits) ---
   Records belong to the current map. Positions off the map are kept as given (indexed at the
   nearest border). Radii < 0 or non-finite are treated as 0 with a warning. */

/* Creates a record (x, y, r) with config->mask, writes its handle to *outHandle and returns the
   segment number containing (x, y) (clamped onto the map). Returns -1 and writes 0 when there is
   no map, a coordinate is not finite, outHandle or config is null (nothing created). */
NATURELIB_API int32_t _PlaceCollision(float x, float y, float r, NlHandle* outHandle,
                                      const NlCollisionConfig* config);
/* Moves the record to (x, y) with radius r; returns its new segment number, or -1 (nothing
   changed) for an unknown or stale handle or a non-finite coordinate. */
NATURELIB_API int32_t _MoveCollision(float x, float y, float r, NlHandle handle);
/* Deletes the record; returns 1, or 0 for an unknown, stale or zero handle. */
NATURELIB_API int32_t _RemoveCollision(NlHandle handle);
/* Non-zero when any record overlaps the circle (x, y, r), whatever its bits. */
NATURELIB_API int32_t _TestCollision(float x, float y, float r);
/* Non-zero when a record sharing a bit with mask overlaps the circle (x, y, r). */
NATURELIB_API int32_t _TestCollisionMasked(float x, float y, float r, int32_t mask);
/* Number of records overlapping the circle; their handles become the latest query result. */
NATURELIB_API int32_t _TestAllCollisions(float x, float y, float r);
/* Number of records sharing a bit with mask that overlap the circle; their handles become the
   latest query result (see _GetCollisionRegister). Bad input or no map: 0 and an empty result. */
NATURELIB_API int32_t _TestAllCollisionsMasked(float x, float y, float r, int32_t mask);
/* Non-zero when a circle of radius r swept from (sx, sy) to (ex, ey) overlaps a record sharing a
   bit with mask. */
NATURELIB_API int32_t _RaycastMasked(float sx, float sy, float ex, float ey, float r, int32_t mask);
/* Like _RaycastMasked, but the record `ignore` (may be 0 or stale) never counts. */
NATURELIB_API int32_t _RaycastMaskedIgnore(float sx, float sy, float ex, float ey, float r,
                                           int32_t mask, NlHandle ignore);
/* Number of records sharing a bit with mask that the swept circle overlaps; their handles become
   the latest query result. */
NATURELIB_API int32_t _RaycastAllMasked(float sx, float sy, float ex, float ey, float r,
                                        int32_t mask);
/* Copies the handles of the latest counting query (_TestAll*, _RaycastAllMasked), in the order
   found, into array[0 .. min(count, maxCount) - 1]; never writes past maxCount. The result stays
   readable until the next counting query; a handle removed since reads as stale. Null array or
   maxCount <= 0: nothing written. */
NATURELIB_API void _GetCollisionRegister(NlHandle* array, int32_t maxCount);

/* --- Segment meshes ---
   Sizes per segment, with n = subSegments and L = waterLayers:
     ground:       5 n^2 vertices/uv/normals, 12 n^2 indices (4 triangles per cell; 20 and 48
                   for n = 2)
     water:        (n + 1)^2 L vertices/normals, 6 n^2 L indices
     border strip: 2 (n + 1) vertices/uv/normals, 6 n indices (walls and water borders)
   Sides: 0 the map side at z = 0, 1 at x = 0, 2 at z = size, 3 at x = size.
   Unknown segment, bad side or no map: nothing written (minY/maxY set to 0), warning. */

/* Fills the ground mesh of a segment; uv = world (x, z) / segment side * textureSegments
   (continuous across segments; textureSegments < 1 uses 1); *minY and *maxY = the segment's lowest
   and highest ground height. */
NATURELIB_API void _InitSegmentGroundMesh(int32_t segmentId, NlVec3* vertices, NlVec2* uv,
                                          NlVec3* normals, int32_t* indices,
                                          int32_t textureSegments, float* minY, float* maxY);
/* Rewrites positions and smooth vertex normals of a ground mesh filled by the call above. */
NATURELIB_API void _UpdateSegmentGroundMesh(int32_t segmentId, NlVec3* vertices, NlVec3* normals,
                                            float* minY, float* maxY);
/* Fills the border wall strip of a segment on `side`: top follows the ground, bottom at edgeMinY
   (or the ground, if lower); uv = (distance along the side, height above edgeMinY) *
   edgeTextureScale; normals face out of the map. A segment not on that side gets the strip
   along its own edge facing that side (warning). */
NATURELIB_API void _InitSegmentEdgeMesh(int32_t segmentId, NlVec3* vertices, NlVec2* uv,
                                        NlVec3* normals, int32_t* indices, int32_t side);
/* Rewrites positions and uv of a wall strip after the ground changed. */
NATURELIB_API void _UpdateSegmentEdgeMesh(int32_t segmentId, NlVec3* vertices, NlVec2* uv,
                                          int32_t side);
/* Fills the water surface of a segment: L layers, layer k at waterLevel - waterDepth * k / (L-1),
   normals up. edge_x is -1 for the column at x = 0, +1 for the last column, else 0; egde_z the
   same for rows: on such a map side the outer vertex row is inset by 0.1% of the segment side so
   the layers stay inside the water border strip. Values other than -1, 0, 1 use their sign. */
NATURELIB_API void _InitSegmentWaterMesh(int32_t segmentId, NlVec3* vertices, NlVec3* normals,
                                         int32_t* indices, int32_t edge_x, int32_t egde_z);
/* Fills the water's border strip on `side`: from waterLevel down to the ground where the ground
   is lower (zero height where it is not); uv = (distance along the side, waterLevel - edgeMinY at
   the top and 0 at the bottom) * edgeTextureScale, independent of the ground so updates keep it;
   normals face out of the map. */
NATURELIB_API void _InitSegmentWaterEdgeMesh(int32_t segmentId, NlVec3* vertices, NlVec2* uv,
                                             NlVec3* normals, int32_t* indices, int32_t side);
/* Rewrites the positions of a water border strip after the ground changed. */
NATURELIB_API void _UpdateSegmentWaterEdgeMesh(int32_t segmentId, NlVec3* vertices, int32_t side);

/* --- Mesh utilities --- */

/* Reorders the triangles of indices[0 .. indicesCount - 1] in place for a post-transform vertex
   cache of lruCacheSize entries (clamped to 4..64), after Tom Forsyth's linear-speed algorithm;
   each triangle keeps its winding. Needs no map. A trailing partial triangle stays last. Null
   indices, negative counts or an index outside [0, verticesCount): left unchanged (warning). */
NATURELIB_API void _Forsyth(int32_t* indices, int32_t indicesCount, int32_t verticesCount,
                            int32_t lruCacheSize);

#ifdef __cplusplus
}
#endif

#endif /* NATURELIB_H */
