// The world in a headless scene: its segment grid, border strips, view modes, and sculpting through
// the terrain binding that rebuilds exactly the reported segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/world/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/null/NullBackend.h"
#include "src/device/DeviceLockFilter.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"
#include "src/world/NatureSegment.h"
#include "src/world/SegmentWater.h"
#include "src/world/TextureController.h"

using namespace florimo;
using namespace engine;

namespace {

// A world built from the content values, with the map size settings overridable.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override {
        runtime.reset();
        Log::SetEcho(true);
    }

    NatureController& Build(int segments = 10) {
        runtime = std::make_unique<Runtime>();
        Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        content::BuildWorld(scene);
        nc = scene.Find("World")->GetComponent<NatureController>();
        nc->Segments = segments;
        scene.EndBuild();
        runtime->Step(1.0f / 60.0f);
        return *nc;
    }

    std::unique_ptr<Runtime> runtime;
    NatureController* nc = nullptr;
};

class CountingCameras final : public Component, public IViewCameras {
public:
    CullableCamera* ViewCullingCamera(NatureViewMode mode) override {
        ++asked;
        return mode == NatureViewMode::OverView ? overview : zoom;
    }
    void MakeMainCamera(NatureViewMode) override { ++made; }
    CullableCamera* overview = nullptr;
    CullableCamera* zoom = nullptr;
    int asked = 0, made = 0;
};

}  // namespace

TEST_F(WorldFixture, SegmentsAreNamedAndNumberedByRowThenColumn) {
    NatureController& w = Build();
    ASSERT_EQ(w.SegmentControllers().size(), 100u);
    for (int i = 0; i < 100; ++i) {
        NatureSegment* s = w.GetSegement(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject().Name(), "Segment_" + std::to_string(i));
        EXPECT_EQ(s->SegmentId(), i);
        EXPECT_EQ(s->transform().Parent(), &w.transform());
    }
    // Segment 37: row 3, column 7, covering x 70..80 and z 30..40.
    const Bounds& b = w.GetSegement(37)->GroundBounds();
    EXPECT_NEAR(b.Min().x, 70, 1e-3);
    EXPECT_NEAR(b.Max().x, 80, 1e-3);
    EXPECT_NEAR(b.Min().z, 30, 1e-3);
    EXPECT_NEAR(b.Max().z, 40, 1e-3);
    EXPECT_EQ(w.GetSegement(75.0f, 35.0f), w.GetSegement(37));
}

TEST_F(WorldFixture, BorderStripsOnEdgeSegmentsOnly) {
    NatureController& w = Build();
    auto sides = [](const NatureSegment& s) {
        std::vector<int> out;
        for (const EdgeMesh& e : s.Edges()) out.push_back(e.Side);
        return out;
    };
    const NatureSegment& corner = *w.GetSegement(0);
    EXPECT_EQ(sides(corner), (std::vector<int>{1, 0}));
    EXPECT_EQ(corner.PushX(), -1);
    EXPECT_EQ(corner.PushZ(), -1);
    EXPECT_EQ(sides(*w.GetSegement(99)), (std::vector<int>{3, 2}));
    EXPECT_EQ(sides(*w.GetSegement(5)), (std::vector<int>{0}));
    EXPECT_EQ(sides(*w.GetSegement(40)), (std::vector<int>{1}));
    EXPECT_TRUE(sides(*w.GetSegement(55)).empty());
    for (const EdgeMesh& e : corner.Edges()) {
        ASSERT_TRUE(e.DisplayMesh);
        EXPECT_EQ(e.DisplayMesh->VertexCount(), 2 * (w.SubSegments + 1));  // top and bottom of each cell corner
        EXPECT_GT(e.CullBounds.Size().y, 0);
    }
    // The corner's water has both borders, facing out of the map.
    const SegmentWater* water = corner.WaterObject();
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(water->XEdge() && water->ZEdge());
    EXPECT_EQ(water->XEdge()->Side, 1);
    EXPECT_EQ(water->XEdge()->Normal, Vector3(-1, 0, 0));
    EXPECT_EQ(water->ZEdge()->Side, 0);
    EXPECT_EQ(water->ZEdge()->Normal, Vector3(0, 0, -1));
    EXPECT_FALSE(w.GetSegement(55)->WaterObject()->XEdge());
}

// The border texture holds only the lower half of its soil pattern: a wall on the highest ground the
// world allows must still sample inside it.
TEST_F(WorldFixture, WallsOnTheHighestGroundStayInsideTheBorderTexture) {
    NatureController& w = Build();
    for (int i = 0; i < 40; ++i) NatureLib::ToolRaise({1, 50}, 6, 30, 0, 0);
    runtime->Step(1.0f / 60.0f);
    const float scaleV = TextureController::Instance()->EdgeMaterial->GetVector("_MainTex_ST").y;
    float highest = 0, top = -1e9f;
    for (NatureSegment* s : w.SegmentControllers())
        for (const EdgeMesh& e : s->Edges()) {
            for (const Vector2& uv : e.DisplayMesh->Uv()) highest = std::max(highest, uv.y * scaleV);
            for (const Vector3& v : e.DisplayMesh->Vertices()) top = std::max(top, v.y);
        }
    EXPECT_GT(top, w.MaxY - 0.5f);  // the dabs reached the ceiling
    EXPECT_GT(highest, 0.8f);
    EXPECT_LE(highest, 1.0f);
}

TEST_F(WorldFixture, SingleSegmentGetsTheFirstSidesOnly) {
    NatureController& w = Build(1);
    ASSERT_EQ(w.SegmentControllers().size(), 1u);
    const NatureSegment& only = *w.GetSegement(0);
    ASSERT_EQ(only.Edges().size(), 2u);
    EXPECT_EQ(only.Edges()[0].Side, 1);
    EXPECT_EQ(only.Edges()[1].Side, 0);
}

TEST_F(WorldFixture, MaterialsAndWaterFollowTheGround) {
    NatureController& w = Build();
    const TextureController& texc = *TextureController::Instance();
    int withWater = 0;
    for (NatureSegment* s : w.SegmentControllers()) {
        const Bounds& b = s->GroundBounds();
        EXPECT_EQ(s->ActiveGroundMaterial(), NatureSegment::ChooseGroundMaterial(texc, b.Min().y, b.Max().y, w.WaterLevel,
                                                                                  w.BeachOffset, w.MountainLevel));
        EXPECT_EQ(s->WaterOn(), s->MinY() < s->WaterLimit) << s->SegmentId();
        withWater += s->WaterOn() ? 1 : 0;
    }
    // A new world has some lakes and room to build.
    EXPECT_GT(withWater, 5);
    int wet = 0, samples = 0;
    for (float x = 0.5f; x < w.Size; x += 1)
        for (float z = 0.5f; z < w.Size; z += 1, ++samples) wet += NatureLib::GetDepth(x, z) < w.WaterLevel ? 1 : 0;
    EXPECT_GT(wet * 100, samples * 5);
    EXPECT_LT(wet * 100, samples * 60);
    EXPECT_EQ(texc.GroundSand->GetFloat("_EdgeLevel"), w.WaterLevel + w.BeachOffset);
    EXPECT_EQ(texc.GroundSnowSand->GetFloat("_EdgeLevel"), w.MountainLevel);
    EXPECT_EQ(texc.GroundSnowSand->GetFloat("_EdgeLevel2"), w.WaterLevel + w.BeachOffset);
    EXPECT_TRUE(texc.GroundMaterial->mainTexture());
    EXPECT_TRUE(texc.EdgeMaterial->mainTexture());
}

TEST_F(WorldFixture, SculptingRebuildsExactlyTheReportedSegments) {
    NatureController& w = Build();
    std::map<int, uint64_t> versions;
    std::map<int, float> tops;
    for (NatureSegment* s : w.SegmentControllers()) {
        versions[s->SegmentId()] = s->GroundMesh()->Version();
        tops[s->SegmentId()] = s->GroundBounds().Max().y;
    }
    std::vector<int> reported;
    Subscription sub = NatureLib::OnSegmentsUpdated.Subscribe([&](int length, float, float) {
        std::vector<int> reg(static_cast<size_t>(length));
        NatureLib::GetSegmentRegister(reg);
        reported = reg;
    });
    const int groundVersion = w.GroundVersion;

    // A strong dab at the corner of four segments, well above everything.
    NatureLib::ToolRaise({30, 30}, 4, 30, 0, 0);
    sub.Reset();

    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(w.GroundVersion, groundVersion + 1);
    const std::set<int> changed(reported.begin(), reported.end());
    for (int id : {22, 23, 32, 33}) EXPECT_TRUE(changed.count(id)) << id;
    const TextureController& texc = *TextureController::Instance();
    for (NatureSegment* s : w.SegmentControllers()) {
        const int id = s->SegmentId();
        if (changed.count(id)) {
            EXPECT_NE(s->GroundMesh()->Version(), versions[id]) << id;
            EXPECT_TRUE(s->ColliderDirty()) << id;
            const Bounds& b = s->GroundBounds();
            EXPECT_EQ(s->ActiveGroundMaterial(), NatureSegment::ChooseGroundMaterial(
                                                     texc, b.Min().y, b.Max().y, w.WaterLevel, w.BeachOffset, w.MountainLevel));
        } else {
            EXPECT_EQ(s->GroundMesh()->Version(), versions[id]) << id;
            EXPECT_FALSE(s->ColliderDirty()) << id;
        }
    }
    // The hill rose: the bounds of the segments under it follow.
    EXPECT_GT(w.GetSegement(33)->GroundBounds().Max().y, tops[33]);

    // The colliders follow in staggered groups within half a second.
    for (int i = 0; i < 30; ++i) runtime->Step(1.0f / 60.0f);
    for (int id : changed) EXPECT_FALSE(w.GetSegement(id)->ColliderDirty()) << id;
}

TEST_F(WorldFixture, GroundChangeRebuildsEachColliderOnce) {
    NatureController& w = Build();
    MeshCollider& asked = *w.GetSegement(33)->GetComponent<MeshCollider>();   // queried right after the dab
    MeshCollider& quiet = *w.GetSegement(22)->GetComponent<MeshCollider>();   // never queried
    const uint64_t askedBefore = asked.ShapeVersion(), quietBefore = quiet.ShapeVersion();
    NatureLib::ToolRaise({30, 30}, 4, 30, 0, 0);

    // The first query after the change rebuilds from the new ground: a ray straight down hits the hill.
    RaycastHit hit;
    ASSERT_TRUE(asked.Raycast(Ray({34, 50, 34}, Vec::Down), hit, 100));
    EXPECT_NEAR(hit.point.y, NatureLib::GetDepth(34, 34), 0.05f);
    EXPECT_EQ(asked.ShapeVersion(), askedBefore + 1);

    // The staggered refresh finds it current and leaves it; the other one it rebuilds, once.
    for (int i = 0; i < 30; ++i) runtime->Step(1.0f / 60.0f);
    EXPECT_EQ(asked.ShapeVersion(), askedBefore + 1);
    EXPECT_EQ(quiet.ShapeVersion(), quietBefore + 1);
    ASSERT_TRUE(quiet.Raycast(Ray({26, 50, 26}, Vec::Down), hit, 100));
    EXPECT_EQ(quiet.ShapeVersion(), quietBefore + 1);
}

TEST_F(WorldFixture, EmptyReportStillCountsAsAGroundChange) {
    NatureController& w = Build();
    const int before = w.GroundVersion;
    const uint64_t mesh = w.GetSegement(0)->GroundMesh()->Version();
    w.OnSegmentsUpdated(0, 0, 0);
    EXPECT_EQ(w.GroundVersion, before + 1);
    EXPECT_EQ(w.GetSegement(0)->GroundMesh()->Version(), mesh);
}

TEST_F(WorldFixture, SetViewModeWithAndWithoutForce) {
    NatureController& w = Build();
    GameObject& a = runtime->ActiveScene().CreateGameObject("A");
    GameObject& b = runtime->ActiveScene().CreateGameObject("B");
    auto& cams = a.AddComponent<CountingCameras>();
    cams.overview = &a.AddComponent<CullableCamera>();
    cams.zoom = &b.AddComponent<CullableCamera>();
    w.ViewCameras = static_cast<IViewCameras*>(&cams);

    w.SetViewMode(NatureViewMode::OverView, false);  // already the mode: nothing happens
    EXPECT_EQ(cams.asked, 0);
    EXPECT_NE(w.CullingCamera, cams.overview);

    w.SetViewMode(NatureViewMode::OverView, true);
    EXPECT_EQ(cams.asked, 1);
    EXPECT_EQ(cams.made, 1);
    EXPECT_EQ(w.CullingCamera, cams.overview);

    w.SetViewMode(NatureViewMode::ZoomView, false);
    EXPECT_EQ(w.ViewMode, NatureViewMode::ZoomView);
    EXPECT_EQ(w.CullingCamera, cams.zoom);
    for (NatureSegment* s : w.SegmentControllers()) EXPECT_TRUE(s->FrozenTrees());
}

// The world picks each view's level and anti-aliasing; --quality caps both.
TEST_F(WorldFixture, ViewQualityFollowsTheFiltersUpToThePlayersCap) {
    NatureController& w = Build(2);
    auto filter = [](bool pass) {
        auto f = std::make_shared<DeviceLockFilter>();
        f->passed = pass;
        return f;
    };
    struct Case {
        int cap;
        bool fastDevice;  // the zoom-view and anti-aliasing filters pass
        NatureViewMode mode;
        int level;
        int samples;
        ShadowQuality shadows;
    };
    const Case cases[] = {
        {-1, true, NatureViewMode::ZoomView, 2, 4, ShadowQuality::All},
        {-1, false, NatureViewMode::ZoomView, 1, 2, ShadowQuality::HardOnly},
        {-1, false, NatureViewMode::OverView, 0, 0, ShadowQuality::Disable},  // lowered, not only raised
        {-1, true, NatureViewMode::OverView, 0, 4, ShadowQuality::Disable},
        {0, true, NatureViewMode::ZoomView, 0, 0, ShadowQuality::Disable},
        {1, true, NatureViewMode::ZoomView, 1, 2, ShadowQuality::HardOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << ", fast " << c.fastDevice);
        QualitySettings::SetMaximumLevel(c.cap);
        QualitySettings::SetQualityLevel(2);
        w.HighResZoomViewQualitySettings = filter(c.fastDevice);
        w.AntialiasingFilter = filter(c.fastDevice);
        w.SetViewMode(c.mode, true);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
        EXPECT_EQ(QualitySettings::Current().antiAliasing, c.samples);
        EXPECT_EQ(QualitySettings::Current().shadows, c.shadows);
    }
    QualitySettings::SetMaximumLevel(-1);
    QualitySettings::SetQualityLevel(2);
}

TEST_F(WorldFixture, TreesRecombineAfterTheDelayInTheOverview) {
    NatureController& w = Build();
    NatureSegment& s = *w.GetSegement(44);
    s.UpdateGroundMesh();
    EXPECT_FALSE(s.FrozenTrees());
    for (int i = 0; i < 45; ++i) runtime->Step(1.0f / 60.0f);  // 0.75 s
    EXPECT_FALSE(s.FrozenTrees());
    for (int i = 0; i < 6; ++i) runtime->Step(1.0f / 60.0f);  // past 0.8 s
    EXPECT_TRUE(s.FrozenTrees());
}

// The overview sees the whole map: its ground is one draw per ground material and its water one draw,
// made of the segments' own meshes and following a sculpt in the same frame; the zoom view draws and
// culls segment by segment.
TEST_F(WorldFixture, OverviewDrawsGroundPerMaterialAndWaterOnceTheZoomViewPerSegment) {
    NatureController& w = Build();
    auto owned = std::make_unique<NullBackend>();
    NullBackend& null = *owned;
    RenderSystem render(*runtime, std::move(owned));
    runtime->Step(1.0f / 60.0f);

    std::map<const Material*, int> groundVertices;  // per material in use
    int waterVertices = 0, wet = 0;
    const Material* water = nullptr;
    for (NatureSegment* s : w.SegmentControllers()) {
        groundVertices[s->ActiveGroundMaterial().get()] += s->GroundMesh()->VertexCount();
        if (s->WaterOn()) {
            ++wet;
            waterVertices += s->WaterObject()->SurfaceMesh()->VertexCount();
            water = s->WaterObject()->GetComponent<MeshRenderer>()->SharedMaterial().get();
        }
    }
    ASSERT_GE(groundVertices.size(), 2u);
    ASSERT_GE(wet, 2);
    auto drawsOf = [&](const Material* m) { return null.DrawsWith(m); };
    for (const auto& [material, vertices] : groundVertices) {
        const auto draws = drawsOf(material);
        ASSERT_EQ(draws.size(), 1u) << material->name;
        EXPECT_EQ(draws[0]->mesh->VertexCount(), vertices) << material->name;
    }
    const auto waterDraws = drawsOf(water);
    ASSERT_EQ(waterDraws.size(), 1u);
    EXPECT_EQ(waterDraws[0]->mesh->VertexCount(), waterVertices);
    EXPECT_EQ(waterDraws[0]->renderer, nullptr);  // the sheets' own renderers are off

    // A hill raised at the corner of four segments shows in the very next frame.
    NatureLib::ToolRaise({30, 30}, 4, 30, 0, 0);
    runtime->Step(1.0f / 60.0f);
    const Material* hill = w.GetSegement(33)->ActiveGroundMaterial().get();
    float top = -1e9f;
    for (NatureSegment* s : w.SegmentControllers())
        if (s->ActiveGroundMaterial().get() == hill) top = std::max(top, s->GroundBounds().Max().y);
    ASSERT_EQ(drawsOf(hill).size(), 1u);
    EXPECT_FLOAT_EQ(drawsOf(hill)[0]->mesh->GetBounds().Max().y, top);

    w.SetViewMode(NatureViewMode::ZoomView, false);
    runtime->Step(1.0f / 60.0f);
    size_t ground = 0;
    for (const auto& [material, vertices] : groundVertices) ground += drawsOf(material).size();
    EXPECT_GT(ground, groundVertices.size() + 10);
    const auto zoomWater = drawsOf(water);
    EXPECT_EQ(static_cast<int>(zoomWater.size()), wet);
    for (const DrawRecord* d : zoomWater) EXPECT_NE(d->renderer, nullptr);
}

// The largest ground texture side worth keeping, by hand: the zoom camera 2.2 units from the ground
// with a 55-degree field of view shows h / (2 * 2.2 * tan 27.5 deg) = h / 2.2906 pixels per unit; four
// repeats over a 10-unit segment give 0.4 repeats per unit, so the side is the first power of two of at
// least h / 0.916.
TEST(GroundTextureSide, IsTheFirstPowerOfTwoWithATexelForEveryPixelOfTheNearestView) {
    struct Case {
        int height;
        float segment;
        int repeats;
        int side;
    };
    const Case cases[] = {
        {800, 10, 4, 1024},   // 873 texels needed
        {1600, 10, 4, 2048},  // 1746
        {600, 10, 4, 1024},   // 655: just above 512
        {400, 10, 4, 512},    // 437
        {800, 10, 16, 256},   // 218: four times the repeats, a quarter the side
        {800, 20, 4, 2048},   // half the repeats per unit
        {0, 10, 4, 0},
        {800, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(florimo::content::GroundTextureSideShown(c.height, c.segment, c.repeats), c.side) << c.height << " " << c.repeats;
}
