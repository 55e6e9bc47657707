// What a habitat area fires around it: rings on deep water at most every 5 s, and in the zoom view,
// near the camera, snow on mountains or else forest particles and falling leaves in woods.
#include <gtest/gtest.h>

#include "tests/ecosystem/EcoWorld.h"

namespace florimo::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kAreaRadius = 100.0f / 9 / 2;

class AmbientEffectsTest : public EcoWorld {
protected:
    void SetUp() override {
        EcoWorld::SetUp();
        Build();
        Frame();
        grid->SetEnabled(false);  // only the test's own areas fire
        EcosystemEffects::Snow = [this](const Vector3& p) { snow.push_back(p); };
        EcosystemEffects::Forest = [this](const Vector3& p) { forest.push_back(p); };
        EcosystemEffects::FallingLeaves = [this](const Vector3& p) { leaves.push_back(p); };
        EcosystemEffects::WaterRing = [this](const Vector3& p) { rings.push_back(p); };
        EcosystemEffects::SnowOffsetY = 3;
        EcosystemEffects::FallingLeavesOffsetY = 1;
        engine::GameObject& camObject = runtime->ActiveScene().CreateGameObject("Camera");
        cam = &camObject.AddComponent<engine::Camera>();
        engine::Camera::SetMain(cam);
    }
    void Raise(const Vector2& at, float strength, int times) {
        for (int i = 0; i < times; ++i) NatureLib::ToolRaise(at.x, at.y, 9, strength, 0.1f, 0.5f);
    }
    void Clear() { snow.clear(), forest.clear(), leaves.clear(), rings.clear(); }

    engine::Camera* cam = nullptr;
    std::vector<Vector3> snow, forest, leaves, rings;
    std::vector<std::unique_ptr<AnimalPopulationInstance>> none;
};

TEST_F(AmbientEffectsTest, SnowOnMountainsForestAndLeavesInWoodsOnlyNearTheZoomCamera) {
    const Vector2 peak(30, 50), wood(70, 50);
    Raise(peak, 3, 40);
    BioSphere mountain(peak, kAreaRadius, 2, true), birchWood(wood, kAreaRadius, 2, true), border(wood, kAreaRadius, 2, false);
    for (BioSphere* s : {&mountain, &birchWood, &border}) s->FetchCollaborators();
    // Birches and spruces close together: tree share well above 0.18 and birch share above 0.18.
    for (float dz = -4; dz <= 4; dz += 2)
        for (float dx = -4; dx <= 4; dx += 2) Plant(wood + Vector2(dx, dz), dx < 0 ? TreeCategory::Birch : TreeCategory::Spruce);
    for (int i = 0; i < 20; ++i) Plant(peak + Vector2(static_cast<float>(i % 5) - 2, static_cast<float>(i / 5) - 2), TreeCategory::Pine);

    struct Case {
        const char* what;
        bool zoom;
        Vector3 camera;
        size_t snow, forest, leaves;
    };
    const Case cases[] = {
        {"overview", false, {50, 20, 50}, 0, 0, 0},
        {"zoom view near both", true, {50, 20, 50}, 1, 1, 1},   // 20 units from each centre
        {"zoom view beyond 40", true, {50, 20, 95}, 0, 0, 0},   // about 49 units away
        {"height does not count", true, {50, 200, 50}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nc->ViewMode = c.zoom ? NatureViewMode::ZoomView : NatureViewMode::OverView;
        cam->transform().SetPosition(c.camera);
        Clear();
        for (BioSphere* s : {&mountain, &birchWood, &border}) s->Evaluate(none);
        EXPECT_EQ(snow.size(), c.snow);  // the mountain's pines bring no forest: snow comes first
        EXPECT_EQ(forest.size(), c.forest);
        EXPECT_EQ(leaves.size(), c.leaves);  // the border area fires nothing
    }
    ASSERT_GT(mountain.mountainP, 0.4f);
    ASSERT_GT(mountain.treeP, 0.18f);
    ASSERT_FALSE(snow.empty() || forest.empty() || leaves.empty());
    // At the centre, 2 above the ground, plus each effect's own offset.
    EXPECT_NEAR(snow[0].y, NatureLib::GetDepth(peak) + 2 + 3, 1e-4f);
    EXPECT_EQ(Vector2(snow[0].x, snow[0].z), peak);
    EXPECT_NEAR(forest[0].y, NatureLib::GetDepth(wood) + 2, 1e-4f);
    EXPECT_NEAR(leaves[0].y, NatureLib::GetDepth(wood) + 2 + 1, 1e-4f);
}

TEST_F(AmbientEffectsTest, WaterRingsOnDeepWaterAtMostEveryFiveSeconds) {
    const Vector2 lake(50, 50), land = DrySite();
    Raise(lake, -3, 60);
    BioSphere deep(lake, kAreaRadius, 2, true), dry(land, kAreaRadius, 2, true);
    deep.FetchCollaborators();
    dry.FetchCollaborators();
    std::vector<float> times;
    EcosystemEffects::WaterRing = [&](const Vector3& p) {
        times.push_back(engine::Time::time);
        EXPECT_FLOAT_EQ(p.y, nc->WaterLevel);
        EXPECT_LT(NatureLib::GetDepth(p.x, p.z), nc->WaterLevel - 1.5f);
        EXPECT_LE(glm::length(Vector2(p.x, p.z) - lake), kAreaRadius + 1e-3f);
    };
    while (engine::Time::time < 16) {
        deep.Evaluate(none);
        dry.Evaluate(none);
        Frame();
    }
    ASSERT_GT(deep.waterP, 0.2f);
    // Time starts near 0: the first ring after 5 s, then one more after each further 5 s.
    ASSERT_EQ(times.size(), 3u);
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_GT(times[i], 5.0f * static_cast<float>(i + 1));
        EXPECT_LT(times[i], 5.0f * static_cast<float>(i + 1) + 0.2f);
    }
}

}  // namespace
}  // namespace florimo::testing
