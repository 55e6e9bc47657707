// The C entry points: argument checks, neutral answers for bad input, and forwarding to the map.
#include "naturelib.h"

#include "collision.h"
#include "forsyth.h"
#include "meshes.h"
#include "report.h"
#include "terrain.h"

#include <algorithm>
#include <numbers>
#include <cmath>
#include <memory>
#include <vector>

// Keeps one process-wide Library holding the current map, its collision index and the results of
// the latest edit and counting query. Calls that work on the map open an ApiScope, fetch the
// terrain through MapOrWarn, check their arguments and then hand over to Terrain, CollisionIndex
// or the mesh fillers. Some answers take two calls: an edit or counting query stores a list and
// returns or reports its length, and a register call then copies the list out. A map must be
// created before the terrain, collision and segment calls do any work, and creating or destroying
// one empties both lists. The size check pins the config layout that callers in other languages
// must match byte for byte.
static_assert(sizeof(NlMapConfig) == 72, "NlMapConfig must be 18 packed four-byte fields");

namespace naturelib {
namespace {

// Terrain and collisions are created and reset together, so code that has checked the terrain may
// use the collision index without testing it too.
struct Library {
    std::unique_ptr<Terrain> terrain;
    std::unique_ptr<CollisionIndex> collisions;
    // Held here because the collision index is destroyed with its map, while the numbering has to
    // outlive it.
    uint64_t serial = 0; // never reset: handles stay unique across maps
    uint32_t seed = 0;
    NlUpdateCallback update = nullptr;
    // Works as a reusable buffer: readers must stop at lastCount, not at the vector's size, since
    // clearing a result only sets the count to 0.
    std::vector<uint64_t> lastQuery; // handles of the latest counting query: [0, lastCount)
    size_t lastCount = 0;
    // Output of the latest Raise, kept apart from segmentRegister so that an edit that changes
    // nothing leaves the previous report readable.
    std::vector<int32_t> changedSegments;
    std::vector<int32_t> segmentRegister;
    // True only while the update callback runs. Nested() reads it to refuse calls that would
    // replace the map or start a second edit during the first.
    bool raising = false;
};

// Made on first use, so that it serves any static initialiser.
Library& Lib() {
    static Library library;
    return library;
}

// Ends the recursion of the variadic overload below, which peels off one argument at a time and
// stops at the first NaN or infinity.
inline bool Finite(float v) { return std::isfinite(v); }
template <typename... T>
inline bool Finite(float v, T... rest) {
    return std::isfinite(v) && Finite(rest...);
}

// Called from inside a library callback (the update callback runs inside _ToolRaise).
inline bool Nested() { return Reports().Depth() > 1 || Lib().raising; }


// Returns null after warning, so callers need no warning of their own for a missing map. The site
// is the entry point's name, which lets shared helpers report under the name the user called.
Terrain* MapOrWarn(const char* site) {
    Terrain* t = Lib().terrain.get();
    if (!t) NL_WARN(site, "%s: there is no current map", site);
    return t;
}

// Repairs instead of rejecting: -2, NaN and infinity all become 0, which makes the circle a point,
// and the call goes on.
float Radius(float r, const char* site) {
    if (!std::isfinite(r) || r < 0) {
        NL_WARN(site, "%s: radius %g is negative or not finite; using 0", site, double(r));
        return 0;
    }
    return r;
}

// Segment numbers run from 0 to SegmentCount() - 1; a map with 4 segments per side accepts 0..15.
bool ValidSegment(const Terrain& t, int32_t segment, const char* site) {
    if (segment >= 0 && segment < t.SegmentCount()) return true;
    NL_WARN(site, "%s: unknown segment %d", site, segment);
    return false;
}

bool ValidSide(int32_t side, const char* site) {
    if (side >= 0 && side <= 3) return true;
    NL_WARN(site, "%s: unknown border side %d", site, side);
    return false;
}

void SetZero(float* a, float* b) {
    if (a) *a = 0;
    if (b) *b = 0;
}

// Replaces only NaN and infinities. Finite values pass unchanged, however large, and are limited
// later by bound in Sanitize.
float SanitizeFloat(float v, float fallback, const char* name) {
    if (std::isfinite(v)) return v;
    NL_WARN("_CreateMap", "_CreateMap: %s is not finite; using %g", name, double(fallback));
    return fallback;
}

// Copies *in into a config the map can live with; false when it cannot be used at all.
bool Sanitize(const NlMapConfig& in, NlMapConfig& out) {
    out = in;
    // The product limits the cells along one map side: 256 segments allow at most 4 cells each,
    // and 64 cells allow at most 16 segments.
    if (in.segments < 1 || in.segments > 256 || in.subSegments < 1 || in.subSegments > 64 ||
        int64_t(in.segments) * in.subSegments > 1024) {
        NL_WARN("_CreateMap", "_CreateMap: %d segments of %d cells is out of range", in.segments,
                in.subSegments);
        return false;
    }
    if (in.waterLayers < 0 || in.waterLayers > 64) {
        NL_WARN("_CreateMap", "_CreateMap: %d water layers is out of range 0..64", in.waterLayers);
        return false;
    }
    // Written as negated comparisons so that NaN, which fails every comparison, is rejected as
    // well. Later steps can then divide by the size.
    if (!(in.size >= 0.01f) || !(in.size <= 100000)) {
        NL_WARN("_CreateMap", "_CreateMap: map size %g is out of range", double(in.size));
        return false;
    }
    out.maxY = SanitizeFloat(in.maxY, 9999, "maxY");
    out.minY = SanitizeFloat(in.minY, -9999, "minY");
    // Has to follow the two repairs above, since a comparison with NaN would be false and let an
    // unusable range through.
    if (out.minY > out.maxY) {
        NL_WARN("_CreateMap", "_CreateMap: minY %g is above maxY %g; swapped", double(out.minY),
                double(out.maxY));
        std::swap(out.minY, out.maxY);
    }
    out.edgeMinY = SanitizeFloat(in.edgeMinY, -10, "edgeMinY");
    // The fallback repeats the texture twice along a map side: size 100 gives 0.02 per unit, which
    // is 2 over the full length.
    out.edgeTextureScale = SanitizeFloat(in.edgeTextureScale, 2 / in.size, "edgeTextureScale");
    out.waterLevel = SanitizeFloat(in.waterLevel, 0, "waterLevel");
    // Builds on the already repaired waterLevel, so the order matters: with a water level of 3 and
    // a NaN here, mountains start at 7.
    out.mountainLevel = SanitizeFloat(in.mountainLevel, out.waterLevel + 4, "mountainLevel");
    out.waterDepth = SanitizeFloat(in.waterDepth, 1.2f, "waterDepth");
    // The sign is dropped rather than the value: -2 becomes a depth of 2, so the layers still go
    // downwards from the surface.
    if (out.waterDepth < 0) {
        NL_WARN("_CreateMap", "_CreateMap: negative waterDepth %g; using its size",
                double(out.waterDepth));
        out.waterDepth = -out.waterDepth;
    }
    out.randScale = SanitizeFloat(in.randScale, 0.01f, "randScale");
    out.randOctaves = SanitizeFloat(in.randOctaves, 1, "randOctaves");
    out.randPersistence = SanitizeFloat(in.randPersistence, 1, "randPersistence");
    out.randResolution = SanitizeFloat(in.randResolution, 1.5f, "randResolution");
    out.randStartFactor = SanitizeFloat(in.randStartFactor, 2, "randStartFactor");
    out.randMaxFactor = SanitizeFloat(in.randMaxFactor, 5, "randMaxFactor");
    out.maxDiff = SanitizeFloat(in.maxDiff, 4, "maxDiff");
    // Zero is the single stored form of unlimited, so -5 and 0 both reach the terrain as 0.
    if (out.maxDiff <= 0) {
        NL_WARN("_CreateMap", "_CreateMap: maxDiff %g is not positive; the ground is unlimited",
                double(out.maxDiff));
        out.maxDiff = 0;
    }
    // Keep every derived height finite.
    const float limit = 1e7f;
    // Clamps to the same symmetric limit for each field, so minY <= maxY, established above, still
    // holds afterwards: 2e7 and 3e7 both become 1e7.
    auto bound = [&](float& v, const char* name) {
        if (std::fabs(v) > limit) {
            NL_WARN("_CreateMap", "_CreateMap: %s %g is too large; clamped", name, double(v));
            v = std::clamp(v, -limit, limit);
        }
    };
    bound(out.maxY, "maxY");
    bound(out.minY, "minY");
    bound(out.edgeMinY, "edgeMinY");
    bound(out.waterLevel, "waterLevel");
    bound(out.mountainLevel, "mountainLevel");
    bound(out.waterDepth, "waterDepth");
    bound(out.randMaxFactor, "randMaxFactor");
    bound(out.edgeTextureScale, "edgeTextureScale");
    bound(out.randScale, "randScale");
    bound(out.randResolution, "randResolution");
    bound(out.randStartFactor, "randStartFactor");
    bound(out.randPersistence, "randPersistence");
    return true;
}

// Reports a ray as a start and a direction, shown for 1 second. The flag is tested before the
// record is handed over, so calls cost little while debug drawing is off.
void DrawRay(float x, float y, float z, float dx, float dy, float dz, int32_t color) {
    if (Reports().drawEnabled) Reports().Draw({true, x, y, z, dx, dy, dz, 1.0f, color});
}
// Unlike DrawRay, the second triple is an end point, not a direction.
void DrawLine(float x, float y, float z, float ex, float ey, float ez, int32_t color) {
    if (Reports().drawEnabled) Reports().Draw({false, x, y, z, ex, ey, ez, 1.0f, color});
}

} // namespace
} // namespace naturelib

using namespace naturelib;

extern "C" {

// --- Map lifecycle ---

int32_t _CreateMap(const NlMapConfig* config) {
    ApiScope scope;
    Library& lib = Lib();
    if (!config) {
        NL_WARN("_CreateMap", "_CreateMap: config is null");
        return 0;
    }
    // Must come before anything touches the library state, as the outer call may still be using
    // the current map.
    if (Nested()) {
        NL_WARN("_CreateMap", "_CreateMap: refused inside a library callback");
        return 0;
    }
    if (lib.terrain) {
        NL_WARN("_CreateMap", "_CreateMap: a map already exists; destroy it first");
        return 0;
    }
    // The caller's record is only read; the terrain gets this repaired copy. A rejected config
    // returns before any state has changed, so the caller can try again.
    NlMapConfig clean;
    if (!Sanitize(*config, clean)) return 0;
    lib.terrain = std::make_unique<Terrain>(clean, lib.seed);
    lib.collisions = std::make_unique<CollisionIndex>(clean.size, lib.serial);
    // Drops results that belong to an earlier map, so the register calls return nothing until the
    // new map has been queried or edited.
    lib.lastCount = 0;
    lib.segmentRegister.clear();
    return 1;
}

int32_t _DestroyCurrentMap(void) {
    ApiScope scope;
    Library& lib = Lib();
    // Tested before the map check, so a call from a callback is warned about even when there is no
    // map. Without this refusal, _ToolRaise would go on with a terrain deleted under it.
    if (Nested()) {
        NL_WARN("_DestroyCurrentMap", "_DestroyCurrentMap: refused inside a library callback");
        return 0;
    }
    // Having nothing to destroy is answered with 0 but no warning, so a cleanup routine may call
    // this unconditionally.
    if (!lib.terrain) return 0;
    lib.terrain.reset();
    lib.collisions.reset();
    lib.lastCount = 0;
    lib.segmentRegister.clear();
    return 1;
}

void _SetSeed(uint32_t seed) {
    ApiScope scope;
    // Only stored here; the current map keeps its relief, as the seed is read when the next one is
    // created.
    Lib().seed = seed;
}

// --- Callbacks ---

void SetDebugLogCallback(NlDebugLogCallback logCB, NlDebugLogCallback warningCB,
                         NlDebugLogCallback errorCB, NlDebugDrawCallback drawLineCB,
                         NlDebugDrawCallback drawRayCB) {
    Reports().SetLogCallbacks(logCB, warningCB, errorCB, drawLineCB, drawRayCB);
}

// Only stores the pointer. It is read after each edit that changed something, so a replacement
// takes effect from the next such edit.
void SetCallbacks(NlUpdateCallback updateCB) { Lib().update = updateCB; }

void _SetDebugDraw(int32_t enabled) { Reports().drawEnabled = enabled != 0; }

// --- Sculpting ---

void _ToolRaise(float x, float y, float radiance, float strength, float smoothStrength,
                float resistance) {
    ApiScope scope;
    Library& lib = Lib();
    Terrain* t = MapOrWarn("_ToolRaise");
    if (!t) return;
    if (Nested()) {
        NL_WARN("_ToolRaise", "_ToolRaise: refused inside a library callback");
        return;
    }
    // Must precede the range checks and clamps, which do not catch NaN: both x < 0 and x > size
    // are false for it.
    if (!Finite(x, y, radiance, strength, smoothStrength, resistance)) {
        NL_WARN("_ToolRaise", "_ToolRaise: an argument is not finite; nothing changed");
        return;
    }
    if (radiance <= 0) {
        NL_WARN("_ToolRaise", "_ToolRaise: radiance %g is not positive; nothing changed",
                double(radiance));
        return;
    }
    const float size = t->Config().size;
    if (x < 0 || y < 0 || x > size || y > size) {
        NL_WARN("_ToolRaise", "_ToolRaise: (%g, %g) is off the map; clamped", double(x), double(y));
        x = std::clamp(x, 0.0f, size);
        y = std::clamp(y, 0.0f, size);
    }
    // With no lift and no smoothing there is nothing to do. A strength of 0 with positive
    // smoothing still goes on, as a pure smoothing stroke.
    if (strength == 0 && smoothStrength <= 0) return;
    // Out-of-range tool settings are limited without a warning: smoothing 1.5 acts as 1, and
    // resistance -3 acts as 0, which means no damping.
    const float smooth = std::clamp(smoothStrength, 0.0f, 1.0f);
    const float resist = std::max(resistance, 0.0f);
    t->Raise(x, y, radiance, strength, smooth, resist, lib.changedSegments);
    // An edit with no effect, for instance on ground already at its height limit, causes no
    // callback and keeps the earlier register.
    if (lib.changedSegments.empty()) return;
    // Stored before the callback runs, so the callback can already fetch the list with
    // _GetSegmentRegister, using the length it is given as the array size.
    lib.segmentRegister = lib.changedSegments;
    if (lib.update) {
        const float lo = t->MinY(), hi = t->MaxY();
        // Covers exactly the callback. Ground queries and mesh updates stay allowed inside it,
        // while creating, destroying or raising is refused.
        lib.raising = true;
        lib.update(int32_t(lib.segmentRegister.size()), lo, hi);
        lib.raising = false;
    }
}

void _GetSegmentRegister(int32_t* array, int32_t maxCount) {
    ApiScope scope;
    if (!array || maxCount <= 0) {
        NL_WARN("_GetSegmentRegister", "_GetSegmentRegister: null array or maxCount %d", maxCount);
        return;
    }
    const auto& reg = Lib().segmentRegister;
    // The conversion to an unsigned type relies on the check above; a negative maxCount would turn
    // into a huge limit.
    const size_t n = std::min(reg.size(), size_t(maxCount));
    std::copy(reg.begin(), reg.begin() + long(n), array);
}

// --- Ground queries ---

float _GetDepth(float x, float y) {
    ApiScope scope;
    Terrain* t = MapOrWarn("_GetDepth");
    if (!t) return 0;
    if (!Finite(x, y)) {
        NL_WARN("_GetDepth", "_GetDepth: the point is not finite");
        return 0;
    }
    // The point is passed on as given, without a clamp or warning here; off-map coordinates are
    // left to Height.
    return t->Height(x, y);
}

float _GetDepthAndNormal(float x, float y, NlVec3* normal) {
    ApiScope scope;
    Terrain* t = MapOrWarn("_GetDepthAndNormal");
    if (!t || !Finite(x, y)) {
        // A missing map has already been reported by MapOrWarn, so this warns only when the map
        // exists and the point is at fault.
        if (t) NL_WARN("_GetDepthAndNormal", "_GetDepthAndNormal: the point is not finite");
        if (normal) *normal = {0, 1, 0};
        return 0;
    }
    // A local normal is always supplied to the terrain, which lets the caller's pointer be null
    // when only the height is wanted.
    NlVec3 n;
    const float h = t->HeightAndNormal(x, y, &n);
    if (normal) *normal = n;
    return h;
}

void _GetNormal(float x, float y, NlVec3* normal) {
    ApiScope scope;
    if (!normal) {
        NL_WARN("_GetNormal", "_GetNormal: normal is null");
        return;
    }
    // Reuses the combined query and drops the height. Its warnings therefore carry the name
    // _GetDepthAndNormal.
    _GetDepthAndNormal(x, y, normal);
}

namespace {
// Heights a half body length behind and ahead along heading ry (degrees).
bool Slope(const char* site, float x, float y, float length, float ry, float& centre,
           float& pitch, Terrain*& terrain) {
    terrain = MapOrWarn(site);
    if (!terrain) return false;
    if (!Finite(x, y, ry) || !std::isfinite(length)) {
        NL_WARN(site, "%s: an argument is not finite", site);
        return false;
    }
    if (!(length > 0)) length = 0.5f;
    // The heading is measured from +z towards +x, hence sine for x and cosine for z: 0 gives (0,
    // 1) and 90 gives (1, 0).
    const double a = double(ry) * (std::numbers::pi / 180.0);
    const float fx = float(std::sin(a)), fz = float(std::cos(a));
    const float half = 0.5f * length;
    const float ahead = terrain->Height(x + fx * half, y + fz * half);
    const float behind = terrain->Height(x - fx * half, y - fz * half);
    centre = terrain->Height(x, y);
    // Behind minus ahead makes nose down positive: length 2 with heights 1 behind and 0 ahead
    // gives atan2(1, 2), about 26.6 degrees. The full length is used because the two probes lie
    // that far apart.
    pitch = float(std::atan2(double(behind) - ahead, double(length)) * (180.0 / std::numbers::pi));
    return true;
}
} // namespace

void _GetDepthAndAngle(float x, float y, float length, float height, float rx, float ry,
                       float* outY, float* outAngle) {
    ApiScope scope;
    (void)height;
    (void)rx;
    float h = 0, angle = 0;
    Terrain* t;
    if (!Slope("_GetDepthAndAngle", x, y, length, ry, h, angle, t)) h = angle = 0;
    if (outY) *outY = h;
    if (outAngle) *outAngle = angle;
}

void _GetDepthAndAngleForward(float x, float y, float distance, float ry, float* outY,
                              float* outAngle) {
    ApiScope scope;
    float h = 0, angle = 0;
    Terrain* t = MapOrWarn("_GetDepthAndAngleForward");
    if (t && Finite(x, y, ry) && std::isfinite(distance)) {
        if (!(distance > 0)) distance = 0.5f;
        const double a = double(ry) * (std::numbers::pi / 180.0);
        h = t->Height(x, y);
        // Compares the point itself with one probe the full distance ahead, where Slope uses two
        // probes half a length away. With distance 1, height 5 here and 4 ahead, the angle is +45
        // degrees.
        const float ahead = t->Height(x + float(std::sin(a)) * distance,
                                      y + float(std::cos(a)) * distance);
        angle = float(std::atan2(double(h) - ahead, double(distance)) * (180.0 / std::numbers::pi));
    } else if (t) {
        NL_WARN("_GetDepthAndAngleForward", "_GetDepthAndAngleForward: an argument is not finite");
    }
    if (outY) *outY = h;
    if (outAngle) *outAngle = angle;
}

void _GetDepthAndNormal2(float x, float y, float length, float height, float rx, float ry,
                         float* outY, NlVec3* outNormal) {
    ApiScope scope;
    (void)height;
    (void)rx;
    float h = 0;
    // Doubles as the answer for bad input: both failing paths skip the computation and deliver
    // height 0 with this upright normal.
    NlVec3 n{0, 1, 0};
    Terrain* t = MapOrWarn("_GetDepthAndNormal2");
    if (t && Finite(x, y, ry) && std::isfinite(length)) {
        if (!(length > 0)) length = 0.5f;
        const double a = double(ry) * (std::numbers::pi / 180.0);
        const float fx = float(std::sin(a)), fz = float(std::cos(a));
        const float half = 0.5f * length;
        h = t->Height(x, y);
        // Forward f = (fx, 0, fz), right = (fz, 0, -fx).
        const float hf = t->Height(x + fx * half, y + fz * half);
        const float hb = t->Height(x - fx * half, y - fz * half);
        const float hr = t->Height(x + fz * half, y - fx * half);
        const float hl = t->Height(x - fz * half, y + fx * half);
        // Central differences: each pair of probes lies a full length apart, so length 2 with 3
        // ahead and 1 behind is a slope of 1.
        const float gf = (hf - hb) / length, gr = (hr - hl) / length; // slopes along f and right
        // Gradient in world axes, then normal = (-gx, 1, -gz).
        const float gx = gf * fx + gr * fz, gz = gf * fz - gr * fx;
        // At least 1 because of the middle term, so the divisions below cannot be by zero, even on
        // flat ground.
        const float len = std::sqrt(gx * gx + 1 + gz * gz);
        n = {-gx / len, 1 / len, -gz / len};
    } else if (t) {
        NL_WARN("_GetDepthAndNormal2", "_GetDepthAndNormal2: an argument is not finite");
    }
    if (outY) *outY = h;
    if (outNormal) *outNormal = n;
}

NlVec3 _GetPointByRay(float ox, float oy, float oz, float dx, float dy, float dz, float precision,
                      int32_t maxIterations) {
    ApiScope scope;
    (void)precision;
    (void)maxIterations;
    Terrain* t = MapOrWarn("_GetPointByRay");
    if (!t) return {0, 0, 0};
    if (!Finite(ox, oy, oz, dx, dy, dz) || (dx == 0 && dy == 0 && dz == 0)) {
        NL_WARN("_GetPointByRay", "_GetPointByRay: the ray is not finite or has no direction");
        return {0, 0, 0};
    }
    const Vec3d o{ox, oy, oz}, d{dx, dy, dz};
    // The result is a multiple of the direction as given, which is not normalised: from height 10
    // with dy = -2 over flat ground at 0, the hit is 5. Negative means a miss, while 0 is a hit at
    // the origin.
    const double hit = t->Raycast(o, d);
    if (hit < 0) {
        DrawRay(ox, oy, oz, dx, dy, dz, 1);
        return {0, 0, 0};
    }
    const NlVec3 p{float(o.x + d.x * hit), float(o.y + d.y * hit), float(o.z + d.z * hit)};
    // The draw helpers test this flag themselves; testing it here also saves the extra normal
    // lookup when drawing is off.
    if (Reports().drawEnabled) {
        DrawLine(ox, oy, oz, p.x, p.y, p.z, 1);
        NlVec3 n;
        t->HeightAndNormal(p.x, p.z, &n);
        DrawRay(p.x, p.y, p.z, n.x, n.y, n.z, 7);
    }
    return p;
}

void _GetGroundStatistics(float x, float y, float Radius, int32_t* water, int32_t* mid,
                          int32_t* mountain) {
    ApiScope scope;
    // Starting the middle count at 1 gives the neutral answer 0, 1, 0 for the failing paths. It
    // has to be set back to 0 before real samples are counted.
    int32_t w = 0, m = 1, k = 0;
    Terrain* t = MapOrWarn("_GetGroundStatistics");
    if (t && Finite(x, y, Radius)) {
        const NlMapConfig& c = t->Config();
        const float r = std::max(Radius, 0.0f);
        const float size = c.size;
        auto classify = [&](float px, float pz) {
            const float h = t->Height(px, pz);
            // Water is tested first, so a point below both levels counts as water even when
            // mountainLevel lies under waterLevel. Ground exactly at the water level is not water.
            if (h < c.waterLevel) ++w;
            else if (h >= c.mountainLevel) ++k;
            else ++m;
        };
        m = 0;
        constexpr int kSteps = 8; // ~201 samples over the disc
        // Radius 8 gives samples 1 unit apart. Of the 17 x 17 grid, the 197 points with a * a + b
        // * b <= 64 lie in the disc.
        const float step = r / kSteps;
        // A zero radius would put the whole pattern on one point and count it 197 times; skipping
        // the loops leaves it to the single sample below.
        if (step > 0)
            for (int b = -kSteps; b <= kSteps; ++b)
                for (int a = -kSteps; a <= kSteps; ++a) {
                    if (a * a + b * b > kSteps * kSteps) continue;
                    const float px = x + float(a) * step, pz = y + float(b) * step;
                    // Samples off the map are dropped, not clamped, since clamping would count the
                    // border ground repeatedly.
                    if (px < 0 || pz < 0 || px > size || pz > size) continue;
                    classify(px, pz);
                }
        // Covers a zero radius and a circle with no sample on the map: one sample at the nearest
        // map point keeps the sum at 1 or more.
        if (w + m + k == 0) classify(std::clamp(x, 0.0f, size), std::clamp(y, 0.0f, size));
    } else if (t) {
        NL_WARN("_GetGroundStatistics", "_GetGroundStatistics: an argument is not finite");
    }
    if (water) *water = w;
    if (mid) *mid = m;
    if (mountain) *mountain = k;
}

// --- Collision records ---

int32_t _PlaceCollision(float x, float y, float r, NlHandle* outHandle,
                        const NlCollisionConfig* config) {
    ApiScope scope;
    Library& lib = Lib();
    // Cleared before any check, so each failing path leaves the caller with 0 rather than an old
    // handle.
    if (outHandle) *outHandle = 0;
    Terrain* t = MapOrWarn("_PlaceCollision");
    if (!t) return -1;
    if (!outHandle || !config) {
        NL_WARN("_PlaceCollision", "_PlaceCollision: null handle or config; nothing placed");
        return -1;
    }
    if (!Finite(x, y)) {
        NL_WARN("_PlaceCollision", "_PlaceCollision: the centre is not finite; nothing placed");
        return -1;
    }
    r = Radius(r, "_PlaceCollision");
    // The cast keeps the bit pattern, so a mask of -1 carries all 32 bits. A result of 0 means
    // that no record was made, as 0 is never a live handle.
    const uint64_t h = lib.collisions->Place(x, y, r, uint32_t(config->mask));
    if (!h) {
        NL_ERROR("_PlaceCollision", "_PlaceCollision: the collision registry is full");
        return -1;
    }
    *outHandle = h;
    return t->SegmentOf(x, y);
}

int32_t _MoveCollision(float x, float y, float r, NlHandle handle) {
    ApiScope scope;
    Library& lib = Lib();
    Terrain* t = MapOrWarn("_MoveCollision");
    if (!t) return -1;
    if (!Finite(x, y)) {
        NL_WARN("_MoveCollision", "_MoveCollision: the centre is not finite; not moved");
        return -1;
    }
    // The negated comparison also catches NaN. A bad radius does not stop the move; the record
    // goes to the new place as a point.
    if (!(r >= 0) || !std::isfinite(r)) r = Radius(r, "_MoveCollision");
    if (!lib.collisions->Move(handle, x, y, r)) {
        NL_WARN("_MoveCollision", "_MoveCollision: unknown or removed handle");
        return -1;
    }
    return t->SegmentOf(x, y);
}

int32_t _RemoveCollision(NlHandle handle) {
    ApiScope scope;
    Library& lib = Lib();
    // With no map there is no index, so the handle is reported as unknown in the same way as a
    // stale one.
    if (!lib.collisions || !lib.collisions->Remove(handle)) {
        NL_WARN("_RemoveCollision", "_RemoveCollision: unknown or removed handle");
        return 0;
    }
    return 1;
}

namespace {
// Takes the radius by reference: on true, r holds the repaired value and the collision index
// exists, so the caller can query it at once.
bool CircleArgs(const char* site, float x, float y, float& r) {
    if (!MapOrWarn(site)) return false;
    if (!Finite(x, y)) {
        NL_WARN(site, "%s: the centre is not finite", site);
        return false;
    }
    r = Radius(r, site);
    return true;
}

bool SweptArgs(const char* site, float sx, float sy, float ex, float ey, float& r) {
    if (!MapOrWarn(site)) return false;
    if (!Finite(sx, sy, ex, ey)) {
        NL_WARN(site, "%s: a point is not finite", site);
        return false;
    }
    r = Radius(r, site);
    return true;
}

int32_t CountCircle(const char* site, float x, float y, float r, uint32_t mask) {
    Library& lib = Lib();
    // Emptied before the checks, so a refused query leaves an empty result instead of handles from
    // the one before.
    lib.lastCount = 0;
    if (!CircleArgs(site, x, y, r)) return 0;
    const int n = lib.collisions->All(x, y, r, mask, lib.lastQuery);
    lib.lastCount = size_t(n);
    return n;
}
} // namespace

int32_t _TestCollision(float x, float y, float r) {
    ApiScope scope;
    if (!CircleArgs("_TestCollision", x, y, r)) return 0;
    // The final 0 is the handle to ignore; since it never names a live record, nothing is left
    // out.
    return Lib().collisions->Any(x, y, r, ~0u, 0);
}

int32_t _TestCollisionMasked(float x, float y, float r, int32_t mask) {
    ApiScope scope;
    if (!CircleArgs("_TestCollisionMasked", x, y, r)) return 0;
    return Lib().collisions->Any(x, y, r, uint32_t(mask), 0);
}

int32_t _TestAllCollisions(float x, float y, float r) {
    ApiScope scope;
    return CountCircle("_TestAllCollisions", x, y, r, ~0u);
}

int32_t _TestAllCollisionsMasked(float x, float y, float r, int32_t mask) {
    ApiScope scope;
    return CountCircle("_TestAllCollisionsMasked", x, y, r, uint32_t(mask));
}

int32_t _RaycastMasked(float sx, float sy, float ex, float ey, float r, int32_t mask) {
    ApiScope scope;
    if (!SweptArgs("_RaycastMasked", sx, sy, ex, ey, r)) return 0;
    // Map y goes into world z, with height 0. The path is drawn before the test, so it shows
    // whether or not something is hit.
    DrawLine(sx, 0, sy, ex, 0, ey, 3);
    return Lib().collisions->AnySwept(sx, sy, ex, ey, r, uint32_t(mask), 0);
}

int32_t _RaycastMaskedIgnore(float sx, float sy, float ex, float ey, float r, int32_t mask,
                             NlHandle ignore) {
    ApiScope scope;
    if (!SweptArgs("_RaycastMaskedIgnore", sx, sy, ex, ey, r)) return 0;
    DrawLine(sx, 0, sy, ex, 0, ey, 3);
    return Lib().collisions->AnySwept(sx, sy, ex, ey, r, uint32_t(mask), ignore);
}

int32_t _RaycastAllMasked(float sx, float sy, float ex, float ey, float r, int32_t mask) {
    ApiScope scope;
    Library& lib = Lib();
    // Follows the same order as CountCircle: clear the count, check, fill the buffer, then publish
    // the new count.
    lib.lastCount = 0;
    if (!SweptArgs("_RaycastAllMasked", sx, sy, ex, ey, r)) return 0;
    const int n = lib.collisions->AllSwept(sx, sy, ex, ey, r, uint32_t(mask), lib.lastQuery);
    lib.lastCount = size_t(n);
    return n;
}

void _GetCollisionRegister(NlHandle* array, int32_t maxCount) {
    ApiScope scope;
    if (!array || maxCount <= 0) {
        NL_WARN("_GetCollisionRegister", "_GetCollisionRegister: null array or maxCount %d",
                maxCount);
        return;
    }
    const Library& lib = Lib();
    const size_t n = std::min(lib.lastCount, size_t(maxCount));
    // Handles are copied without looking them up, so one removed since the query is still listed;
    // moving or removing it then fails as unknown.
    for (size_t k = 0; k < n; ++k) array[k] = lib.lastQuery[k];
}

// --- Segment meshes ---

void _InitSegmentGroundMesh(int32_t segmentId, NlVec3* vertices, NlVec2* uv, NlVec3* normals,
                            int32_t* indices, int32_t textureSegments, float* minY, float* maxY) {
    ApiScope scope;
    Terrain* t = MapOrWarn("_InitSegmentGroundMesh");
    // The null test comes first, so a missing map gives one warning and the terrain is not
    // dereferenced. Only the two height outputs are zeroed; the arrays keep their contents.
    if (!t || !ValidSegment(*t, segmentId, "_InitSegmentGroundMesh")) return SetZero(minY, maxY);
    if (textureSegments < 1) {
        NL_WARN("_InitSegmentGroundMesh", "_InitSegmentGroundMesh: textureSegments %d; using 1",
                textureSegments);
        textureSegments = 1;
    }
    FillGround(*t, segmentId, vertices, uv, normals, indices, textureSegments);
    if (minY) *minY = t->SegmentMinY(segmentId);
    if (maxY) *maxY = t->SegmentMaxY(segmentId);
}

void _UpdateSegmentGroundMesh(int32_t segmentId, NlVec3* vertices, NlVec3* normals, float* minY,
                              float* maxY) {
    ApiScope scope;
    Terrain* t = MapOrWarn("_UpdateSegmentGroundMesh");
    if (!t || !ValidSegment(*t, segmentId, "_UpdateSegmentGroundMesh")) return SetZero(minY, maxY);
    // Texture coordinates and indices do not depend on height, so they are skipped with null, and
    // the texture count of 1 is a mere filler.
    FillGround(*t, segmentId, vertices, nullptr, normals, nullptr, 1);
    if (minY) *minY = t->SegmentMinY(segmentId);
    if (maxY) *maxY = t->SegmentMaxY(segmentId);
}

void _InitSegmentEdgeMesh(int32_t segmentId, NlVec3* vertices, NlVec2* uv, NlVec3* normals,
                          int32_t* indices, int32_t side) {
    ApiScope scope;
    Terrain* t = MapOrWarn("_InitSegmentEdgeMesh");
    if (!t || !ValidSegment(*t, segmentId, "_InitSegmentEdgeMesh") ||
        !ValidSide(side, "_InitSegmentEdgeMesh"))
        return;
    // Only a warning: the strip is still filled, along the segment's own edge facing that side.
    // The matching update call does not repeat the warning.
    if (!SegmentOnSide(*t, segmentId, side))
        NL_WARN("_InitSegmentEdgeMesh", "_InitSegmentEdgeMesh: segment %d is not on side %d",
                segmentId, side);
    FillEdge(*t, segmentId, side, vertices, uv, normals, indices);
}

void _UpdateSegmentEdgeMesh(int32_t segmentId, NlVec3* vertices, NlVec2* uv, int32_t side) {
    ApiScope scope;
    Terrain* t = MapOrWarn("_UpdateSegmentEdgeMesh");
    if (!t || !ValidSegment(*t, segmentId, "_UpdateSegmentEdgeMesh") ||
        !ValidSide(side, "_UpdateSegmentEdgeMesh"))
        return;
    // Texture coordinates are rewritten because they follow the height of the wall's top; the
    // outward normals and the indices stay valid after an edit.
    FillEdge(*t, segmentId, side, vertices, uv, nullptr, nullptr);
}

void _InitSegmentWaterMesh(int32_t segmentId, NlVec3* vertices, NlVec3* normals, int32_t* indices,
                           int32_t edge_x, int32_t egde_z) {
    ApiScope scope;
    Terrain* t = MapOrWarn("_InitSegmentWaterMesh");
    if (!t || !ValidSegment(*t, segmentId, "_InitSegmentWaterMesh")) return;
    // Reduces the arguments to -1, 0 or 1, so 5 acts as 1 and -3 as -1.
    auto sign = [](int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    FillWater(*t, segmentId, vertices, normals, indices, sign(edge_x), sign(egde_z));
}

void _InitSegmentWaterEdgeMesh(int32_t segmentId, NlVec3* vertices, NlVec2* uv, NlVec3* normals,
                               int32_t* indices, int32_t side) {
    ApiScope scope;
    Terrain* t = MapOrWarn("_InitSegmentWaterEdgeMesh");
    if (!t || !ValidSegment(*t, segmentId, "_InitSegmentWaterEdgeMesh") ||
        !ValidSide(side, "_InitSegmentWaterEdgeMesh"))
        return;
    if (!SegmentOnSide(*t, segmentId, side))
        NL_WARN("_InitSegmentWaterEdgeMesh", "_InitSegmentWaterEdgeMesh: segment %d is not on side %d",
                segmentId, side);
    FillWaterEdge(*t, segmentId, side, vertices, uv, normals, indices);
}

void _UpdateSegmentWaterEdgeMesh(int32_t segmentId, NlVec3* vertices, int32_t side) {
    ApiScope scope;
    Terrain* t = MapOrWarn("_UpdateSegmentWaterEdgeMesh");
    if (!t || !ValidSegment(*t, segmentId, "_UpdateSegmentWaterEdgeMesh") ||
        !ValidSide(side, "_UpdateSegmentWaterEdgeMesh"))
        return;
    // Only positions depend on the ground here. Unlike a wall strip, the texture coordinates use
    // fixed levels, so they need no rewrite.
    FillWaterEdge(*t, segmentId, side, vertices, nullptr, nullptr, nullptr);
}

// --- Mesh utilities ---

void _Forsyth(int32_t* indices, int32_t indicesCount, int32_t verticesCount, int32_t lruCacheSize) {
    ApiScope scope;
    if (!indices || indicesCount < 0 || verticesCount < 0) {
        NL_WARN("_Forsyth", "_Forsyth: null indices or negative count; unchanged");
        return;
    }
    // The whole list is checked before any triangle moves, so one bad index leaves the array
    // untouched. The check includes the indices of a trailing partial triangle.
    for (int32_t k = 0; k < indicesCount; ++k)
        if (indices[k] < 0 || indices[k] >= verticesCount) {
            NL_WARN("_Forsyth", "_Forsyth: index %d at %d is outside [0, %d); unchanged",
                    indices[k], k, verticesCount);
            return;
        }
    // The division drops an incomplete triangle from the count: 10 indices are passed as 3
    // triangles, and the tenth index keeps its place.
    OptimizeVertexCache(indices, indicesCount / 3, verticesCount, lruCacheSize);
}

} // extern "C"
