// A scripted drag in a headless scene: fingers drag through the real input, touch service and tool
// controller, and the world's segments follow the sculpted ground. (The tools are picked in code here:
// the bars' own tests pick them by touch.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SculptWorld.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Mesh.h"
#include "src/input/SimplyTouch.h"
#include "src/tools/DigTool.h"
#include "src/tools/RaiseTool.h"
#include "src/tools/ToolController.h"
#include "src/world/NatureSegment.h"

using namespace sculpt;

namespace {

std::string Line(const char* format, float a, float b, float c, float d) {
    char buf[160];
    std::snprintf(buf, sizeof(buf), format, a, b, c, d);
    return buf;
}

// Every ground vertex of the segment stands on the library's ground.
float MeshOffGround(const NatureSegment& s) {
    float worst = 0;
    for (const Vector3& v : s.GroundMesh()->Vertices())
        worst = std::max(worst, std::abs(v.y - NatureLib::GetDepth(v.x, v.z)));
    return worst;
}

TEST(SculptScene, ADragRaisesAHillAndDiggingMakesALake) {
    std::unique_ptr<InputSystem> input;
    SculptWorld w([&](Scene& scene) {
        scene.CreateGameObject("Touch").AddComponent<SimplyTouch>();
    });
    const float level = w.world->WaterLevel;
    const HeightField start = SampleHeights();

    // A hill along z = 30 from x = 25 to 75; a lake dug in three back-and-forth strokes along z = 70.
    auto drag = [&](float x0, float z0, float x1, float z1) {
        const Vector2 a = w.ScreenOf(x0, z0), b = w.ScreenOf(x1, z1);
        return Line("+0.1 drag 1 %.2f %.2f %.2f %.2f 0.8\n+0.9 mouse 0 0\n", a.x, a.y, b.x, b.y);
    };
    std::string raiseScript = "0 mouse 0 0\n", digScript = "0 mouse 0 0\n";
    for (int i = 0; i < 2; ++i) raiseScript += drag(25, 30, 75, 30);
    for (int i = 0; i < 3; ++i) digScript += drag(40, 70, 60, 70) + drag(60, 71, 40, 71);

    const float hillBefore = NatureLib::GetDepth(50, 30);
    const float lakeBefore = NatureLib::GetDepth(50, 70.5f);
    const int versionBefore = w.world->GroundVersion;
    auto play = [&](const std::string& script, NatureTool* tool) {
        w.tools.controller->SelectTool(tool, true);
        input = std::make_unique<InputSystem>(*w.runtime, ScriptedInputSource::FromString(script, "sculpt"),
                                              DeviceType::Handheld);
        const auto* source = static_cast<const ScriptedInputSource*>(input->Source());
        ASSERT_EQ(source->BadLineCount(), 0);
        for (int frame = 0; frame < 900 && !source->Finished(); ++frame) w.Frame();
        for (int frame = 0; frame < 5; ++frame) w.Frame();
        ASSERT_TRUE(source->Finished());
        input.reset();
    };
    play(raiseScript, w.tools.raise);
    play(digScript, w.tools.dig);
    EXPECT_EQ(w.tools.controller->HeldTouch(), nullptr);
    EXPECT_FALSE(w.tools.controller->CurrentToolActive());

    const float hill = NatureLib::GetDepth(50, 30);
    const float lake = NatureLib::GetDepth(50, 70.5f);
    EXPECT_GT(hill, hillBefore + 3) << "two raise passes";
    EXPECT_LT(lake, level - 1) << "six dig strokes from " << lakeBefore;
    EXPECT_GT(w.world->GroundVersion, versionBefore + 100);
    // Far from both strokes nothing changed.
    EXPECT_EQ(NatureLib::GetDepth(10, 50), start[40 * 81 + 8]);

    // The segments under the hill and the lake were rebuilt to the new ground, and the lake's segment
    // shows its water.
    NatureSegment* hillSegment = w.world->GetSegement(50, 30);
    NatureSegment* lakeSegment = w.world->GetSegement(50, 70.5f);
    ASSERT_NE(hillSegment, nullptr);
    ASSERT_NE(lakeSegment, nullptr);
    EXPECT_LT(MeshOffGround(*hillSegment), 1e-4f);
    EXPECT_LT(MeshOffGround(*lakeSegment), 1e-4f);
    EXPECT_GT(hillSegment->MaxY(), hillBefore + 3);
    EXPECT_GT(hillSegment->GroundBounds().Max().y, hillBefore + 3);
    EXPECT_LT(lakeSegment->MinY(), level - 1);
    EXPECT_TRUE(lakeSegment->WaterOn());
    input.reset();
}

}  // namespace
