// Shared fixture for the terrain library tests: a fresh default map per test, and the
// library's reports captured for assertions.
#pragma once

#include "naturelib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nltest {

// Tests rely on this geometry: 10 segments over 100 units are 10 units each, and 2 subdivisions
// make cells of 5 units. Fields not set here are zero. Changing the size or the subdivision also
// means changing buffer sizes and distances written out in the tests.
inline NlMapConfig DefaultConfig() {
    NlMapConfig c{};
    c.segments = 10;
    c.subSegments = 2;
    c.waterLayers = 4;
    c.size = 100;
    c.maxY = 9999;
    c.minY = -9999;
    c.edgeMinY = -10;
    c.edgeTextureScale = 0.02f;
    c.waterLevel = 0;
    c.mountainLevel = 4;
    c.waterDepth = 1.2f;
    c.randScale = 0.01f;
    c.randOctaves = 1;
    c.randPersistence = 1;
    c.randResolution = 1.5f;
    c.randStartFactor = 2;
    c.randMaxFactor = 5;
    c.maxDiff = 4;
    return c;
}

// A flat map at height 0 (no relief amplitude).
inline NlMapConfig FlatConfig() {
    NlMapConfig c = DefaultConfig();
    c.randMaxFactor = 0;
    return c;
}

// The library takes plain function pointers, so the captured state is static and outlives a single
// test. It has to be cleared before a step whose reports are counted.
struct Captured {
    static inline std::vector<std::string> messages, warnings, errors;
    static inline int draws = 0;
    static inline std::vector<int> updateLengths;
    static inline float updateMin = 0, updateMax = 0;
    // updateMin and updateMax keep their last values, so they mean something only while
    // updateLengths is not empty.
    static void Clear() {
        messages.clear();
        warnings.clear();
        errors.clear();
        draws = 0;
        updateLengths.clear();
    }
    static void OnMessage(const char* m) { messages.emplace_back(m); }
    static void OnWarning(const char* m) { warnings.emplace_back(m); }
    static void OnError(const char* m) { errors.emplace_back(m); }
    static void OnDraw(float, float, float, float, float, float, float, int32_t) { ++draws; }
    static void OnUpdate(int32_t length, float lo, float hi) {
        updateLengths.push_back(length);
        updateMin = lo;
        updateMax = hi;
    }
};

class Library : public ::testing::Test {
protected:
    // The order matters: a leftover map goes first, the seed is fixed before a derived fixture
    // creates its map, and the capture is cleared last so that nothing reported during setup
    // reaches the test.
    void SetUp() override {
        _DestroyCurrentMap();
        _SetSeed(0);
        _SetDebugDraw(0);
        SetDebugLogCallback(Captured::OnMessage, Captured::OnWarning, Captured::OnError,
                            Captured::OnDraw, Captured::OnDraw);
        SetCallbacks(Captured::OnUpdate);
        Captured::Clear();
    }
    void TearDown() override {
        _DestroyCurrentMap();
        SetCallbacks(nullptr);
    }
};

// A test with the default map created.
class DefaultMap : public Library {
protected:
    // The base setup must come first, so that seed and callbacks are in place when the map is
    // created. Reports from the creation are then dropped. If creation fails, the ASSERT keeps the
    // test body from running.
    void SetUp() override {
        Library::SetUp();
        ASSERT_TRUE(_CreateMap(&config));
        Captured::Clear();
    }
    NlMapConfig config = DefaultConfig();
};

class FlatMap : public Library {
protected:
    void SetUp() override {
        Library::SetUp();
        ASSERT_TRUE(_CreateMap(&config));
        Captured::Clear();
    }
    // Kept as a member so that a test can destroy the map and create the same one again.
    NlMapConfig config = FlatConfig();
};

struct GroundMesh {
    std::vector<NlVec3> vertices, normals;
    std::vector<NlVec2> uv;
    std::vector<int32_t> indices;
    float minY = 0, maxY = 0;
};

// Each cell has four corners and a centre, so 5 vertices and 4 triangles: 20 vertices and 48
// indices for n = 2. The library is not told the buffer sizes, so n must match the map's
// subSegments.
inline GroundMesh ReadGround(int segment, int n = 2) {
    GroundMesh m;
    m.vertices.resize(5 * n * n);
    m.normals.resize(5 * n * n);
    m.uv.resize(5 * n * n);
    m.indices.resize(12 * n * n);
    _InitSegmentGroundMesh(segment, m.vertices.data(), m.uv.data(), m.normals.data(),
                           m.indices.data(), 16, &m.minY, &m.maxY);
    return m;
}

inline NlVec3 Sub(NlVec3 a, NlVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline NlVec3 Cross(NlVec3 a, NlVec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(NlVec3 a, NlVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(NlVec3 a) { return std::sqrt(Dot(a, a)); }

// Height of the mesh triangles of `m` at (x, z) by plain barycentric interpolation, or NAN when
// no triangle of the mesh covers the point.
inline float MeshHeightAt(const GroundMesh& m, float x, float z) {
    // Works in the xz plane and returns the height from the first triangle in index order that
    // covers the point.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const NlVec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
                     c = m.vertices[m.indices[t + 2]];
        const float det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        // A triangle with no area seen from above cannot give a height and would divide by zero.
        if (det == 0) continue;
        const float l1 = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / det;
        const float l2 = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / det;
        const float l0 = 1 - l1 - l2;
        // Slightly below zero, so rounding does not make a point on a shared edge fall between two
        // triangles.
        const float eps = -1e-5f;
        if (l0 >= eps && l1 >= eps && l2 >= eps) return l0 * a.y + l1 * b.y + l2 * c.y;
    }
    return NAN;
}

// Segments are numbered row by row along x: (35, 72) gives 7 * 10 + 3 = 73. Valid only for 0 <= x,
// z < size; x = 100 would already count as the next row.
inline int SegmentOf(float x, float z, int segments = 10, float size = 100) {
    const float side = size / float(segments);
    return int(z / side) * segments + int(x / side);
}

} // namespace nltest
