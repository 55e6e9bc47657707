// Small static meshes of one material drawn as one: what the merged mesh holds, when it is rebuilt, and
// which draws reach the backend.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshBatch.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/null/NullBackend.h"
#include "RenderTestScene.h"

using namespace engine;
using namespace render_test;

namespace {

// One triangle at height y, with a normal that is not of unit length (the merge must copy it as it is).
std::shared_ptr<Mesh> Triangle(float y, const char* name) {
    // The height y marks which triangle a vertex came from once meshes are merged or reordered.
    auto m = std::make_shared<Mesh>(name);
    const std::vector<Vector3> v = {{0, y, 0}, {1, y, 0}, {0, y, 1}};
    m->SetVertices(v);
    m->SetNormals(std::vector<Vector3>(3, Vector3(0, 2, 0)));
    m->SetUv(std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}});
    // The edges from vertex 0 to 2 and then to 1 are (0, 0, 1) and (1, 0, 0), whose cross product
    // points to +y like the normals. The uneven order also makes a wrong index offset easy to
    // spot.
    const std::vector<int> tri = {0, 2, 1};
    m->SetTriangles(std::span<const int>(tri), 0, true);
    return m;
}

// A test puts its Add calls in fill and calls Frame. The step runs the drawer's LateUpdate, which
// calls fill and then Flush, and the null backend records the draws that result.
class MeshBatchTest : public ::testing::Test {
protected:
    MeshBatchTest() {
        Log::SetEcho(false);
        Screen::SetSize(320, 200);
        auto b = std::make_unique<NullBackend>();
        // The raw pointer is taken before the move, because the RenderSystem owns the backend
        // afterwards. It stays usable as long as renderer lives.
        backend = b.get();
        renderer = std::make_unique<RenderSystem>(runtime, std::move(b));
        AddCamera(scene, "cam", {0.5f, 5, -3}, {0.5f, 0, 0.5f});
        auto& drawer = scene.CreateGameObject("drawer").AddComponent<Drawer>();
        drawer.frame = [this] {
            // fill is looked up each frame, so a test can swap or clear it between frames. With
            // none set, Flush still runs and sees that nothing was handed in.
            if (fill) fill();
            batch.Flush();
        };
    }
    // The record belongs to the backend; the tests finish reading one before they step again.
    const FrameRecord& Frame() {
        runtime.Step(1.0f / 60);
        return backend->LastFrame();
    }

    class Drawer : public Component {
    public:
        std::function<void()> frame;
        // Calling an empty std::function throws, so frame must be assigned before the first step,
        // as the fixture's constructor does.
        void LateUpdate() override { frame(); }
    };

    // Declared first so that it is destroyed last: the renderer was built on this runtime and goes
    // before it.
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    NullBackend* backend = nullptr;
    std::unique_ptr<RenderSystem> renderer;
    MeshBatch batch{"Test"};
    std::function<void()> fill;
    std::shared_ptr<Material> sand = ColorMaterial("Unlit", Colors::Yellow, "sand");
    std::shared_ptr<Material> grass = ColorMaterial("Unlit", Colors::Green, "grass");
    std::shared_ptr<Mesh> a = Triangle(0, "a"), b = Triangle(1, "b"), c = Triangle(2, "c");
};

}  // namespace

TEST_F(MeshBatchTest, MergesEachMaterialsMeshesIntoOneDrawWithTheirVerticesAsTheyAre) {
    fill = [&] {
        batch.Add(a, sand, 3);
        batch.Add(b, sand, 3);
        batch.Add(c, grass, 3);
    };
    const FrameRecord& f = Frame();
    ASSERT_EQ(f.draws.size(), 2u);
    const auto sandDraws = backend->DrawsWith(sand.get());
    ASSERT_EQ(sandDraws.size(), 1u);
    EXPECT_EQ(sandDraws[0]->layer, 3);
    // The parts are given without a matrix, so their vertices are already in place and the merged
    // draw uses the identity.
    EXPECT_EQ(sandDraws[0]->matrix, Matrix4x4(1));
    const Mesh& merged = *sandDraws[0]->mesh;
    // Two triangles of three vertices each: a takes slots 0 to 2 and b takes 3 to 5, so slot 4
    // below is b's vertex 1. Being an ASSERT, this stops the test before an index could run past
    // the end.
    ASSERT_EQ(merged.VertexCount(), 6);
    EXPECT_EQ(merged.Vertices()[4], Vector3(1, 1, 0));        // b's second vertex
    EXPECT_EQ(merged.Normals()[4], Vector3(0, 2, 0));         // not renormalised
    EXPECT_EQ(merged.Uv()[5], Vector2(0, 1));
    EXPECT_EQ(merged.GetIndices(0), (std::vector<int>{0, 2, 1, 3, 5, 4}));  // b's indices moved past a's vertices
    EXPECT_EQ(merged.GetBounds().Max().y, 1.0f);
    EXPECT_EQ(backend->DrawsWith(grass.get()).size(), 1u);
}

TEST_F(MeshBatchTest, RebuildsOnlyWhenItsMeshesOrTheirVersionsChange) {
    // fill captures this list by reference, so assigning to it changes what the next frame hands
    // in.
    std::vector<std::shared_ptr<Mesh>> parts = {a, b};
    fill = [&] {
        for (auto& p : parts) batch.Add(p, sand, 0);
    };
    Frame();
    EXPECT_EQ(batch.Rebuilds(), 1);
    Frame();  // a still picture merges nothing
    EXPECT_EQ(batch.Rebuilds(), 1);

    // A part changed in place (a sculpt): the next frame draws the new vertices.
    b->EditVertices()[0].y = 7;
    Frame();
    EXPECT_EQ(batch.Rebuilds(), 2);
    // b comes second, so its first vertex is at index 3 of the merged mesh.
    EXPECT_EQ(backend->DrawsWith(sand.get())[0]->mesh->Vertices()[3].y, 7.0f);

    // Another order, a part gone, a part more: each is a new mesh.
    parts = {b, a};
    Frame();
    EXPECT_EQ(batch.Rebuilds(), 3);
    // b now leads, and its edited height of 7 has moved to index 0.
    EXPECT_EQ(backend->DrawsWith(sand.get())[0]->mesh->Vertices()[0].y, 7.0f);
    parts = {b};
    EXPECT_EQ(Frame().draws[0].mesh->VertexCount(), 3);
    parts = {b, a, c};
    EXPECT_EQ(Frame().draws[0].mesh->VertexCount(), 9);
    // The count so far: first frame 1, edited vertex 2, swapped order 3, b alone 4, three parts 5.
    // The still frame added nothing.
    EXPECT_EQ(batch.Rebuilds(), 5);
}

TEST_F(MeshBatchTest, GroupsByLayerAndShadowFlagsAndDropsWhatWasNotHandedIn) {
    bool second = true;
    fill = [&] {
        batch.Add(a, sand, 0);
        if (second) batch.Add(b, sand, 4);
        // Same material and layer as a; the two flags alone keep c out of a's merged mesh.
        batch.Add(c, sand, 0, false, false);
        // A null mesh or a null material is skipped: five Add calls leave three groups.
        batch.Add(nullptr, sand, 0);
        batch.Add(a, nullptr, 0);
    };
    const FrameRecord& f = Frame();
    ASSERT_EQ(f.draws.size(), 3u);
    EXPECT_EQ(batch.GroupCount(), 3);
    int unshadowed = 0;
    // Height 2 identifies c, so this counts the draws that hold c and do not receive shadows.
    for (const DrawRecord& d : f.draws) unshadowed += !d.receiveShadows && d.mesh->Vertices()[0].y == 2.0f;
    EXPECT_EQ(unshadowed, 1);
    ASSERT_TRUE(batch.MergedMesh(sand.get(), 4));
    EXPECT_EQ(batch.MergedMesh(sand.get(), 4)->Vertices()[0].y, 1.0f);

    second = false;
    // Without b the group of layer 4 is gone by the next frame, along with its merged mesh, so
    // nothing stale is drawn.
    EXPECT_EQ(Frame().draws.size(), 2u);
    EXPECT_EQ(batch.GroupCount(), 2);
    EXPECT_FALSE(batch.MergedMesh(sand.get(), 4));
    // Even a frame with no Add call at all must clear the remaining groups.
    fill = nullptr;
    EXPECT_TRUE(Frame().draws.empty());
    EXPECT_EQ(batch.GroupCount(), 0);
}
