// The segment's ground material table and water check.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Material.h"
#include "src/world/NatureSegment.h"
#include "src/world/TextureController.h"

using namespace florimo;

TEST(SegmentRulesTest, GroundMaterialByBeachAndSnow) {
    TextureController texc;
    auto shader = std::make_shared<engine::Shader>("Test", "", "");
    texc.GroundMaterial = std::make_shared<engine::Material>(shader, "grass");
    texc.GroundSand = std::make_shared<engine::Material>(shader, "sand");
    texc.GroundSnow = std::make_shared<engine::Material>(shader, "snow");
    texc.GroundSnowSand = std::make_shared<engine::Material>(shader, "snowsand");
    const float water = 0, beach = 0.5f, mountain = 5;
    struct Case {
        float minGround, maxGround;
        const char* material;
    };
    const Case cases[] = {
        {1, 3, "grass"},
        {-2, 3, "sand"},
        {0.5f, 3, "sand"},       // lowest point exactly on the beach line counts as beach
        {0.51f, 3, "grass"},
        {1, 5, "snow"},          // highest point exactly at the mountain level counts as snow
        {1, 4.99f, "grass"},
        {-1, 7, "snowsand"},     // from below the beach line to above the mountain level
    };
    for (const Case& c : cases) {
        const auto m = NatureSegment::ChooseGroundMaterial(texc, c.minGround, c.maxGround, water, beach, mountain);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->name, c.material) << c.minGround << " .. " << c.maxGround;
    }
}

TEST(SegmentRulesTest, WaterSwitchesOnlyAcrossTheLimit) {
    for (bool on : {false, true}) {
        EXPECT_TRUE(NatureSegment::WaterShouldShow(on, -0.1f, 0));
        EXPECT_FALSE(NatureSegment::WaterShouldShow(on, 0.1f, 0));
        EXPECT_EQ(NatureSegment::WaterShouldShow(on, 0, 0), on) << "at equality the water stays as it was";
    }
}
