// Screen positions to map positions: colliders first, then the ground, and the water plane.
#include <gtest/gtest.h>

#include "SculptWorld.h"
#include "engine/physics/BoxCollider.h"
#include "src/tools/ToolController.h"

using namespace sculpt;

namespace {

TEST(ScreenToMap, TheGroundUnderTheFinger) {
    SculptWorld w;
    const ToolController& tc = *w.tools.controller;
    const Vector3 p = tc.ScreenToMapPos(w.ScreenOf(30, 70));
    EXPECT_NEAR(p.x, 30, 1e-3f);
    EXPECT_NEAR(p.z, 70, 1e-3f);
    EXPECT_NEAR(p.y, NatureLib::GetDepth(30, 70), 1e-3f);
}

TEST(ScreenToMap, ARayThatMeetsNothingGivesZero) {
    SculptWorld w;
    const ToolController& tc = *w.tools.controller;
    EXPECT_EQ(tc.ScreenToMapPos(Vector2(2, 2)), Vec::Zero);  // past the map's edge
    EXPECT_EQ(tc.ScreenToMapPosSafe(Vector2(2, 2), 0), Vec::Zero);
    EXPECT_EQ(tc.RayToMapPos(Ray(Vector3(50, 20, 50), Vec::Up)), Vec::Zero);  // at the sky
}

TEST(ScreenToMap, CollidersOfTheRaycastLayersComeBeforeTheGround) {
    SculptWorld w;
    ToolController& tc = *w.tools.controller;
    GameObject& rock = w.runtime->ActiveScene().CreateGameObject("Rock");
    rock.SetLayer(20);
    rock.AddComponent<BoxCollider>();
    rock.transform().SetPosition(Vector3(30, 15, 70));  // a unit box well above the ground
    const Ray down(Vector3(30, 22, 70), Vec::Down);

    tc.RaycastMask = 1u << 19;  // another layer: the ray goes through to the ground
    EXPECT_NEAR(tc.RayToMapPos(down).y, NatureLib::GetDepth(30, 70), 1e-3f);
    tc.RaycastMask = 1u << 20;
    EXPECT_NEAR(tc.RayToMapPos(down).y, 15.5f, 1e-4f);  // the box's top
}

TEST(ScreenToMap, TheWaterPlaneUnderTheFinger) {
    SculptWorld w;
    const ToolController& tc = *w.tools.controller;
    const float level = w.world->WaterLevel;
    const Vector3 p = tc.RayToMapWaterPos(Ray(Vector3(30, 20, 70), Vector3(1, -1, 0)));
    EXPECT_NEAR(p.x, 30 + 20 - level, 1e-3f);
    EXPECT_NEAR(p.y, level, 1e-4f);
    EXPECT_NEAR(p.z, 70, 1e-4f);
    // Kept 4 units inside the map.
    const Vector3 edge = tc.RayToMapWaterPos(Ray(Vector3(99, 20, 1), Vector3(1, -1, -1)));
    EXPECT_FLOAT_EQ(edge.x, 96);
    EXPECT_FLOAT_EQ(edge.z, 4);
}

TEST(ScreenToMap, ARayParallelToTheWaterOrAwayFromItGivesZero) {
    SculptWorld w;
    const ToolController& tc = *w.tools.controller;
    EXPECT_EQ(tc.RayToMapWaterPos(Ray(Vector3(30, 5, 70), Vec::Right)), Vec::Zero);
    EXPECT_EQ(tc.RayToMapWaterPos(Ray(Vector3(30, 5, 70), Vec::Up)), Vec::Zero);
}

}  // namespace
