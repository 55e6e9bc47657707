// Skinned renderers as the render system hands them to a backend: bind pose and bone matrices for a
// backend that skins on the GPU, blended vertices for one that does not, and bounds that follow the bones.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/null/NullBackend.h"
#include "RenderTestScene.h"

using namespace engine;
using namespace render_test;

namespace {
// A rod of three vertices up the y axis: the bottom on bone 0, the top on bone 1, the middle half and half.
// Bone 0 stands at the body's origin, bone 1 one unit above it.
struct Rod {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("rod");
    Transform* b0 = nullptr;
    Transform* b1 = nullptr;
    SkinnedMeshRenderer* skin = nullptr;

    Rod(Scene& scene, const Vector3& at) {
        const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
        mesh->SetVertices(v);
        const int lines[] = {0, 1, 1, 2};
        mesh->SetIndices(lines, MeshTopology::Lines);
        BoneWeight bottom, middle, top;
        bottom.weight0 = 1;
        middle.boneIndex1 = 1;
        middle.weight0 = middle.weight1 = 0.5f;
        top.boneIndex0 = 1;
        top.weight0 = 1;
        const BoneWeight w[] = {bottom, middle, top};
        mesh->SetBoneWeights(w);
        const Matrix4x4 bind[] = {Matrix4x4(1), glm::translate(Matrix4x4(1), Vector3(0, -1, 0))};
        mesh->SetBindposes(bind);
        GameObject& body = scene.CreateGameObject("body");
        body.transform().SetPosition(at);
        GameObject& g0 = scene.CreateGameObject("b0", &body.transform());
        GameObject& g1 = scene.CreateGameObject("b1", &g0.transform());
        g1.transform().SetLocalPosition({0, 1, 0});
        b0 = &g0.transform();
        b1 = &g1.transform();
        skin = &body.AddComponent<SkinnedMeshRenderer>();
        skin->SetSharedMesh(mesh);
        skin->SetSharedMaterial(ColorMaterial("Unlit", Colors::White, "rod"));
        skin->bones = {b0, b1};
    }
};

// Where a vertex of the rod lands under a draw's bone matrices, blended as the GPU does it.
Vector3 Blend(const DrawRecord& d, const Mesh& mesh, int vertex) {
    const BoneWeight& w = mesh.BoneWeights()[static_cast<size_t>(vertex)];
    const Matrix4x4 m = d.bones[static_cast<size_t>(w.boneIndex0)] * w.weight0 +
                        d.bones[static_cast<size_t>(w.boneIndex1)] * w.weight1;
    return Vector3(m * Vector4(mesh.Vertices()[static_cast<size_t>(vertex)], 1));
}

void ExpectNearPose(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SkinningTest : public ::testing::Test {
protected:
    void Start(int gpuBones) {
        Log::SetEcho(false);
        Screen::SetSize(320, 200);
        RenderSettings::Reset();
        QualitySettings::SetQualityLevel(2);
        renderer.reset();
        auto b = std::make_unique<NullBackend>(gpuBones);
        backend = b.get();
        renderer = std::make_unique<RenderSystem>(runtime, std::move(b));
        AddCamera(scene, "cam", {0, 1, -10}, {0, 1, 0});
    }
    const DrawRecord* DrawOf(const Mesh* notThis = nullptr) {
        runtime.Step(1.0f / 60);
        for (const DrawRecord& d : backend->LastFrame().draws)
            if (d.materialName == "rod" && d.mesh != notThis) return &d;
        return nullptr;
    }

    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    NullBackend* backend = nullptr;
    std::unique_ptr<RenderSystem> renderer;
};
}  // namespace

TEST_F(SkinningTest, GpuPathGetsTheBindPoseOnceAndTheBonesEachFrame) {
    Start(48);
    Rod rod(scene, {0, 0, 0});
    // Bend the upper bone 90 degrees about z: the top swings from (0, 2) to (-1, 1), the middle stays.
    rod.b1->SetLocalRotation(Quat::Euler(0, 0, 90));
    const DrawRecord* d = DrawOf();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mesh, rod.mesh.get()) << "the bind-pose mesh itself, not a blended copy";
    ASSERT_EQ(d->bones.size(), 2u);
    ExpectNearPose(Blend(*d, *rod.mesh, 2), {-1, 1, 0});
    ExpectNearPose(Blend(*d, *rod.mesh, 1), {0, 1, 0});
    ExpectNearPose(Blend(*d, *rod.mesh, 0), {0, 0, 0});

    // Moving bones changes the bone matrices only: the mesh (and so its GPU copy) stays as it was.
    const uint64_t version = rod.mesh->Version();
    rod.b1->SetLocalRotation(Quat::Euler(0, 0, -90));
    d = DrawOf();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(rod.mesh->Version(), version);
    ExpectNearPose(Blend(*d, *rod.mesh, 2), {1, 1, 0});
}

TEST_F(SkinningTest, CpuPathWhenTheBackendTakesTooFewBones) {
    for (int gpuBones : {0, 1}) {
        SCOPED_TRACE(gpuBones);
        Start(gpuBones);
        Rod rod(scene, {0, 0, 0});
        rod.b1->SetLocalRotation(Quat::Euler(0, 0, 90));
        const DrawRecord* d = DrawOf();
        ASSERT_NE(d, nullptr);
        EXPECT_NE(d->mesh, rod.mesh.get());
        EXPECT_TRUE(d->bones.empty());
        ExpectNearPose(d->mesh->Vertices()[2], {-1, 1, 0});
        rod.skin->gameObject().SetActive(false);
        renderer.reset();
    }
}

TEST_F(SkinningTest, BoundsFollowTheBones) {
    for (int gpuBones : {0, 48}) {
        SCOPED_TRACE(gpuBones);
        Start(gpuBones);
        // The body stands 40 units to the side, out of the camera's view; its root bone is moved back into it.
        Rod rod(scene, {40, 0, 0});
        EXPECT_EQ(DrawOf(), nullptr);
        rod.b0->SetLocalPosition({-40, 0, 0});
        EXPECT_NE(DrawOf(), nullptr);
        // Bounds hold the moved rod: from the bottom (0, 0) to the bent top (-1, 1) in world space.
        rod.b1->SetLocalRotation(Quat::Euler(0, 0, 90));
        const Bounds b = rod.skin->WorldBounds();
        EXPECT_LE(b.Min().x, -1 + 1e-4f);
        EXPECT_GE(b.Max().x, -1e-4f);
        EXPECT_LE(b.Min().y, 1e-4f);
        EXPECT_LE(b.Max().y, 1 + 1e-4f) << "the top no longer stands at height 2";
        rod.skin->gameObject().SetActive(false);
        renderer.reset();
    }
}
