#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fx/TrailRenderer.h"

using namespace engine;

namespace {

class TrailRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        go = &runtime.ActiveScene().CreateGameObject("trail");
        trail = &go->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
    }
    // Moves along +x at `speed` units per second for the given time, one step per frame.
    void Move(float seconds, float speed = 6, float step = 1.0f / 60) {
        for (float t = 0; t < seconds - 1e-4f; t += step) {
            go->transform().Translate({speed * step, 0, 0}, Space::World);
            runtime.Step(step);
        }
    }
    Runtime runtime;
    GameObject* go = nullptr;
    TrailRenderer* trail = nullptr;
};

}  // namespace

TEST_F(TrailRendererTest, PointsExpireAfterTheTrailsTime) {
    Move(2);
    // Six units a second, a point each 0.1 units: about 30 points for half a second.
    EXPECT_NEAR(trail->PositionCount(), 30, 2);
    const float x = go->transform().Position().x;
    EXPECT_GT(trail->GetPosition(0).x, x - 6 * 0.5f - 0.2f);  // the oldest is at most half a second old

    trail->emitting = false;
    runtime.RunFrames(20, 1.0f / 60);
    EXPECT_GT(trail->PositionCount(), 0);
    EXPECT_LT(trail->PositionCount(), 30);
    runtime.RunFrames(20, 1.0f / 60);
    EXPECT_EQ(trail->PositionCount(), 0);
    EXPECT_EQ(trail->GetMesh()->VertexCount(), 0);
}

TEST_F(TrailRendererTest, MinVertexDistanceSkipsSmallMoves) {
    Move(1, 0.6f);  // 0.01 units a frame
    const int count = trail->PositionCount();
    EXPECT_GE(count, 2);
    EXPECT_LE(count, 7);  // 0.3 units in the last half second
    for (int i = 1; i < count; ++i)
        EXPECT_GE(glm::length(trail->GetPosition(i) - trail->GetPosition(i - 1)), 0.1f - 1e-4f);
}

TEST_F(TrailRendererTest, RibbonWidthAndColourRunAlongTheLength) {
    trail->SetWidths(0.4f, 0.0f);
    trail->colorGradient = Gradient::TwoColors({1, 0, 0, 1}, {0, 0, 1, 0});
    Move(0.3f);
    const Mesh& m = *trail->GetMesh();
    ASSERT_GE(m.VertexCount(), 8);
    const int last = m.VertexCount() - 1;
    // The head at the object: full width (stored as half the width along the line), red.
    EXPECT_EQ(m.Vertices()[0], go->transform().Position());
    EXPECT_NEAR(glm::length(m.Normals()[0]), 0.2f, 1e-4f);
    EXPECT_NEAR(m.Colors()[0].r, 1, 1e-4f);
    // The tail: no width, blue and clear.
    EXPECT_NEAR(glm::length(m.Normals()[last]), 0.0f, 1e-4f);
    EXPECT_NEAR(m.Colors()[last].b, 1, 1e-4f);
    EXPECT_NEAR(m.Colors()[last].a, 0, 1e-4f);
    // Two vertices per point, two triangles per segment, and the edges marked in uv.y.
    EXPECT_EQ(m.GetIndices(0).size(), static_cast<size_t>((m.VertexCount() / 2 - 1) * 6));
    EXPECT_EQ(m.Uv()[0].y, 0);
    EXPECT_EQ(m.Uv()[1].y, 1);
}

TEST_F(TrailRendererTest, ClearStartsAfreshAndAutodestructEnds) {
    Move(0.5f);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
    go->transform().SetPosition({100, 0, 0});  // a jump after Clear leaves no streak behind
    runtime.Step(1.0f / 60);
    ASSERT_EQ(trail->PositionCount(), 1);
    EXPECT_EQ(trail->GetPosition(0), Vector3(100, 0, 0));

    trail->autodestruct = true;
    trail->emitting = false;
    Ref<GameObject> ref(go);
    runtime.RunFrames(40, 1.0f / 60);
    EXPECT_FALSE(ref);
}
