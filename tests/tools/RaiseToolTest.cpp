// The raise step's rules, measured through the real terrain library: where and how strongly a drag
// changes the ground, when it changes nothing, and which marker follows the finger.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SculptWorld.h"
#include "engine/fx/ParticleSystem.h"
#include "src/tools/DigTool.h"
#include "src/tools/DirtMarker.h"
#include "src/tools/ToolController.h"
#include "src/tools/WaterMarker.h"

using namespace sculpt;

namespace {

struct MapPoint {
    float x, z;
};

Vector3 Ground(float x, float z) { return {x, NatureLib::GetDepth(x, z), z}; }

// Runs Begin at the first point and Continue at each later one, one frame apart.
void Drag(SculptWorld& w, RaiseTool& tool, const std::vector<MapPoint>& path) {
    auto finger = FingerAt(w.ScreenOf(path[0].x, path[0].z));
    tool.Begin(finger);
    w.Frame();
    for (size_t i = 1; i < path.size(); ++i) {
        finger->Position = w.ScreenOf(path[i].x, path[i].z);
        tool.Continue(finger);
        w.Frame();
    }
}

// The ground after one direct sculpting call on a fresh world, for comparison. The call's centre is
// worked out on that world's ground (every fresh world has the same relief).
HeightField ReferenceRaise(const std::function<Vector2()>& centre, float radiance, float strength, float smooth,
                           float resistance) {
    SculptWorld w;
    const Vector2 c = centre();
    NatureLib::ToolRaise(c.x, c.y, radiance, strength, smooth, resistance);
    return SampleHeights();
}
HeightField ReferenceRaise(float x, float z, float radiance, float strength, float smooth, float resistance) {
    return ReferenceRaise([=] { return Vector2(x, z); }, radiance, strength, smooth, resistance);
}

// Where a drag from a to b on the ground puts the raise point when it runs `ahead` units on: along the
// finger's movement on the ground, whose slope shortens the horizontal part a little.
Vector2 PointAhead(const MapPoint& a, const MapPoint& b, float ahead) {
    const Vector3 d = Ground(b.x, b.z) - Ground(a.x, a.z);
    const Vector3 q = Ground(b.x, b.z) + Vec::Normalized(d) * ahead;
    return {q.x, q.z};
}

// Points along +x from (x, z) whose ground points lie `step` apart (the finger's movement is measured
// on the ground, heights included).
std::vector<MapPoint> StepsOnGround(float x, float z, float step, int count) {
    std::vector<MapPoint> path{{x, z}};
    for (int i = 0; i < count; ++i) {
        const Vector3 from = Ground(path.back().x, z);
        float dx = step;
        for (int k = 0; k < 20; ++k) dx *= step / glm::length(Ground(from.x + dx, z) - from);
        path.push_back({from.x + dx, z});
    }
    return path;
}

TEST(RaiseStep, NoChangeWithoutMovementOrAtTheThreshold) {
    struct Case {
        const char* name;
        float step;  // ground distance per frame
    };
    const Case cases[] = {{"press and hold still", 0}, {"0.1 units per frame", 0.0999f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SculptWorld w;
        const std::vector<MapPoint> path = StepsOnGround(40, 50, c.step, 4);
        RaiseTool& tool = *w.tools.raise;
        UseDefaults(tool);
        const HeightField before = SampleHeights();
        const int version = w.world->GroundVersion;
        Drag(w, tool, path);
        EXPECT_EQ(w.world->GroundVersion, version);
        EXPECT_EQ(MaxDifference(before, SampleHeights()), 0.0f);
        EXPECT_FALSE(w.tools.dirtMarker->Emitting());
    }
}

TEST(RaiseStep, StrengthAndPointAheadGrowWithTheDragLength) {
    struct Case {
        float drag;      // ground distance moved in one frame, along +x from (40, 50)
        float strength;  // expected strength of the sculpting call
        float ahead;     // expected distance of the raise point ahead of the finger, on the ground
    };
    const Case cases[] = {{2, 1, 8}, {0.5f, 0.25f, 2}, {3, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("drag " + std::to_string(c.drag));
        std::vector<MapPoint> path;
        const HeightField expected = ReferenceRaise(
            [&] {
                path = StepsOnGround(40, 50, c.drag, 1);
                return PointAhead(path[0], path[1], c.ahead);
            },
            1, c.strength, 0.5f, 0.5f);
        SculptWorld w;
        RaiseTool& tool = *w.tools.raise;
        UseDefaults(tool);
        const int version = w.world->GroundVersion;
        Drag(w, tool, path);
        EXPECT_EQ(w.world->GroundVersion, version + 1);
        EXPECT_LT(MaxDifference(expected, SampleHeights()), 1e-4f);
    }
}

TEST(RaiseStep, DiggingIsTheSameStepWithANegativeStrength) {
    const MapPoint from{50, 30}, to{47.5f, 30};  // full speed: strength -1, 8 ahead
    const HeightField expected = ReferenceRaise([&] { return PointAhead(from, to, 8); }, 1, -1, 0.5f, 0.5f);
    SculptWorld w;
    RaiseTool& dig = *w.tools.dig;
    UseDefaults(dig);
    dig.Strength = -1;
    Drag(w, dig, {from, to});
    EXPECT_LT(MaxDifference(expected, SampleHeights()), 1e-4f);
}

TEST(RaiseStep, TheRaisePointIsClampedToTheMapByTheTool) {
    // 8 units ahead of x = 99 lies off the map; the tool clamps it to the border itself, so the
    // library never has to (it would warn).
    const HeightField expected = ReferenceRaise(100, 52, 1, 1, 0.5f, 0.5f);
    SculptWorld w;
    std::vector<std::string> warnings;
    const int sub = Log::Subscribe([&](const LogEntry& e) {
        if (e.type != LogType::Message) warnings.push_back(e.text);
    });
    RaiseTool& tool = *w.tools.raise;
    UseDefaults(tool);
    Drag(w, tool, {{97, 52}, {99, 52}});
    Log::Unsubscribe(sub);
    EXPECT_LT(MaxDifference(expected, SampleHeights()), 1e-4f);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(RaiseStep, AMissedFrameMeasuresFromTheLastGoodPoint) {
    // Begin at (40, 50); a frame off the map (its ray meets nothing) changes nothing; the next hit at
    // (42.5, 50) is a full-speed drag from (40, 50), not from the missed place.
    const HeightField expected = ReferenceRaise([] { return PointAhead({40, 50}, {42.5f, 50}, 8); }, 1, 1, 0.5f, 0.5f);
    SculptWorld w;
    RaiseTool& tool = *w.tools.raise;
    UseDefaults(tool);
    auto finger = FingerAt(w.ScreenOf(40, 50));
    tool.Begin(finger);
    const Vector3 first = tool.LastTouch();
    finger->Position = Vector2(2, 2);  // the screen's corner looks past the map's edge
    ASSERT_EQ(w.tools.controller->ScreenToMapPos(finger->Position), Vec::Zero);
    const HeightField before = SampleHeights();
    tool.Continue(finger);
    EXPECT_EQ(tool.LastTouch(), first);
    EXPECT_EQ(MaxDifference(before, SampleHeights()), 0.0f);
    finger->Position = w.ScreenOf(42.5f, 50);
    tool.Continue(finger);
    EXPECT_LT(MaxDifference(expected, SampleHeights()), 1e-4f);
    tool.End();
    EXPECT_EQ(tool.LastTouch(), Vec::Zero);

    // A drag whose first ray misses waits for its first hit: that hit sculpts nothing (it is not a
    // drag from the map's origin), the next one is a drag from it.
    finger->Position = Vector2(2, 2);
    tool.Begin(finger);
    EXPECT_EQ(tool.LastTouch(), Vec::Zero);
    const HeightField untouched = SampleHeights();
    finger->Position = w.ScreenOf(60, 30);
    tool.Continue(finger);
    EXPECT_EQ(MaxDifference(untouched, SampleHeights()), 0.0f);
    EXPECT_NEAR(glm::distance(Vector2(tool.LastTouch().x, tool.LastTouch().z), Vector2(60, 30)), 0, 1e-3f);
    finger->Position = w.ScreenOf(62.5f, 30);
    tool.Continue(finger);
    EXPECT_GT(MaxDifference(untouched, SampleHeights()), 0.1f);
}

// A map point whose ground lies well above (or below) the water, found on the initial relief.
MapPoint FindGround(const std::function<bool(float)>& wanted) {
    for (float z = 10; z <= 90; z += 2.5f)
        for (float x = 10; x <= 90; x += 2.5f)
            if (wanted(NatureLib::GetDepth(x, z)) && wanted(NatureLib::GetDepth(x + 2, z))) return {x, z};
    return {-1, -1};
}

TEST(RaiseStep, TheDirtMarkerFollowsOnLandAndTheWaterMarkerOnWater) {
    SculptWorld w;
    RaiseTool& tool = *w.tools.raise;
    UseDefaults(tool);
    tool.Strength = 0.01f;  // keep the ground where it is while the marker is watched
    DirtMarker& dirt = *w.tools.dirtMarker;
    WaterMarker& water = *w.tools.waterMarker;
    const float level = w.world->WaterLevel;

    const MapPoint land = FindGround([&](float y) { return y > level + 1; });
    ASSERT_GE(land.x, 0) << "no dry land on the initial relief";
    // Half-buried: 2 units below the ground point along its normal, up axis along the normal (the
    // ground as it was when marked, before the step shaped it).
    const Vector3 p = Ground(land.x + 1, land.z);
    const Vector3 n = NatureLib::GetNormal(p.x, p.z);
    Drag(w, tool, {{land.x, land.z}, {land.x + 1, land.z}});
    EXPECT_TRUE(dirt.Emitting());
    EXPECT_FALSE(water.Emitting());
    ASSERT_NE(dirt.p1.Get(), nullptr);
    EXPECT_TRUE(dirt.p1->emission.enabled);
    EXPECT_LT(glm::length(dirt.transform().Position() - (p - 2.0f * n)), 1e-3f);
    EXPECT_LT(glm::length(dirt.transform().Up() - n), 1e-3f);
    w.Frame();  // no mark this frame: the spray stops
    EXPECT_FALSE(dirt.Emitting());
    EXPECT_FALSE(dirt.p1->emission.enabled);

    const MapPoint lake = FindGround([&](float y) { return y < level - 0.5f; });
    ASSERT_GE(lake.x, 0) << "no lake on the initial relief";
    Drag(w, tool, {{lake.x, lake.z}, {lake.x + 1, lake.z}});
    EXPECT_TRUE(water.Emitting());
    EXPECT_FALSE(dirt.Emitting());
    const Vector3 at = water.transform().Position();
    EXPECT_NEAR(at.x, lake.x + 1, 1e-3f);
    EXPECT_NEAR(at.y, level, 1e-6f);
    EXPECT_NEAR(at.z, lake.z, 1e-3f);
    ASSERT_FALSE(water.Parts().empty());
    for (const auto& ps : water.Parts()) EXPECT_TRUE(ps->emission.enabled);
}

}  // namespace
