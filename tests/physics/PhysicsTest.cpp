// Ray casts and sphere casts against box, sphere and mesh colliders in a live scene.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// The values index the name table in ShapeName, so the order must be the same in both.
enum class Shape { Box, Sphere, Mesh };

// A unit square in the local xy plane at z = 0, facing -z (towards a ray coming along +z).
std::shared_ptr<Mesh> Square(float x0 = -1, float x1 = 1, float y0 = -1, float y1 = 1) {
    auto mesh = std::make_shared<Mesh>("square");
    // Going round in this order, the cross product of the first two edges points along -z, which
    // makes that the front. The diagonal runs from (x0, y0) to (x1, y1); triangle 0 is the half
    // above it and triangle 1 the half below.
    const std::vector<Vector3> v = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    const std::vector<int> t = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(v);
    mesh->SetTriangles(std::span<const int>(t), 0, true);
    return mesh;
}

class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() { Log::SetEcho(false); }
    // The back face switch and the log echo are global. Resetting them here, and not at the end of
    // a test, also covers a test that stops early at a failed ASSERT.
    ~PhysicsScene() override {
        Physics::queriesHitBackfaces = false;
        Log::SetEcho(true);
    }

    // A collider whose face towards -z lies at z = front (boxes and spheres reach 1 unit back from it).
    Collider& Wall(Shape shape, float front, const std::string& name, int layer = 0) {
        // The box and the sphere reach 1 unit from their centre, so they are placed at front + 1.
        // The mesh is flat and sits at front itself. A ray from the origin thus measures the same
        // distance for all three shapes.
        GameObject& go = runtime.ActiveScene().CreateGameObject(name);
        go.SetLayer(layer);
        switch (shape) {
            case Shape::Box: {
                go.transform().SetPosition({0, 0, front + 1});
                auto& box = go.AddComponent<BoxCollider>();
                box.SetSize({2, 2, 2});
                return box;
            }
            case Shape::Sphere: {
                go.transform().SetPosition({0, 0, front + 1});
                auto& sphere = go.AddComponent<SphereCollider>();
                sphere.SetRadius(1);
                return sphere;
            }
            case Shape::Mesh: {
                go.transform().SetPosition({0, 0, front});
                auto& mc = go.AddComponent<MeshCollider>();
                mc.SetSharedMesh(Square());
                return mc;
            }
        }
        throw std::logic_error("shape");
    }

    // A miss becomes an empty string, so hits and misses can share one table of expected names.
    static std::string HitName(const Ray& ray, float maxDistance = Mathf::Infinity,
                               uint32_t mask = Physics::DefaultRaycastLayers) {
        RaycastHit hit;
        return Physics::Raycast(ray, hit, maxDistance, mask) ? hit.gameObject()->Name() : "";
    }

    Runtime runtime;
    // It starts at the origin with a direction of length 1, so a hit distance equals the z of the
    // hit point.
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
};

class EachShape : public PhysicsScene, public ::testing::WithParamInterface<Shape> {};

TEST_P(EachShape, RayHitsTheNearestAndHonoursMasksDistanceAndEnabled) {
    // Created in the order far, near, middle, so neither the first nor the last collider made is
    // the right answer by chance. Their layers 0, 8 and 9 let the masks pick them out one by one.
    Wall(GetParam(), 15, "far", 0);
    Collider& nearWall = Wall(GetParam(), 5, "near", 8);
    Wall(GetParam(), 10, "middle", 9);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, &nearWall);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_NEAR(hit.point.z, 5, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    // Only a mesh hit carries a triangle index; the other shapes must report a negative one.
    EXPECT_EQ(hit.triangleIndex >= 0, GetParam() == Shape::Mesh);

    struct Case {
        uint32_t mask;
        float maxDistance;
        const char* expected;
    };
    // The distances bracket the faces at 5 and 10. A reach of 4.9 stops short of the near wall;
    // with layer 8 masked out, 9.9 just misses the middle wall and 10.1 reaches it.
    const Case cases[] = {
        {Physics::AllLayers, 100, "near"},
        {~LayerMask::Bit(8), 100, "middle"},
        {LayerMask::Bit(0), 100, "far"},
        {LayerMask::Bit(0) | LayerMask::Bit(9), 100, "middle"},
        {LayerMask::Bit(3), 100, ""},
        {Physics::AllLayers, 4.9f, ""},
        {~LayerMask::Bit(8), 9.9f, ""},
        {~LayerMask::Bit(8), 10.1f, "middle"},
    };
    for (const Case& c : cases) EXPECT_EQ(HitName(forward, c.maxDistance, c.mask), c.expected) << c.mask << " " << c.maxDistance;

    const auto all = Physics::RaycastAll(forward, 100);
    // The hits must come back sorted by distance, which differs from the order of creation. A
    // reach of 12 then drops the wall at 15 and leaves two.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject()->Name(), "near");
    EXPECT_EQ(all[1].gameObject()->Name(), "middle");
    EXPECT_EQ(all[2].gameObject()->Name(), "far");
    EXPECT_EQ(Physics::RaycastAll(forward, 12).size(), 2u);

    // Disabling the collider and deactivating its object must each take effect at the next query,
    // with no Step in between, and must be reversible.
    nearWall.SetEnabled(false);
    EXPECT_EQ(HitName(forward), "middle");
    nearWall.SetEnabled(true);
    EXPECT_EQ(HitName(forward), "near");
    nearWall.gameObject().SetActive(false);
    EXPECT_EQ(HitName(forward), "middle");
    nearWall.gameObject().SetActive(true);
    // Unlike the switches above, destruction is followed by a Step before the query. nearWall must
    // not be used after this.
    runtime.ActiveScene().Destroy(&nearWall.gameObject());
    runtime.Step(1 / 60.0f);
    EXPECT_EQ(HitName(forward), "middle");
}

TEST_P(EachShape, MovedAndScaledCollidersAreSeenByTheNextQuery) {
    Collider& wall = Wall(GetParam(), 5, "wall");
    // One query runs before the wall moves. Whatever the physics code remembers from it must be
    // refreshed by the moves below, and no Step is run to help.
    EXPECT_NEAR(Physics::RaycastAll(forward)[0].distance, 5, 1e-4f);

    wall.transform().Translate({0, 0, 3}, Space::World);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 8, 1e-4f);

    // The wall now covers x from 4 to 6, so the ray at x = 0 passes it.
    wall.transform().Translate({5, 0, 0}, Space::World);
    EXPECT_FALSE(Physics::Raycast(forward));

    // Half the width grows from 1 to 6, so the wall covers x from -1 to 11. Its depth grows as
    // well, but the centre of the box and sphere is at z = 9, which leaves the ray's origin
    // outside; a ray starting inside would not hit.
    wall.transform().SetLocalScale({6, 6, 6});  // now wide enough to reach the ray again
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, &wall);
}

std::string ShapeName(const ::testing::TestParamInfo<Shape>& info) {
    // The table follows the order of Shape. The names become part of the test names, where only
    // letters and digits are sure to be accepted.
    static const char* const names[] = {"Box", "Sphere", "Mesh"};
    return names[static_cast<int>(info.param)];
}
INSTANTIATE_TEST_SUITE_P(Shapes, EachShape, ::testing::Values(Shape::Box, Shape::Sphere, Shape::Mesh), ShapeName);

TEST_F(PhysicsScene, RotatedBoxIsHitOnItsEdgeWithATiltedNormal) {
    GameObject& go = runtime.ActiveScene().CreateGameObject("diamond");
    go.transform().SetPosition({0, 0, 10});
    // Turned by 45 degrees about y, the box has its front edge at z = 10 - sqrt(2), about 8.586.
    // The face falls back by 1 for each unit sideways, so at x = 0.5 it is met at about 9.086.
    go.transform().SetEulerAngles({0, 45, 0});
    go.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 0, 0}, {0, 0, 1}), hit));
    // The corner points at the ray; the face it meets is 45 degrees off.
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f) + 0.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-4f);
}

TEST_F(PhysicsScene, RaysStartingInsideABoxOrSphereDoNotHitIt) {
    // This box spans z from -1 to 1 around the ray's origin. The ray does cross the far side from
    // within, and that must not count as a hit. The box is still there when the sphere of radius 3
    // is added, so the second query covers both.
    Wall(Shape::Box, -1, "box");
    EXPECT_FALSE(Physics::Raycast(forward));
    runtime.ActiveScene().CreateGameObject("sphere").AddComponent<SphereCollider>().SetRadius(3);
    EXPECT_FALSE(Physics::Raycast(forward));
}

TEST_F(PhysicsScene, MeshBackFacesAreHitOnlyWhenAsked) {
    Wall(Shape::Mesh, 5, "square");
    // Comes from behind the square, from z = 10 down to 5, and so meets its back.
    const Ray backwards({0, 0, 10}, {0, 0, -1});
    EXPECT_FALSE(Physics::Raycast(backwards));
    Physics::queriesHitBackfaces = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(backwards, hit));
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
}

TEST_F(PhysicsScene, MirroredMeshKeepsItsFrontFace) {
    Collider& wall = Wall(Shape::Mesh, 5, "mirrored");
    // Without a correction the flipped winding would turn the normal to +z, and the forward ray
    // would meet a back face and miss.
    wall.transform().SetLocalScale({-1, 1, 1});  // mirroring turns the winding around
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, -1})));
}

TEST_F(PhysicsScene, MeshChangesAndReassignmentRefreshTheShape) {
    auto& mc = static_cast<MeshCollider&>(Wall(Shape::Mesh, 5, "square"));
    auto mesh = mc.SharedMesh();
    RaycastHit hit;
    // At (-0.5, 0.5) the ray is above the square's diagonal, in triangle 0; at (0.5, -0.5) it is
    // below, in triangle 1.
    ASSERT_TRUE(Physics::Raycast(Ray({-0.5f, 0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.triangleIndex, 0);
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, -0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.triangleIndex, 1);

    // Editing the shared mesh in place (its Version changes) moves the surface 2 units back.
    for (Vector3& v : mesh->EditVertices()) v.z += 2;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 7, 1e-4f);

    // A new mesh, with the square moved aside, replaces the old shape at once.
    mc.SetSharedMesh(Square(3, 4, -1, 1));
    EXPECT_FALSE(Physics::Raycast(forward));
    EXPECT_TRUE(Physics::Raycast(Ray({3.5f, 0, 0}, {0, 0, 1})));
    // Taking the mesh away must leave an empty shape, not the last one built.
    mc.SetSharedMesh(nullptr);
    EXPECT_FALSE(Physics::Raycast(Ray({3.5f, 0, 0}, {0, 0, 1})));
    EXPECT_EQ(mc.TriangleCount(), 0);
}

TEST_F(PhysicsScene, BadTriangleIndicesAreLeftOutWithAWarning) {
    auto mesh = std::make_shared<Mesh>("broken");
    const std::vector<Vector3> v = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    mesh->SetVertices(v);
    const std::vector<int> t = {0, 1, 2};
    // The triangle is set while its three vertices exist. Cutting the list to two afterwards
    // leaves index 2 pointing past the end, and this is the state the collider has to cope with.
    mesh->SetTriangles(std::span<const int>(t), 0, true);
    mesh->SetVertices(std::vector<Vector3>(v.begin(), v.begin() + 2));  // the triangle now names a missing vertex
    int warnings = 0;
    // Subscribed only around the creation and the mesh assignment, so exactly one warning is
    // expected from these. The lambda refers to a local variable and must be unsubscribed before
    // the test ends.
    const int id = Log::Subscribe([&](const LogEntry& e) { warnings += e.type == LogType::Warning; });
    auto& mc = runtime.ActiveScene().CreateGameObject("broken").AddComponent<MeshCollider>();
    mc.SetSharedMesh(mesh);
    Log::Unsubscribe(id);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(mc.TriangleCount(), 0);
    EXPECT_FALSE(Physics::Raycast(forward));
}

// A sphere cast along +z that the thin ray beside the shape misses.
TEST_P(EachShape, SphereCastFindsWhatARayMisses) {
    GameObject& go = runtime.ActiveScene().CreateGameObject("aside");
    // The distance the centre of the moving sphere has travelled at first contact. For each shape
    // it comes from a right triangle: the reach is the hypotenuse, the sideways offset one leg,
    // and the other leg is how far short of the contact depth the centre stops.
    float expected = 0;
    switch (GetParam()) {
        case Shape::Sphere:  // radius 0.5 centred 1.2 aside: touched when the centres are 1.5 apart
            go.transform().SetPosition({1.2f, 0, 10});
            go.AddComponent<SphereCollider>().SetRadius(0.5f);
            // The remaining leg is sqrt(2.25 - 1.44) = 0.9, so contact comes at 9.1.
            expected = 10 - std::sqrt(1.5f * 1.5f - 1.2f * 1.2f);
            break;
        case Shape::Box:  // x from 0.7: the front edge at (0.7, z 9.5) is touched first
            go.transform().SetPosition({1.2f, 0, 10});
            go.AddComponent<BoxCollider>().SetSize({1, 1, 1});
            // sqrt(1 - 0.49) is about 0.714, so contact comes at about 8.786.
            expected = 9.5f - std::sqrt(1 - 0.7f * 0.7f);
            break;
        case Shape::Mesh:  // the square's near edge at x = 0.6
            go.transform().SetPosition({0, 0, 10});
            go.AddComponent<MeshCollider>().SetSharedMesh(Square(0.6f, 2, -1, 1));
            // sqrt(1 - 0.36) = 0.8, so contact comes at 9.2.
            expected = 10 - std::sqrt(1 - 0.6f * 0.6f);
            break;
    }
    EXPECT_FALSE(Physics::Raycast(forward));
    const auto hits = Physics::SphereCastAll(forward.origin, 1, forward.direction, 50);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, expected, 1e-3f);
    const Vector3 centre = forward.GetPoint(hits[0].distance);
    EXPECT_NEAR(glm::distance(centre, hits[0].point), 1, 1e-3f) << "the contact lies on the moving sphere";
    EXPECT_NEAR(glm::length(hits[0].normal), 1, 1e-4f);

    // Three ways to miss: a reach 0.01 too short, a mask without layer 0, and a radius of 0.3
    // where the shapes begin 0.6 or 0.7 aside.
    EXPECT_TRUE(Physics::SphereCastAll(forward.origin, 1, forward.direction, expected - 0.01f).empty());
    EXPECT_TRUE(Physics::SphereCastAll(forward.origin, 1, forward.direction, 50, ~LayerMask::Bit(0)).empty());
    EXPECT_TRUE(Physics::SphereCastAll(forward.origin, 0.3f, forward.direction, 50).empty());
    RaycastHit nearest;
    EXPECT_TRUE(Physics::SphereCast(forward.origin, 1, forward.direction, nearest, 50));
}

TEST_F(PhysicsScene, SphereCastThatStartsTouchingHitsAtZero) {
    // A sphere that overlaps a collider at the start reports it at distance 0, whereas a ray
    // starting inside a box or sphere ignores it.
    Wall(Shape::Box, 0.5f, "box");  // its face 0.5 ahead of a sphere of radius 1
    Wall(Shape::Sphere, 20, "sphere");
    const auto hits = Physics::SphereCastAll({0, 0, 0}, 1, {0, 0, 1}, 30);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject()->Name(), "box");
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_NEAR(hits[0].point.z, 0.5f, 1e-4f);
    // The face at 20 is met when the centre is one radius before it, at 19.
    EXPECT_NEAR(hits[1].distance, 19, 1e-3f);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
    // The box face is 0.5 away, so a radius of 0.4 does not reach it.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.4f).empty());
}

TEST_F(PhysicsScene, SphereCastHitsBoxCornersAndMeshFacesHeadOn) {
    GameObject& box = runtime.ActiveScene().CreateGameObject("corner");
    box.transform().SetPosition({1.5f, 1.5f, 10});
    box.AddComponent<BoxCollider>().SetSize({2, 2, 2});  // corner (0.5, 0.5, 9)
    const auto hits = Physics::SphereCastAll({0, 0, 0}, 1, {0, 0, 1}, 50);
    ASSERT_EQ(hits.size(), 1u);
    // The sphere centre passes sqrt(0.5) from the corner's edge line x = y = 0.5 ... first at the corner.
    const float aside = std::sqrt(0.5f);
    EXPECT_NEAR(hits[0].distance, 9 - std::sqrt(1 - aside * aside), 1e-3f);

    // The box would be hit first in the second half, so it is destroyed and a Step is run before
    // the next cast.
    runtime.ActiveScene().Destroy(&box);
    runtime.Step(1 / 60.0f);
    Wall(Shape::Mesh, 10, "face");
    const auto faceHits = Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 50);
    ASSERT_EQ(faceHits.size(), 1u);
    EXPECT_NEAR(faceHits[0].distance, 9.5f, 1e-4f);
    EXPECT_NEAR(faceHits[0].normal.z, -1, 1e-4f);
}

TEST_F(PhysicsScene, BroadPhaseAgreesWithTestingEveryCollider) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 50), size(0.2f, 4), unit(-1, 1);
    std::vector<Collider*> colliders;
    for (int i = 0; i < 600; ++i) {
        GameObject& go = runtime.ActiveScene().CreateGameObject("c" + std::to_string(i));
        // Four layers against three shapes: the two cycles have no common factor, so each shape
        // turns up on each layer.
        go.SetLayer(i % 4);
        go.transform().SetPosition({pos(rng), pos(rng), pos(rng)});
        go.transform().SetEulerAngles({pos(rng) * 3, pos(rng) * 3, 0});
        if (i % 3 == 0) {
            auto& s = go.AddComponent<SphereCollider>();
            s.SetRadius(size(rng));
            colliders.push_back(&s);
        } else if (i % 3 == 1) {
            auto& b = go.AddComponent<BoxCollider>();
            b.SetSize({size(rng), size(rng), size(rng)});
            colliders.push_back(&b);
        } else {
            go.transform().SetLocalScale(Vector3(size(rng)));
            auto& m = go.AddComponent<MeshCollider>();
            m.SetSharedMesh(Square());
            colliders.push_back(&m);
        }
    }
    // Finds the nearest hit by asking each collider directly and compares it with the scene query.
    // A failed ASSERT leaves only this lambda, so later rounds still run.
    auto check = [&](int round) {
        for (int r = 0; r < 300; ++r) {
            const Ray ray({pos(rng), pos(rng), pos(rng)}, {unit(rng), unit(rng), unit(rng)});
            // Random directions have random lengths. Both sides must measure along a unit vector,
            // or the distances and the reach of 80 would not be comparable.
            const Ray same(ray.origin, Vec::Normalized(ray.direction));  // as the query prepares it
            const uint32_t mask = r % 2 ? Physics::AllLayers : (LayerMask::Bit(1) | LayerMask::Bit(2));
            float best = Mathf::Infinity;
            Collider* expected = nullptr;
            for (Collider* c : colliders) {
                RaycastHit h;
                if (LayerMask::Contains(mask, c->gameObject().Layer()) && c->RaycastShape(same, 80, false, h) &&
                    h.distance < best) {
                    best = h.distance;
                    expected = c;
                }
            }
            RaycastHit hit;
            const bool found = Physics::Raycast(ray, hit, 80, mask);
            ASSERT_EQ(found, expected != nullptr) << "round " << round << " ray " << r << " expected "
                                                  << (expected ? expected->gameObject().Name() : "-") << " got "
                                                  << (found ? hit.gameObject()->Name() : "-") << " at " << best;
            if (found) {
                // The tolerance grows with the distance beyond 1: at 50 it is 0.0005. Distances
                // are compared, not colliders, so two shapes equally near do not fail the test.
                EXPECT_NEAR(hit.distance, best, 1e-5f * std::max(1.0f, best));
            }
        }
    };
    check(0);
    // Moving every second collider between rounds shows whether the query still finds shapes that
    // have left their old places.
    for (size_t i = 0; i < colliders.size(); i += 2)
        colliders[i]->transform().Translate({unit(rng) * 20, unit(rng) * 20, unit(rng) * 20}, Space::World);
    check(1);
    for (size_t i = 0; i < colliders.size(); i += 5) colliders[i]->SetEnabled(false);
    // The list must hold just what the query may see. Every fifth of 600 is 120 disabled, which
    // leaves 480, and ColliderCount has to agree.
    std::erase_if(colliders, [](Collider* c) { return !c->Enabled(); });
    check(2);
    EXPECT_EQ(Physics::ColliderCount(), static_cast<int>(colliders.size()));
}

TEST(LayerNames, BuiltInAndGameNamedLayers) {
    Log::SetEcho(false);
    // Layer names are global. They are reset here and again at the end, so this test neither
    // depends on names set earlier nor leaves its own behind.
    LayerMask::ResetNames();
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Animal"), -1);
    LayerMask::SetLayerName(8, "Animal");
    EXPECT_EQ(LayerMask::LayerToName(8), "Animal");
    int warnings = 0;
    const int id = Log::Subscribe([&](const LogEntry& e) { warnings += e.type == LogType::Warning; });
    // An unknown name adds no bit and gives one warning, while the known ones still count: 256 +
    // 32 = 288.
    EXPECT_EQ(LayerMask::GetMask({"Animal", "UI", "Nope"}), (1u << 8) | (1u << 5));
    Log::Unsubscribe(id);
    EXPECT_EQ(warnings, 1);
    LayerMask::SetLayerName(40, "Out");  // logged, ignored
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    LayerMask::ResetNames();
    EXPECT_EQ(LayerMask::NameToLayer("Animal"), -1);
    Log::SetEcho(true);
}

}  // namespace
