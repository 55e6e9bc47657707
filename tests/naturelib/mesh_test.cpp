// Segment meshes: exact sizes, winding, borders and water.
#include "support.h"

#include <set>

using namespace nltest;

namespace {
// Compared with ==, so it has to be exact in float, as this whole number is. It lies far outside
// the coordinates and heights of these maps.
constexpr float kCanary = -12345.f;

// Allocates extra elements past the n that the library may fill, so a write just beyond the stated
// size lands in owned memory and shows. This form suits types with two components; NlVec3 needs
// the one below, or its z would be left at zero.
template <typename T>
std::vector<T> WithCanary(size_t n, size_t extra = 4) {
    return std::vector<T>(n + extra, T{kCanary, kCanary});
}
template <>
std::vector<NlVec3> WithCanary<NlVec3>(size_t n, size_t extra) {
    return std::vector<NlVec3>(n + extra, NlVec3{kCanary, kCanary, kCanary});
}
std::vector<int32_t> IndexCanary(size_t n) { return std::vector<int32_t>(n + 4, -7); }

template <typename T>
void ExpectUntouchedTail(const std::vector<T>& v, size_t n, const char* what) {
    for (size_t k = n; k < v.size(); ++k) EXPECT_EQ(v[k].x, kCanary) << what << " written past " << n;
}
// Also shows that the first n were written, since an index left at -7 fails the range check.
void ExpectIndexTail(const std::vector<int32_t>& v, size_t n, int vertexCount, const char* what) {
    for (size_t k = 0; k < n; ++k) {
        EXPECT_GE(v[k], 0) << what;
        EXPECT_LT(v[k], vertexCount) << what;
    }
    for (size_t k = n; k < v.size(); ++k) EXPECT_EQ(v[k], -7) << what << " written past " << n;
}

// Each triangle's right-handed winding agrees with its vertices' normals.
void ExpectWindingMatchesNormals(const std::vector<NlVec3>& v, const std::vector<NlVec3>& n,
                                 const std::vector<int32_t>& idx, size_t count, const char* what) {
    for (size_t t = 0; t + 2 < count; t += 3) {
        // The length of the cross product is twice the triangle's area, so a collapsed triangle
        // has no direction to compare. For the others the first vertex's normal stands for the
        // face.
        const NlVec3 face = Cross(Sub(v[idx[t + 1]], v[idx[t]]), Sub(v[idx[t + 2]], v[idx[t]]));
        if (Length(face) < 1e-6f) continue; // a wall strip of zero height
        EXPECT_GT(Dot(face, n[idx[t]]), 0) << what << " triangle " << t / 3;
    }
}
} // namespace

struct SizeCase {
    int segments, sub, layers;
};

class MeshSizes : public Library, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(MeshSizes, FilledToExactlyTheStatedSizes) {
    const SizeCase p = GetParam();
    NlMapConfig c = DefaultConfig();
    c.segments = p.segments;
    c.subSegments = p.sub;
    c.waterLayers = p.layers;
    ASSERT_TRUE(_CreateMap(&c));
    const size_t n = size_t(p.sub);
    // A ground cell has its own 4 corners and centre and 4 triangles. A water cell has 2 triangles
    // per layer over shared corners. A border has a top and a bottom vertex per column. With n = 2
    // and 4 layers the vertex and index counts are 20 and 48, 36 and 96, 6 and 12.
    const size_t gv = 5 * n * n, gi = 12 * n * n, wv = (n + 1) * (n + 1) * size_t(p.layers),
                 wi = 6 * n * n * size_t(p.layers), ev = 2 * (n + 1), ei = 6 * n;
    const int last = p.segments * p.segments - 1;
    for (int seg : {0, last}) {
        auto v = WithCanary<NlVec3>(gv), nr = WithCanary<NlVec3>(gv);
        auto uv = WithCanary<NlVec2>(gv);
        auto idx = IndexCanary(gi);
        float lo = 0, hi = 0;
        _InitSegmentGroundMesh(seg, v.data(), uv.data(), nr.data(), idx.data(), 16, &lo, &hi);
        ExpectUntouchedTail(v, gv, "ground vertices");
        ExpectUntouchedTail(uv, gv, "ground uv");
        ExpectUntouchedTail(nr, gv, "ground normals");
        ExpectIndexTail(idx, gi, int(gv), "ground indices");
        ExpectWindingMatchesNormals(v, nr, idx, gi, "ground");
        EXPECT_LE(lo, hi);
        _UpdateSegmentGroundMesh(seg, v.data(), nr.data(), &lo, &hi);
        ExpectUntouchedTail(v, gv, "updated ground");

        auto wvv = WithCanary<NlVec3>(wv), wn = WithCanary<NlVec3>(wv);
        auto widx = IndexCanary(wi);
        // The signs follow the corner: -1 for segment 0 at low x and z, 1 for the last one at the
        // far side.
        _InitSegmentWaterMesh(seg, wvv.data(), wn.data(), widx.data(), seg == 0 ? -1 : 1, seg == 0 ? -1 : 1);
        ExpectUntouchedTail(wvv, wv, "water vertices");
        ExpectIndexTail(widx, wi, int(wv), "water indices");
        ExpectWindingMatchesNormals(wvv, wn, widx, wi, "water");

        // Sides that aren't on this segment's map border are asked for too, and their index arrays
        // must still come back complete and in range.
        for (int side = 0; side < 4; ++side) {
            auto ev3 = WithCanary<NlVec3>(ev), en = WithCanary<NlVec3>(ev);
            auto euv = WithCanary<NlVec2>(ev);
            auto eidx = IndexCanary(ei);
            _InitSegmentEdgeMesh(seg, ev3.data(), euv.data(), en.data(), eidx.data(), side);
            ExpectUntouchedTail(ev3, ev, "edge vertices");
            ExpectIndexTail(eidx, ei, int(ev), "edge indices");
            ExpectWindingMatchesNormals(ev3, en, eidx, ei, "edge");
            _InitSegmentWaterEdgeMesh(seg, ev3.data(), euv.data(), en.data(), eidx.data(), side);
            ExpectUntouchedTail(ev3, ev, "water edge vertices");
            ExpectIndexTail(eidx, ei, int(ev), "water edge indices");
        }
    }
}

// SizeCase{3, 2, 0} has no water layers, so its water arrays are nothing but canary and must come
// back untouched.
INSTANTIATE_TEST_SUITE_P(Configs, MeshSizes,
                         ::testing::Values(SizeCase{10, 2, 4}, SizeCase{10, 2, 2}, SizeCase{1, 1, 1},
                                           SizeCase{4, 7, 3}, SizeCase{3, 2, 0}));

TEST_F(DefaultMap, GroundMeshCoversItsSegmentSquare) {
    const GroundMesh m = ReadGround(37); // row 3, column 7: x 70..80, z 30..40
    std::set<std::pair<float, float>> corners;
    for (const NlVec3& v : m.vertices) {
        EXPECT_GE(v.x, 70);
        EXPECT_LE(v.x, 80);
        EXPECT_GE(v.z, 30);
        EXPECT_LE(v.z, 40);
        EXPECT_FLOAT_EQ(v.y, _GetDepth(v.x, v.z));
        EXPECT_GE(v.y, m.minY);
        EXPECT_LE(v.y, m.maxY);
        corners.insert({v.x, v.z});
    }
    // The 4 cells bring 5 vertices each; the set merges those of the 20 that share a position,
    // leaving 13.
    EXPECT_EQ(corners.size(), 9u + 4u) << "a 3 x 3 corner lattice plus 4 cell centres";
    float area = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const NlVec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
                     c = m.vertices[m.indices[t + 2]];
        // Signed area in the x-z plane: a triangle facing down subtracts, so a gap, an overlap or
        // a flipped triangle moves the sum away from 10 x 10.
        area += 0.5f * ((b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z));
    }
    EXPECT_NEAR(area, 100, 1e-3f) << "the triangles tile the square once, all facing up";
    EXPECT_FLOAT_EQ(m.uv[0].x, m.vertices[0].x / 10 * 16);
}

TEST_F(DefaultMap, BorderWallsFollowTheGroundDownToTheBottom) {
    struct Case {
        int segment, side;
        NlVec3 outward;
    };
    // Segment 0 is a corner with two borders, z = 0 and x = 0. 95 lies in row 9, at z = 100, and
    // 49 in column 9, at x = 100.
    const Case cases[] = {{0, 0, {0, 0, -1}}, {0, 1, {-1, 0, 0}}, {95, 2, {0, 0, 1}}, {49, 3, {1, 0, 0}}};
    for (const Case& c : cases) {
        std::vector<NlVec3> v(6), n(6);
        std::vector<NlVec2> uv(6);
        std::vector<int32_t> idx(12);
        _InitSegmentEdgeMesh(c.segment, v.data(), uv.data(), n.data(), idx.data(), c.side);
        for (int k = 0; k < 3; ++k) {
            const NlVec3 top = v[2 * k], bottom = v[2 * k + 1];
            EXPECT_FLOAT_EQ(top.y, _GetDepth(top.x, top.z));
            // The wall ends at -10, but where the ground is lower still the bottom follows the
            // top, so the strip has zero height instead of turning over.
            EXPECT_FLOAT_EQ(bottom.y, std::min(-10.f, top.y));
            EXPECT_EQ(n[2 * k].x, c.outward.x);
            EXPECT_EQ(n[2 * k].z, c.outward.z);
            const float edge = c.side == 0 ? top.z : c.side == 1 ? top.x : c.side == 2 ? top.z - 100 : top.x - 100;
            EXPECT_EQ(edge, 0) << "on the map side";
            EXPECT_NEAR(uv[2 * k].y, (top.y + 10) * 0.02f, 1e-5f);
        }
        EXPECT_TRUE(Captured::warnings.empty());
    }
    std::vector<NlVec3> v(6);
    _InitSegmentEdgeMesh(55, v.data(), nullptr, nullptr, nullptr, 0);
    EXPECT_FALSE(Captured::warnings.empty()) << "an inner segment has no border";
}

TEST_F(FlatMap, WaterLayersAndBorders) {
    // Flat ground at the water level: dig so the border strip has depth.
    for (int k = 0; k < 4; ++k) _ToolRaise(0, 0, 6, -1, 0, 0);
    std::vector<NlVec3> v(36), n(36);
    std::vector<int32_t> idx(96);
    _InitSegmentWaterMesh(0, v.data(), n.data(), idx.data(), -1, -1);
    for (int layer = 0; layer < 4; ++layer)
        for (int k = 0; k < 9; ++k) {
            const NlVec3 p = v[size_t(layer * 9 + k)];
            // The four layers are spread evenly over 1.2 below the surface: 0, -0.4, -0.8 and
            // -1.2.
            EXPECT_FLOAT_EQ(p.y, 0 - 1.2f * float(layer) / 3);
            EXPECT_GT(p.x, 0) << "inset from the x = 0 border";
            EXPECT_GT(p.z, 0);
            EXPECT_LE(p.x, 10);
        }
    std::vector<NlVec3> ev(6);
    std::vector<NlVec2> euv(6);
    _InitSegmentWaterEdgeMesh(0, ev.data(), euv.data(), nullptr, nullptr, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(ev[2 * k].y, 0);
        // The strip runs from the surface at 0 down to the ground; where the ground is higher, min
        // closes it to zero height.
        EXPECT_FLOAT_EQ(ev[2 * k + 1].y, std::min(0.f, _GetDepth(ev[2 * k].x, 0)));
    }
    EXPECT_LT(ev[1].y, -0.5f) << "the dug border shows water depth";
    // Raising the dug corner by 3 must lift the bottom of the strip. ev keeps the earlier heights
    // for the comparison.
    _ToolRaise(0, 0, 6, 3, 0, 0);
    std::vector<NlVec3> after(6);
    _UpdateSegmentWaterEdgeMesh(0, after.data(), 0);
    EXPECT_GT(after[1].y, ev[1].y);
}
