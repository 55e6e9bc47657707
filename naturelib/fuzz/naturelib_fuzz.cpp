// libFuzzer target: drives every entry point of naturelib with arbitrary bytes and checks the
// library's promises (no crash, no write past a stated size, finite answers, the collision index
// agreeing with a brute-force shadow, maxDiff and height limits after sculpting).
#include "naturelib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Aborting makes libFuzzer save the current input as a crash, and unlike assert the check stays on
// when NDEBUG is defined. The do/while(0) turns the macro into one statement, so it can stand in
// an unbraced if.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "naturelib_fuzz: check failed at line %d: %s\n", __LINE__, \
                         #cond);                                                          \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// Turns the fuzz input into typed values. Reading past the end gives zero bytes instead of
// failing, so an operation that starts on the last byte still runs to its end. The buffer is
// borrowed, not copied, and must outlive the reader.
class Bytes {
public:
    Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    bool Empty() const { return p_ >= n_; }
    uint8_t U8() { return p_ < n_ ? d_[p_++] : 0; }
    // The first byte read ends up most significant, and missing bytes count as zero: with only the
    // byte 01 left, the result is 0x01000000.
    uint32_t U32() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 8) | U8();
        return v;
    }
    // 16 of the 256 mode values return raw bits, so callers must cope with negative and huge
    // results. On exhausted input the mode is 0 and the raw value is 0, even when lo is greater:
    // Int(1, 12) then returns 0. The range must be ordered, since the span is a divisor.
    int32_t Int(int32_t lo, int32_t hi) { // mostly in [lo, hi], sometimes anything
        const uint8_t mode = U8();
        if (mode < 16) return int32_t(U32());
        const uint32_t span = uint32_t(hi - lo) + 1;
        return lo + int32_t(U32() % span);
    }
    // Modes 0 to 19 pick from the table, where 16 to 19 repeat its first four entries. Modes 20 to
    // 27 take any bit pattern, which can be NaN or infinite. The rest map 16 bits onto the range:
    // for Float(-10, 110), v = 13107 is a fifth of 65535 and gives about 14. Exhausted input gives
    // 0.0f, whatever the range.
    float Float(float lo, float hi) {
        static const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 100.0f, 1e30f, -1e30f,
                                        std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::denorm_min(),
                                        std::numeric_limits<float>::max(), 1e-7f, 99.9999f, 50.0f};
        const uint8_t mode = U8();
        if (mode < 20) return special[mode % 16];
        if (mode < 28) {
            const uint32_t bits = U32();
            float f;
            // Copying the bytes is the defined way to reread an integer's bits as a float; a
            // pointer cast would break the aliasing rules.
            std::memcpy(&f, &bits, 4);
            return f;
        }
        const uint16_t v = uint16_t(U8() << 8 | U8());
        return lo + (hi - lo) * float(v) / 65535.0f;
    }

private:
    const uint8_t* d_;
    size_t n_;
    size_t p_ = 0;
};

// The harness's own copy of one placed collision. Records are marked dead rather than erased, so
// stale handles stay available to PickHandle and new handles can be compared with old ones.
struct Record {
    NlHandle handle;
    float x, y, r;
    int32_t mask;
    bool alive;
};

// What the harness believes the library holds, built afresh for each input and updated only after
// the library has answered.
struct State {
    bool map = false;
    NlMapConfig config{};
    std::vector<Record> records;
    // Handles given up by a removal or by destroying the map. A later placement must not return
    // one of them.
    std::vector<NlHandle> removed;
    // Goes false once a stored position or radius is too large to compare reliably, and stays
    // false for the rest of the input, which turns CheckQuery off.
    bool shadowExact = true;
};

// The library callbacks receive no user pointer, so they reach the state through this global. It
// is valid only while LLVMFuzzerTestOneInput runs.
State* g = nullptr;

bool Small(float v) { return std::isfinite(v) && std::fabs(v) < 1e6f; }

// The values are positional, so their order must follow the field order of NlMapConfig. CreateMap
// starts from this configuration and replaces parts of it.
NlMapConfig DefaultConfig() {
    return NlMapConfig{10, 2, 4, 100, 9999, -9999, -10, 0.02f, 0, 4, 1.2f, 0.01f,
                       1, 1, 1.5f, 2, 5, 4};
}

// Sizes of the mesh arrays of the current map.
struct Sizes {
    size_t ground, groundIdx, water, waterIdx, edge, edgeIdx;
};
// Ground cells share no vertices: each has 5, and 12 indices for four triangles. Water layers are
// shared grids, and an edge is a strip of two vertex rows. With subSegments 2 and waterLayers 3
// this gives ground 20 and 48, water 27 and 72, edge 6 and 12. It needs the configuration of an
// accepted map, as the counts are cast to size_t unchecked.
Sizes MeshSizes() {
    const size_t n = size_t(g->config.subSegments), l = size_t(g->config.waterLayers);
    return {5 * n * n, 12 * n * n, (n + 1) * (n + 1) * l, 6 * n * n * l, 2 * (n + 1), 6 * n};
}

// Called by the library with the number of changed segments and a height range. It reads their
// indices back, rebuilds each ground mesh and holds the results against the reported range.
void OnUpdate(int32_t length, float lo, float hi) {
    FUZZ_CHECK(g && g->map);
    const int segments = g->config.segments * g->config.segments;
    FUZZ_CHECK(length > 0 && length <= segments);
    FUZZ_CHECK(std::isfinite(lo) && std::isfinite(hi) && lo <= hi);
    std::vector<int32_t> reg(static_cast<size_t>(length));
    _GetSegmentRegister(reg.data(), length);
    for (int k = 0; k < length; ++k) {
        FUZZ_CHECK(reg[size_t(k)] >= 0 && reg[size_t(k)] < segments);
        // Strictly ascending order also rules out a segment being listed twice.
        if (k) FUZZ_CHECK(reg[size_t(k - 1)] < reg[size_t(k)]);
    }
    // Rebuild like the world controller does.
    const Sizes s = MeshSizes();
    std::vector<NlVec3> v(s.ground), n(s.ground);
    for (int32_t seg : reg) {
        float a = 0, b = 0;
        _UpdateSegmentGroundMesh(seg, v.data(), n.data(), &a, &b);
        // Each segment's own height range must lie within the range reported for the whole update.
        FUZZ_CHECK(a <= b && a >= lo && b <= hi);
        // Normals must have unit length. A NaN component fails as well, because the comparison is
        // then false.
        for (const NlVec3& q : n) FUZZ_CHECK(std::fabs(q.x * q.x + q.y * q.y + q.z * q.z - 1) < 1e-3f);
    }
    // Structural calls are refused from here.
    FUZZ_CHECK(_DestroyCurrentMap() == 0);
    // No result is checked here. If this raise led to another OnUpdate, each level would raise
    // again and the recursion would have no end.
    _ToolRaise(50, 50, 3, 1, 0.5f, 0.5f);
}

void OnLog(const char* m) { FUZZ_CHECK(m != nullptr && std::strlen(m) < 1024); }
void OnDraw(float, float, float, float, float, float, float, int32_t) {}

// Samples the height at the cell corners and checks the limits and the step between neighbours
// along i. Grids above 40 cells a side are skipped for speed, since 40 already means 1681 points.
// CreateMap sets maxDiff to 0 to switch this check off when a height limit is not finite.
void CheckMaxDiff() {
    const NlMapConfig& c = g->config;
    const int cells = c.segments * c.subSegments;
    if (cells > 40 || !(c.maxDiff > 0) || !std::isfinite(c.maxDiff)) return;
    const float step = c.size / float(cells);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float h = _GetDepth(float(i) * step, float(j) * step);
            FUZZ_CHECK(std::isfinite(h));
            // The heights are printed first because FUZZ_CHECK shows only the text of its
            // condition.
            if (c.minY <= c.maxY && !(h >= c.minY && h <= c.maxY)) {
                std::fprintf(stderr, "height %g at (%d, %d) outside [%g, %g]\n", double(h), i, j,
                             double(c.minY), double(c.maxY));
                FUZZ_CHECK(false);
            }
            if (i < cells) {
                const float h2 = _GetDepth(float(i + 1) * step, float(j) * step);
                // The tolerance grows with the height because float rounding does: at height 1000
                // it is 0.001 + 0.01 = 0.011.
                const float tol = 1e-3f + 1e-5f * std::max(std::fabs(h), std::fabs(h2));
                FUZZ_CHECK(std::fabs(h - h2) <= c.maxDiff + tol);
            }
        }
}

// Counts the matching live records one by one and compares that with the library's count. It gives
// up without a verdict when the inputs are too large or a record lies on the boundary.
void CheckQuery(float x, float y, float r, int32_t mask, int32_t count) {
    if (!g->shadowExact || !Small(x) || !Small(y)) return;
    // A negative or non-finite radius counts as zero, the same rule by which placed and moved
    // records are stored.
    if (!std::isfinite(r) || r < 0) r = 0;
    if (!Small(r)) return;
    int expect = 0;
    for (const Record& rec : g->records) {
        if (!rec.alive) continue;
        // Doubles keep the harness's own rounding well below the tolerance used next.
        const double dx = double(rec.x) - x, dy = double(rec.y) - y, rr = double(rec.r) + r;
        const double d2 = dx * dx + dy * dy;
        // One doubtful record makes the whole count doubtful, so the query is dropped. With radii
        // summing to 2, squared distances from 3.996 to 4.004 are left undecided.
        if (std::fabs(d2 - rr * rr) <= 1e-3 * std::max(1.0, rr * rr)) return; // too close to call
        // One shared mask bit is enough. A record with mask 0 never matches, not even for a query
        // with mask -1.
        if ((rec.mask & mask) && d2 < rr * rr) ++expect;
    }
    FUZZ_CHECK(count == expect);
}

// Mixes handles that may be live, handles already given up, zero and random bits. Records include
// dead ones, so the first choice can be stale too. With no records yet, modes below 220 end up
// returning 0.
NlHandle PickHandle(Bytes& b) {
    const uint8_t mode = b.U8();
    if (mode < 150 && !g->records.empty()) return g->records[b.U8() % g->records.size()].handle;
    if (mode < 200 && !g->removed.empty()) return g->removed[b.U8() % g->removed.size()];
    if (mode < 220) return 0;
    return NlHandle(b.U32()) << (b.U8() % 33);
}

// Tries to create a map from the default configuration with some groups of settings replaced, each
// group chosen by one bit of the mode byte. The harness state changes only if the library accepts.
void CreateMap(Bytes& b) {
    NlMapConfig c = DefaultConfig();
    const uint8_t mode = b.U8();
    c.segments = b.Int(1, 12);
    c.subSegments = b.Int(1, 4);
    c.waterLayers = b.Int(0, 5);
    // Big maps are valid but slow under the sanitizers; keep the accepted ones small so each
    // input stays fast (out-of-range counts are still tried: they are refused up front).
    const int64_t cells = int64_t(c.segments) * c.subSegments;
    // The reduced counts give at most 16 * 4 = 64 cells a side. For example 300 segments of 3 make
    // 900 cells, which become 13 segments of 4, or 52. The product is taken in 64 bits because Int
    // can return any 32-bit value.
    if (c.segments >= 1 && c.subSegments >= 1 && cells > 64 && cells <= 1024) {
        c.segments = 1 + c.segments % 16;
        c.subSegments = 1 + c.subSegments % 4;
    }
    if (mode & 1) c.size = b.Float(1, 200);
    if (mode & 2) {
        c.maxY = b.Float(-20, 30);
        c.minY = b.Float(-30, 20);
    }
    if (mode & 4) c.maxDiff = b.Float(-1, 6);
    if (mode & 8) c.randMaxFactor = b.Float(-10, 60);
    if (mode & 16) {
        c.randScale = b.Float(0, 0.2f);
        c.randOctaves = b.Float(0, 10);
        c.randPersistence = b.Float(-2, 2);
        c.randResolution = b.Float(0, 4);
        c.randStartFactor = b.Float(0, 4);
    }
    if (mode & 32) {
        c.waterLevel = b.Float(-10, 10);
        c.mountainLevel = b.Float(-10, 10);
        c.waterDepth = b.Float(-2, 5);
        c.edgeMinY = b.Float(-20, 5);
        c.edgeTextureScale = b.Float(-1, 1);
    }
    const bool wasMap = g->map;
    const int32_t ok = _CreateMap(&c);
    // A second map must be refused while one exists. The flag was read before the call because
    // success changes it below.
    if (wasMap) FUZZ_CHECK(!ok);
    if (ok) {
        g->map = true;
        g->config = c;
        // Repair as the library does, for the checks that use the limits.
        if (!std::isfinite(c.minY) || !std::isfinite(c.maxY)) g->config.maxDiff = 0;
        // The library bounds every height setting to +-1e7 and swaps inverted limits.
        g->config.minY = std::clamp(g->config.minY, -1e7f, 1e7f);
        g->config.maxY = std::clamp(g->config.maxY, -1e7f, 1e7f);
        // The checks need the limits in the order the library uses: minY 10 with maxY -5 becomes
        // -5 to 10.
        if (g->config.minY > g->config.maxY) std::swap(g->config.minY, g->config.maxY);
        for (Record& r : g->records) r.alive = false;
    }
}

// Calls one mesh function with arrays sized by MeshSizes, mostly with a valid segment and side,
// sometimes with arbitrary ones or a null array.
void MeshOp(Bytes& b) {
    if (!g->map) {
        // Still must be safe.
        NlVec3 v[8];
        _InitSegmentEdgeMesh(0, v, nullptr, nullptr, nullptr, 0);
        return;
    }
    const Sizes s = MeshSizes();
    const int segments = g->config.segments * g->config.segments;
    const uint8_t op = b.U8() % 8;
    const int32_t seg = b.U8() < 240 ? int32_t(b.U8() % segments) : int32_t(b.U32());
    const int32_t side = b.U8() < 240 ? int32_t(b.U8() % 4) : int32_t(b.U32());
    const bool nulls = b.U8() < 40;
    // Exact sizes: ASan reports any write past them.
    std::vector<NlVec3> v(std::max<size_t>(s.ground, s.water)), n(v.size());
    std::vector<NlVec2> uv(v.size());
    std::vector<int32_t> idx(std::max(s.groundIdx, s.waterIdx));
    // Trims the vertex arrays to the chosen mesh, which also makes the closing NaN scan cover just
    // its vertices.
    const auto exact = [&](size_t count) {
        v.resize(count);
        n.resize(count);
        uv.resize(count);
    };
    float lo = 0, hi = 0;
    switch (op) {
    case 0:
        exact(s.ground);
        idx.resize(s.groundIdx);
        _InitSegmentGroundMesh(seg, nulls ? nullptr : v.data(), uv.data(), n.data(), idx.data(), b.Int(0, 32), &lo, &hi);
        // The index array starts zeroed, so the check also holds if the library refuses the call
        // and writes nothing.
        if (seg >= 0 && seg < segments)
            for (int32_t i : idx) FUZZ_CHECK(i >= 0 && size_t(i) < s.ground);
        break;
    case 1:
        exact(s.ground);
        _UpdateSegmentGroundMesh(seg, nulls ? nullptr : v.data(), n.data(), &lo, nulls ? nullptr : &hi);
        break;
    case 2:
        exact(s.edge);
        idx.resize(s.edgeIdx);
        _InitSegmentEdgeMesh(seg, v.data(), nulls ? nullptr : uv.data(), n.data(), idx.data(), side);
        break;
    case 3:
        exact(s.edge);
        _UpdateSegmentEdgeMesh(seg, v.data(), uv.data(), side);
        break;
    case 4:
        exact(s.water);
        idx.resize(s.waterIdx);
        _InitSegmentWaterMesh(seg, v.data(), n.data(), nulls ? nullptr : idx.data(), b.Int(-1, 1),
                              b.Int(-1, 1));
        break;
    case 5:
        exact(s.edge);
        idx.resize(s.edgeIdx);
        _InitSegmentWaterEdgeMesh(seg, v.data(), uv.data(), n.data(), idx.data(), side);
        break;
    default:
        exact(s.edge);
        _UpdateSegmentWaterEdgeMesh(seg, v.data(), side);
        break;
    }
    // Runs after refused calls too; the arrays start zeroed, so untouched entries pass.
    for (const NlVec3& q : v) FUZZ_CHECK(!std::isnan(q.x) && !std::isnan(q.y) && !std::isnan(q.z));
}

// Runs one operation picked by the next byte and checks its answer against the state. Operations
// with two case labels come up twice as often. Most also run without a map, when the library must
// still answer sensibly.
void Op(Bytes& b) {
    switch (b.U8() % 20) {
    case 0: CreateMap(b); break;
    case 1:
        // Only a quarter of the byte values destroy the map, so that maps live long enough to
        // collect records and sculpting.
        if (b.U8() < 64) {
            const int32_t ok = _DestroyCurrentMap();
            FUZZ_CHECK(ok == (g->map ? 1 : 0));
            if (g->map)
                for (Record& r : g->records)
                    if (r.alive) {
                        r.alive = false;
                        g->removed.push_back(r.handle);
                    }
            g->map = false;
        }
        break;
    case 2:
    case 3: {
        const float x = b.Float(-10, 110), y = b.Float(-10, 110), r = b.Float(-1, 20);
        const float s = b.Float(-5, 5), sm = b.Float(-0.5f, 1.5f), res = b.Float(-1, 3);
        _ToolRaise(x, y, r, s, sm, res);
        if (g->map) CheckMaxDiff();
        break;
    }
    case 4: {
        const float x = b.Float(-10, 110), y = b.Float(-10, 110);
        const float h = _GetDepth(x, y);
        // Starts at unit length so that the length check below still holds when a null pointer is
        // passed and nothing is written.
        NlVec3 n{0, 1, 0};
        const float h2 = _GetDepthAndNormal(x, y, b.U8() < 10 ? nullptr : &n);
        _GetNormal(x, y, b.U8() < 10 ? nullptr : &n);
        FUZZ_CHECK(std::isfinite(h));
        // Both functions must agree exactly, not within a tolerance. Non-finite positions are
        // exempt, though the height must be finite even there.
        if (std::isfinite(x) && std::isfinite(y)) FUZZ_CHECK(h == h2);
        FUZZ_CHECK(std::fabs(n.x * n.x + n.y * n.y + n.z * n.z - 1) < 1e-3f);
        break;
    }
    case 5: {
        const float x = b.Float(-10, 110), y = b.Float(-10, 110), len = b.Float(-1, 5);
        const float ry = b.Float(-720, 720);
        float oy = 0, oa = 0;
        NlVec3 n{};
        _GetDepthAndAngle(x, y, len, b.Float(-5, 5), b.Float(-90, 90), ry, &oy, &oa);
        // The outputs start at zero, so the checks in this case also hold for an output whose
        // pointer is passed as null.
        FUZZ_CHECK(std::isfinite(oy) && std::isfinite(oa) && std::fabs(oa) <= 90);
        _GetDepthAndAngleForward(x, y, len, ry, b.U8() < 10 ? nullptr : &oy, &oa);
        FUZZ_CHECK(std::isfinite(oa) && std::fabs(oa) <= 90);
        _GetDepthAndNormal2(x, y, len, 0, 0, ry, &oy, b.U8() < 10 ? nullptr : &n);
        FUZZ_CHECK(std::isfinite(oy));
        break;
    }
    case 6: {
        const float ox = b.Float(-20, 120), oy = b.Float(-20, 40), oz = b.Float(-20, 120);
        const float dx = b.Float(-1, 1), dy = b.Float(-1, 1), dz = b.Float(-1, 1);
        const NlVec3 p = _GetPointByRay(ox, oy, oz, dx, dy, dz, b.Float(0, 1), b.Int(0, 20));
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // A point at exactly the origin is read as a miss, so a real hit there goes unchecked.
        const bool hit = p.x != 0 || p.y != 0 || p.z != 0;
        if (hit && g->map && Small(p.y)) {
            const float h = _GetDepth(p.x, p.z);
            // The tolerance follows the ground height and the height the ray starts from: with h =
            // 10 and oy = 20 it is 0.01 + 0.001 + 0.002 = 0.013.
            FUZZ_CHECK(std::fabs(p.y - h) <= 1e-2f + 1e-4f * std::fabs(h) + 1e-4f * std::fabs(oy));
        }
        break;
    }
    case 7: {
        // The -1 marks an output that was not written. The total is checked only when w was
        // written, while m and k must be written on each call.
        int32_t w = -1, m = -1, k = -1;
        _GetGroundStatistics(b.Float(-10, 110), b.Float(-10, 110), b.Float(-1, 60),
                             b.U8() < 10 ? nullptr : &w, &m, &k);
        FUZZ_CHECK(m >= 0 && k >= 0);
        if (w >= 0) FUZZ_CHECK(w + m + k >= 1 && w + m + k <= 300);
        break;
    }
    case 8:
    case 9: {
        const float x = b.Float(-10, 110), y = b.Float(-10, 110), r = b.Float(-0.5f, 3);
        const int32_t mask = b.Int(0, 127);
        NlCollisionConfig c{mask};
        // Starts non-zero so that a refused placement is seen to reset it to 0.
        NlHandle h = NlHandle(1);
        const uint8_t nulls = b.U8();
        const int32_t seg = _PlaceCollision(x, y, r, nulls < 8 ? nullptr : &h, nulls == 9 ? nullptr : &c);
        // Without a handle there is nothing to record. If the library placed something anyway, a
        // later CheckQuery could show it as a count that is too high.
        if (nulls < 8) break;
        if (!g->map || nulls == 9 || !std::isfinite(x) || !std::isfinite(y)) {
            FUZZ_CHECK(seg == -1 && h == 0);
            break;
        }
        FUZZ_CHECK(h != 0 && seg >= 0 && seg < g->config.segments * g->config.segments);
        // The records include dead ones, so a handle must be new for the whole input, across maps
        // as well.
        for (const Record& rec : g->records) FUZZ_CHECK(rec.handle != h);
        for (NlHandle old : g->removed) FUZZ_CHECK(old != h);
        const float rr = std::isfinite(r) && r > 0 ? r : 0;
        g->records.push_back({h, x, y, rr, mask, true});
        if (!Small(x) || !Small(y) || !Small(rr)) g->shadowExact = false;
        break;
    }
    case 10: {
        const NlHandle h = PickHandle(b);
        const float x = b.Float(-10, 110), y = b.Float(-10, 110), r = b.Float(-0.5f, 3);
        const int32_t seg = _MoveCollision(x, y, r, h);
        auto it = std::find_if(g->records.begin(), g->records.end(),
                               [&](const Record& rec) { return rec.handle == h && rec.alive; });
        // A bad position must be refused, but a bad radius must not: it is stored as zero below.
        // Destroying a map marks its records dead, so handles from an earlier map must be refused
        // here too.
        if (it == g->records.end() || !std::isfinite(x) || !std::isfinite(y)) {
            FUZZ_CHECK(seg == -1);
        } else {
            FUZZ_CHECK(seg >= 0);
            it->x = x;
            it->y = y;
            it->r = std::isfinite(r) && r > 0 ? r : 0;
            if (!Small(x) || !Small(y) || !Small(it->r)) g->shadowExact = false;
        }
        break;
    }
    case 11: {
        const NlHandle h = PickHandle(b);
        const int32_t ok = _RemoveCollision(h);
        auto it = std::find_if(g->records.begin(), g->records.end(),
                               [&](const Record& rec) { return rec.handle == h && rec.alive; });
        // Removal must succeed exactly once for each handle. The record is looked up after the
        // call but still shows the state before it.
        FUZZ_CHECK(ok == (it != g->records.end() ? 1 : 0));
        if (it != g->records.end()) {
            it->alive = false;
            g->removed.push_back(h);
        }
        break;
    }
    case 12:
    case 13: {
        const float x = b.Float(-10, 110), y = b.Float(-10, 110), r = b.Float(-0.5f, 10);
        const int32_t mask = b.Int(0, 127);
        const uint8_t which = b.U8() % 4;
        int32_t count = 0;
        if (which == 0) count = _TestAllCollisionsMasked(x, y, r, mask);
        else if (which == 1) count = _TestAllCollisions(x, y, r);
        else if (which == 2) count = _TestCollisionMasked(x, y, r, mask) ? 1 : 0;
        else count = _TestCollision(x, y, r) ? 1 : 0;
        if (g->map && which == 0) CheckQuery(x, y, r, mask, count);
        // The unmasked query is modelled as a mask with all bits set. The two yes/no queries are
        // not compared with the records.
        if (g->map && which == 1) CheckQuery(x, y, r, -1, count);
        FUZZ_CHECK(count >= 0);
        // Read back into an array of exactly maxCount entries.
        const int32_t max = b.Int(0, 40);
        // The upper bound keeps a raw 32-bit value from Int from asking for a huge allocation.
        if (max > 0 && max < 100000) {
            std::vector<NlHandle> out(static_cast<size_t>(max));
            _GetCollisionRegister(out.data(), max);
        } else {
            // A null array, or a count of zero or less; a huge count only ever with the null array,
            // since the library trusts the caller's array to hold maxCount entries.
            NlHandle one[1];
            const bool null = b.U8() < 128;
            // The one-element array never comes with a count above 1: 2000000 is cut to 1, while
            // -5 is passed on as it is.
            _GetCollisionRegister(null ? nullptr : one, null ? max : std::min<int32_t>(max, 1));
        }
        break;
    }
    case 14: {
        const float sx = b.Float(-10, 110), sy = b.Float(-10, 110), ex = b.Float(-10, 110),
                    ey = b.Float(-10, 110), r = b.Float(-0.5f, 3);
        const int32_t mask = b.Int(0, 127);
        switch (b.U8() % 3) {
        case 0: _RaycastMasked(sx, sy, ex, ey, r, mask); break;
        // The handle to ignore can be live, stale, zero or random. Only the count from the third
        // variant is checked; the other two calls just have to return.
        case 1: _RaycastMaskedIgnore(sx, sy, ex, ey, r, mask, PickHandle(b)); break;
        default: FUZZ_CHECK(_RaycastAllMasked(sx, sy, ex, ey, r, mask) >= 0); break;
        }
        break;
    }
    case 15: {
        const int32_t max = b.Int(0, 200);
        if (max > 0 && max < 100000) {
            std::vector<int32_t> out(static_cast<size_t>(max));
            _GetSegmentRegister(out.data(), max);
        } else {
            // Reached with a count of zero or less, or with a huge one; the null array must then
            // be left alone.
            _GetSegmentRegister(nullptr, max);
        }
        break;
    }
    case 16:
    case 17: MeshOp(b); break;
    case 18: {
        // Up to 96 indices, not necessarily whole triangles. Index values run up to 40 while the
        // vertex count is drawn separately, so some inputs refer to vertices that do not exist.
        const size_t count = b.U8() % 97;
        const int32_t vertices = b.Int(0, 40);
        std::vector<int32_t> idx(count);
        for (int32_t& i : idx) i = b.U8() < 250 ? int32_t(b.U8() % 41) : int32_t(b.U32());
        const std::vector<int32_t> before = idx;
        _Forsyth(count || b.U8() < 200 ? idx.data() : nullptr, int32_t(count), vertices, b.Int(0, 70));
        // Same multiset of indices, whatever happened.
        std::vector<int32_t> s1 = before, s2 = idx;
        std::sort(s1.begin(), s1.end());
        std::sort(s2.begin(), s2.end());
        FUZZ_CHECK(s1 == s2);
        break;
    }
    default:
        if (b.U8() & 1) _SetSeed(b.U32());
        else _SetDebugDraw(b.U8() & 1);
        break;
    }
}

} // namespace

// The library keeps its state between calls, so each input first destroys any map and resets seed,
// debug drawing and callbacks; otherwise a crash might not repeat from its input alone. The state
// is published in g before the first library call because callbacks may still be installed from
// the previous input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    State state;
    g = &state;
    _DestroyCurrentMap();
    _SetSeed(0);
    _SetDebugDraw(0);
    SetDebugLogCallback(OnLog, OnLog, OnLog, OnDraw, OnDraw);
    SetCallbacks(OnUpdate);
    Bytes b(data, size);
    // Most inputs start on a map.
    if (b.U8() < 200) {
        const NlMapConfig c = DefaultConfig();
        state.map = _CreateMap(&c) != 0;
        state.config = c;
    }
    // The cap bounds the time one input can take, and stopping at the end of the data avoids
    // operations made only of zero bytes.
    for (int ops = 0; ops < 256 && !b.Empty(); ++ops) Op(b);
    // The map goes while g still points to live state, since the library may call back during the
    // call.
    _DestroyCurrentMap();
    g = nullptr;
    return 0;
}
