/*
 * Checks the small gameplay helpers on a live Runtime: instance tracking of behaviours, flat
 * vector maths, render queue selection, mesh cloning, bone scaling and rotation. The component
 * tests share one pattern: create a Runtime, add components to objects in its active scene, change
 * their state, and step frames where the effect needs them. The vector and mesh tests call the
 * helpers directly and need no Runtime. Each test builds its own objects, so no component carries
 * over from one test to the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "src/foundation/Components.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/foundation/Vectors.h"

using namespace engine;
using namespace florimo;

namespace {
// Passing its own type to the base gives this struct an instance slot separate from that of other
// behaviours, so the test sees just the components it adds itself.
struct Service : SingleBehaviour<Service> {};
struct Many : MultiBehaviour<Many> {};
}  // namespace

TEST(SingleBehaviourTest, LastEnabledWinsAndOnlyTheCurrentOneClears) {
    Runtime runtime;
    auto& a = runtime.ActiveScene().CreateGameObject("a").AddComponent<Service>();
    auto& b = runtime.ActiveScene().CreateGameObject("b").AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), &b);
    a.SetEnabled(false);  // not the current one
    EXPECT_EQ(Service::Instance(), &b);
    b.SetEnabled(false);
    // Component a is still enabled here, yet the slot is empty: disabling the current instance
    // does not fall back to an earlier one. Only enabling a again puts it back.
    EXPECT_EQ(Service::Instance(), nullptr);
    a.SetEnabled(true);
    EXPECT_EQ(Service::Instance(), &a);
    Destroy(&a.gameObject());
    // A frame runs between Destroy and the check, so the test does not depend on the object being
    // gone the moment Destroy returns.
    runtime.Step(0.02f);
    EXPECT_EQ(Service::Instance(), nullptr);
}

TEST(MultiBehaviourTest, ListsLiveInstances) {
    Runtime runtime;
    auto& a = runtime.ActiveScene().CreateGameObject("a").AddComponent<Many>();
    auto& b = runtime.ActiveScene().CreateGameObject("b").AddComponent<Many>();
    // The vector comparison includes order: instances are listed in the order in which they were
    // added.
    EXPECT_EQ(Many::Instances(), (std::vector<Many*>{&a, &b}));
    // Two ways out of the list are tried: deactivating the whole object here, and disabling just
    // the component for b.
    a.gameObject().SetActive(false);
    EXPECT_EQ(Many::Instances(), (std::vector<Many*>{&b}));
    b.SetEnabled(false);
    EXPECT_TRUE(Many::Instances().empty());
}

TEST(VectorsTest, HorizontalHelpersIgnoreHeight) {
    // The flat offsets 3 and 4 give 5. Counting the height difference of 12 as well would give 13.
    EXPECT_FLOAT_EQ(Vec3::Distance({0, 5, 0}, {3, -7, 4}), 5.0f);
    EXPECT_EQ(Vec3::FromTo({1, 9, 2}, {4, -3, 6}), Vector3(3, 0, 4));
    // Angles are in degrees and turn from +z towards +x, so 90 lands on +x. The tolerance absorbs
    // the rounding of sine and cosine.
    Vector3 e = Vec3::FromAngle(90);
    EXPECT_NEAR(e.x, 1, 1e-6);
    EXPECT_NEAR(e.z, 0, 1e-6);
    // The second component of the 2D vector becomes z, and the height is filled with 0.
    EXPECT_EQ(Vec2::XYZ({2, 3}), Vector3(2, 0, 3));
    EXPECT_EQ(Vec3::New(Vector3(1, 2, 3), 9), Vector3(1, 2, 9));
    // The result has a length of at least 2, so despite its name the helper does not always return
    // a vector of length one.
    Vector2 u = Vec2::Unit(0.0f, 2.0f);
    EXPECT_FLOAT_EQ(u.y, 2.0f);
}

TEST(VectorsTest, RandomRangesAndRings) {
    Random::InitState(3);
    for (int i = 0; i < 500; ++i) {
        Vector2 v = Vec2::RandomRange(0, 3);
        // Components are whole numbers and the upper bound is exclusive: 0, 1 and 2 may come up, 3
        // may not.
        for (float c : {v.x, v.y}) EXPECT_TRUE(c == 0 || c == 1 || c == 2) << c;
        // Equal bounds shrink the ring to a circle, so each draw must have that very radius.
        EXPECT_NEAR(glm::length(Vec2::RandomRangeDonut(2.5f, 2.5f)), 2.5f, 1e-5f);
        float r = glm::length(Vec2::RandomRangeDonut(1.0f, 3.0f));  // inverted bounds still draw between them
        EXPECT_GE(r, 1.0f - 1e-5f);
        EXPECT_LE(r, 3.0f + 1e-5f);
        Vector3 d = Vec3::RandomRangeDonut(4, 2);
        EXPECT_EQ(d.y, 0.0f);
    }
}

TEST(SetRenderQuqueTest, BaseQueueIsDerivedFromTheMaterial) {
    Log::SetEcho(false);
    struct Case {
        int materialQueue, renderQueue, offset, expected;
    };
    // With RenderQueue 0 the base is the highest of 0, 1000, 2000, 2450, 3000 and 4000 that is not
    // above the material's queue, and Offset is added to it: 3100 gives 3000 + 1 and 2449 gives
    // 2000 + 1, while 2450 is already a base and gives 2455. A RenderQueue other than 0 replaces
    // the derived base, as in 3000 + 2.
    for (Case c : {Case{3100, 0, 1, 3001}, Case{2449, 0, 1, 2001}, Case{999, 0, 1, 1}, Case{4500, 0, 0, 4000},
                   Case{2450, 0, 5, 2455}, Case{1500, 0, 0, 1000}, Case{2000, 3000, 2, 3002}}) {
        Runtime runtime;
        auto shared = std::make_shared<Material>(nullptr, "m");
        shared->SetRenderQueue(c.materialQueue);
        auto& go = runtime.ActiveScene().CreateGameObject("r");
        auto& renderer = go.AddComponent<Renderer>();
        renderer.SetSharedMaterial(shared);
        auto& set = go.AddComponent<SetRenderQuque>();
        set.RenderQueue = c.renderQueue;
        set.Offset = c.offset;
        runtime.Step(0.02f);
        // Expected values all differ from the starting queue, so this check and the next can both
        // hold only if the renderer now has a material of its own.
        EXPECT_EQ(renderer.SharedMaterial()->GetRenderQueue(), c.expected) << c.materialQueue;
        EXPECT_EQ(shared->GetRenderQueue(), c.materialQueue);  // the shared material is left alone
    }
}

TEST(MeshExtensionsTest, CloneCopiesAndScaleMultiplies) {
    Mesh src("quad");
    std::vector<Vector3> v{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    src.SetVertices(v);
    src.SetUv(std::vector<Vector2>{{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    src.SetSubMeshCount(2);
    src.SetTriangles(std::vector<int>{0, 1, 2}, 0);
    src.SetTriangles(std::vector<int>{2, 1, 3}, 1);
    auto copy = MeshExtensions::Clone(src);
    EXPECT_EQ(copy->Vertices(), src.Vertices());
    EXPECT_EQ(copy->SubMeshCount(), 2);
    // The second submesh is compared with its exact index order, since that order sets which way
    // the triangle faces.
    EXPECT_EQ(copy->GetTriangles(1), (std::vector<int>{2, 1, 3}));
    MeshExtensions::Scale(*copy, {2, 3, 1});
    EXPECT_EQ(copy->Vertices()[3], Vector3(2, 3, 0));
    // The source keeps its corner at (1, 1, 0), which shows that the clone has its own vertex
    // storage.
    EXPECT_EQ(src.Vertices()[3], Vector3(1, 1, 0));
}

TEST(TransformScaleRandomizerTest, ScalesFromTheRecordedScaleWithoutCompounding) {
    // Stands in for the animal that supplies the scale factors. It is declared before the Runtime
    // and so destroyed after it, which keeps the pointer held by the component valid throughout.
    struct Animal : IBoneScaleSource {
        float head = 1.5f;
        float BoneScaleFor(TransformType t) const override { return t == TransformType::Head ? head : 1.0f; }
    } animal;
    Runtime runtime;
    auto& bone = runtime.ActiveScene().CreateGameObject("head").transform();
    bone.SetLocalScale({2, 2, 2});
    auto& r = runtime.ActiveScene().CreateGameObject("r").AddComponent<TransformScaleRandomizer>();
    r.type = TransformType::Head;
    r.Transforms = {&bone};
    r.animalGameObject = &animal;
    runtime.Step(0.02f);
    // Recorded scale 2 times the head factor 1.5 gives 3.
    EXPECT_EQ(bone.LocalScale(), Vector3(3));
    animal.head = 0.5f;
    r.UpdateScale();
    // The repeated call is the point: 2 * 0.5 stays 1 however often it runs, whereas scaling the
    // current value would go from 3 to 1.5 and then 0.75.
    r.UpdateScale();
    EXPECT_EQ(bone.LocalScale(), Vector3(1));
}

TEST(RotateTest, TurnsAboutItsLocalAxisAfterUpdates) {
    Runtime runtime;
    auto& go = runtime.ActiveScene().CreateGameObject("spinner");
    auto& rot = go.AddComponent<Rotate>();
    rot.Velocity = 90;
    rot.Axis = Vec::Up;
    runtime.RunFrames(50, 0.02f);  // one second
    Vector3 f = go.transform().Forward();
    // 90 degrees per second for 50 * 0.02 s is a quarter turn about the up axis, which takes
    // forward from +z to +x. One missed frame would leave z near 0.03, well outside the tolerance.
    EXPECT_NEAR(f.x, 1, 1e-3);
    EXPECT_NEAR(f.z, 0, 1e-3);
}
