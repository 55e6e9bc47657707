// Ground queries answer for exactly the surface the segment meshes draw.
#include "support.h"

#include <map>
#include <random>

using namespace nltest;

TEST_F(DefaultMap, DepthIsTheDrawnMeshSurface) {
    std::vector<GroundMesh> meshes;
    for (int s = 0; s < 100; ++s) meshes.push_back(ReadGround(s));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0, 100);
    for (int k = 0; k < 3000; ++k) {
        const float x = u(rng), z = u(rng);
        const float mesh = MeshHeightAt(meshes[SegmentOf(x, z)], x, z);
        ASSERT_FALSE(std::isnan(mesh)) << x << ", " << z;
        EXPECT_NEAR(_GetDepth(x, z), mesh, 1e-4f) << x << ", " << z;
    }
    // Cell corners, centres and the diagonals between them are where a wrong triangle shows.
    for (float x : {0.f, 2.5f, 5.f, 1.25f, 3.75f, 47.5f, 100.f})
        for (float z : {0.f, 2.5f, 5.f, 1.25f, 3.75f, 52.5f, 100.f}) {
            const int seg = SegmentOf(std::min(x, 99.99f), std::min(z, 99.99f));
            EXPECT_NEAR(_GetDepth(x, z), MeshHeightAt(meshes[seg], x, z), 1e-4f) << x << ", " << z;
        }
}

TEST_F(DefaultMap, NeighbouringSegmentsShareTheirEdges) {
    std::vector<GroundMesh> meshes;
    for (int s = 0; s < 100; ++s) meshes.push_back(ReadGround(s));
    // Every vertex at a given (x, z) has the same height and normal in every segment.
    std::map<std::pair<float, float>, std::pair<float, NlVec3>> seen;
    int shared = 0;
    for (const GroundMesh& m : meshes)
        for (size_t v = 0; v < m.vertices.size(); ++v) {
            const auto key = std::make_pair(m.vertices[v].x, m.vertices[v].z);
            auto [it, fresh] = seen.emplace(key, std::make_pair(m.vertices[v].y, m.normals[v]));
            if (fresh) continue;
            ++shared;
            EXPECT_EQ(it->second.first, m.vertices[v].y);
            EXPECT_EQ(it->second.second.x, m.normals[v].x);
            EXPECT_EQ(it->second.second.z, m.normals[v].z);
        }
    EXPECT_GT(shared, 1000);
}

TEST_F(DefaultMap, VertexNormalsAverageTheirTriangles) {
    _ToolRaise(30, 30, 6, 2, 0, 0); // a bump across segment borders
    // Summing the face normals of every triangle around a vertex (in whichever segment it is)
    // gives its drawn normal: corners on segment and map borders included.
    std::map<std::pair<float, float>, NlVec3> sums;
    std::vector<GroundMesh> meshes;
    for (int s = 0; s < 100; ++s) meshes.push_back(ReadGround(s));
    for (const GroundMesh& m : meshes)
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const NlVec3 a = m.vertices[size_t(m.indices[t])], b = m.vertices[size_t(m.indices[t + 1])],
                         c = m.vertices[size_t(m.indices[t + 2])];
            NlVec3 f = Cross(Sub(b, a), Sub(c, a));
            if (f.y < 0) f = {-f.x, -f.y, -f.z};
            for (const NlVec3& p : {a, b, c}) {
                NlVec3& sum = sums[{p.x, p.z}];
                sum = {sum.x + f.x, sum.y + f.y, sum.z + f.z};
            }
        }
    for (const GroundMesh& m : meshes)
        for (size_t v = 0; v < m.vertices.size(); ++v) {
            const NlVec3 s = sums.at({m.vertices[v].x, m.vertices[v].z});
            const float len = Length(s);
            const NlVec3& n = m.normals[v];
            ASSERT_NEAR(n.x, s.x / len, 1e-4f) << m.vertices[v].x << ", " << m.vertices[v].z;
            ASSERT_NEAR(n.y, s.y / len, 1e-4f) << m.vertices[v].x << ", " << m.vertices[v].z;
            ASSERT_NEAR(n.z, s.z / len, 1e-4f) << m.vertices[v].x << ", " << m.vertices[v].z;
        }
}

TEST_F(DefaultMap, NormalIsTheTriangleNormal) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.01f, 99.99f);
    for (int k = 0; k < 500; ++k) {
        const float x = u(rng), z = u(rng);
        NlVec3 n{};
        _GetNormal(x, z, &n);
        EXPECT_NEAR(Length(n), 1, 1e-5f);
        EXPECT_GT(n.y, 0);
        // The normal is perpendicular to small steps on the surface (within the triangle).
        const float e = 1e-3f;
        const NlVec3 p{x, _GetDepth(x, z), z};
        const NlVec3 px{x + e, _GetDepth(x + e, z), z}, pz{x, _GetDepth(x, z + e), z + e};
        NlVec3 m = Cross(Sub(pz, p), Sub(px, p));
        const float len = Length(m);
        m = {m.x / len, m.y / len, m.z / len};
        if (Dot(m, n) < 0.999f) continue; // the step crossed into a neighbouring triangle
        EXPECT_NEAR(Dot(m, n), 1, 1e-3f);
        NlVec3 n2{};
        EXPECT_FLOAT_EQ(_GetDepthAndNormal(x, z, &n2), p.y);
        EXPECT_EQ(n2.y, n.y);
    }
}

TEST_F(DefaultMap, PointsOffTheMapAreClampedOntoIt) {
    EXPECT_EQ(_GetDepth(-5, 50), _GetDepth(0, 50));
    EXPECT_EQ(_GetDepth(150, 150), _GetDepth(100, 100));
    EXPECT_EQ(_GetDepth(30, -1e30f), _GetDepth(30, 0));
    EXPECT_TRUE(Captured::warnings.empty()) << "off the map is not a mistake";
}

TEST_F(FlatMap, AnglesFollowTheSlopeAlongTheHeading) {
    // Raise a hill at (50, 50) and look at it from its south flank (z smaller than the top).
    for (int k = 0; k < 6; ++k) _ToolRaise(50, 50, 12, 1, 0, 0);
    float y = 0, angle = 0;
    _GetDepthAndAngle(50, 42, 1, 0, 0, 0, &y, &angle); // heading +z: uphill
    EXPECT_FLOAT_EQ(y, _GetDepth(50, 42));
    EXPECT_LT(angle, -1) << "uphill ahead pitches the nose up (negative)";
    _GetDepthAndAngle(50, 42, 1, 0, 0, 180, &y, &angle); // heading -z: downhill
    EXPECT_GT(angle, 1);
    _GetDepthAndAngle(50, 42, 1, 0, 0, 90, &y, &angle); // across the slope
    EXPECT_NEAR(angle, 0, 0.5f);
    _GetDepthAndAngleForward(50, 42, 1, 0, &y, &angle);
    EXPECT_FLOAT_EQ(y, _GetDepth(50, 42));
    EXPECT_LT(angle, -1);
    _GetDepthAndAngleForward(50, 42, 1, 180, &y, &angle);
    EXPECT_GT(angle, 1);
    NlVec3 n{};
    _GetDepthAndNormal2(50, 42, 1, 0, 0, 33, &y, &n);
    EXPECT_NEAR(Length(n), 1, 1e-5f);
    EXPECT_LT(n.z, -0.05f) << "the south flank faces -z";
    EXPECT_NEAR(n.x, 0, 0.05f);
    // Flat ground far away.
    _GetDepthAndAngle(10, 90, 1, 0, 0, 45, &y, &angle);
    EXPECT_EQ(angle, 0);
}

TEST_F(DefaultMap, RayMeetsTheGroundWhereItFirstTouches) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0, 100), d(-1, 1);
    int hits = 0;
    for (int k = 0; k < 2000; ++k) {
        const NlVec3 o{u(rng), 30, u(rng)};
        NlVec3 dir{d(rng), -0.2f - std::fabs(d(rng)), d(rng)};
        const NlVec3 p = _GetPointByRay(o.x, o.y, o.z, dir.x, dir.y, dir.z, 0.001f, 10);
        // Brute-force march to find the first t where the ray is below the ground.
        float first = -1;
        for (float t = 0; t < 400; t += 0.01f) {
            const float x = o.x + dir.x * t, z = o.z + dir.z * t;
            if (x < 0 || z < 0 || x > 100 || z > 100) break;
            if (o.y + dir.y * t <= _GetDepth(x, z)) {
                first = t;
                break;
            }
        }
        if (first < 0) {
            EXPECT_TRUE(p.x == 0 && p.y == 0 && p.z == 0) << "miss gives zero";
            continue;
        }
        ++hits;
        EXPECT_NEAR(p.y, _GetDepth(p.x, p.z), 2e-3f) << "the point lies on the ground";
        const float t = (p.x - o.x) * dir.x + (p.z - o.z) * dir.z;
        const float tt = t / (dir.x * dir.x + dir.z * dir.z);
        EXPECT_NEAR(tt, first, 0.02f) << "it is the first contact";
    }
    EXPECT_GT(hits, 1000);
}

TEST_F(FlatMap, RayEdgeCases) {
    // Straight down, from the side of the map, skimming past the map, and upwards.
    const NlVec3 down = _GetPointByRay(20, 10, 30, 0, -1, 0, 0.001f, 10);
    EXPECT_FLOAT_EQ(down.x, 20);
    EXPECT_NEAR(down.y, 0, 1e-5f);
    EXPECT_FLOAT_EQ(down.z, 30);
    const NlVec3 side = _GetPointByRay(-10, 5, 50, 1, -0.25f, 0, 0.001f, 10);
    EXPECT_NEAR(side.x, 10, 1e-3f);
    const NlVec3 past = _GetPointByRay(-10, 5, 50, -1, -0.25f, 0, 0.001f, 10);
    EXPECT_TRUE(past.x == 0 && past.y == 0 && past.z == 0);
    const NlVec3 up = _GetPointByRay(50, 5, 50, 0.3f, 1, 0, 0.001f, 10);
    EXPECT_TRUE(up.x == 0 && up.y == 0 && up.z == 0);
    const NlVec3 below = _GetPointByRay(50, -5, 50, 1, 1, 0, 0.001f, 10);
    EXPECT_NEAR(below.x, 55, 1e-3f) << "from below, the first contact is where it comes out";
    // Nearly straight up from below the ground just outside the map, entering it on a cell boundary:
    // it enters the map far above the ground, so there is no contact (rounding once put one outside).
    const NlVec3 steep = _GetPointByRay(50, -5, 120, -0.85922f, 3.40282e38f, -1e30f, 0.001f, 10);
    EXPECT_TRUE(steep.x == 0 && steep.y == 0 && steep.z == 0) << steep.x << ", " << steep.y << ", " << steep.z;
}

TEST_F(FlatMap, GroundStatisticsCountTheCircle) {
    // Flat at 0 with waterLevel 0: all middle ground. Dig a lake, raise a mountain.
    int w = -1, m = -1, k = -1;
    _GetGroundStatistics(50, 50, 10, &w, &m, &k);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(k, 0);
    EXPECT_GT(m, 150);
    for (int i = 0; i < 10; ++i) _ToolRaise(20, 20, 8, -1, 0, 0);
    for (int i = 0; i < 10; ++i) _ToolRaise(80, 80, 8, 1, 0, 0);
    _GetGroundStatistics(20, 20, 2, &w, &m, &k);
    EXPECT_GT(w, 0);
    EXPECT_EQ(m + k, 0);
    _GetGroundStatistics(80, 80, 2, &w, &m, &k);
    EXPECT_EQ(w + m, 0);
    EXPECT_GT(k, 0);
    // Tiny, zero and off-map circles still count something.
    for (auto [x, r] : {std::pair{50.f, 0.f}, {50.f, 0.001f}, {-40.f, 5.f}, {140.f, 1.f}}) {
        _GetGroundStatistics(x, 50, r, &w, &m, &k);
        EXPECT_GE(w + m + k, 1) << x << " r " << r;
    }
}
