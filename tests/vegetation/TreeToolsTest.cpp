// The tree tool and the axe on a headless world seen from straight above: brush choice, growing,
// planting (not in water), the small-screen factors, felling, and the axe's trail.
#include <gtest/gtest.h>

#include "TreeWorld.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "src/device/DeviceLockFilter.h"
#include "src/effects/HabitatEffects.h"
#include "src/tools/CutEffect.h"
#include "src/tools/CutTrail.h"
#include "src/tools/GrowMarker.h"
#include "src/tools/RemoveTreeTool.h"
#include "src/tools/ToolController.h"
#include "src/tools/TreeTool.h"

using namespace florimo;
using namespace engine;
using florimo::testing::TreeWorld;

namespace {

class TreeTools : public TreeWorld {
protected:
    void SetUp() override {
        TreeWorld::SetUp();
        Build(0, false, true);
        tool = treeTools.tree;
        axe = treeTools.axe;
    }

    // Holds a finger on the map point for `frames` planting steps, one frame apart.
    void Hold(const Vector2& at, int frames) {
        tool->Selected(false);
        auto finger = std::make_shared<STTouch>();
        finger->State = STTouchState::Hold;
        finger->Position = ScreenOf(at);
        tool->Begin(finger);
        runtime->Step(Step);
        for (int i = 1; i < frames; ++i) {
            tool->Continue(finger);
            runtime->Step(Step);
        }
    }

    // A point whose ground lies under water everywhere within 4 units; a lake is dug when the map has none.
    Vector2 WetPoint() {
        auto wet = [&](const Vector2& c) {
            for (float dz = -4; dz <= 4; dz += 1)
                for (float dx = -4; dx <= 4; dx += 1)
                    if (NatureLib::GetDepth(c + Vector2(dx, dz)) >= nc->WaterLevel - 0.05f) return false;
            return true;
        };
        for (float z = 10; z < 90; z += 2.5f)
            for (float x = 10; x < 90; x += 2.5f)
                if (wet({x, z})) return {x, z};
        const Vector2 p(50, 50);
        for (int i = 0; i < 40 && !wet(p); ++i)
            for (float dz = -6; dz <= 6; dz += 3)
                for (float dx = -6; dx <= 6; dx += 3) NatureLib::ToolRaise(p + Vector2(dx, dz), 5, -3, 0, 0);
        EXPECT_TRUE(wet(p)) << "no lake";
        return p;
    }

    TreeTool* tool = nullptr;
    RemoveTreeTool* axe = nullptr;
};

}  // namespace

TEST_F(TreeTools, BrushSelectionKeepsTheBrushForNoKindAndStartsWithTheDefault) {
    EXPECT_EQ(tool->SelectedBrush(), TreeCategory::None);
    tool->Selected(true);
    EXPECT_EQ(tool->SelectedBrush(), TreeCategory::Pine);  // DefaultBrush 0
    tool->SelectBrush(TreeCategory::Oak);
    EXPECT_EQ(tool->SelectedBrush(), TreeCategory::Oak);
    EXPECT_EQ(tool->CurrentTreeBrush(), trees->GetBrush(TreeCategory::Oak));
    tool->SelectBrush(TreeCategory::None);
    EXPECT_EQ(tool->SelectedBrush(), TreeCategory::Oak);
    tool->SelectBrush(static_cast<TreeCategory>(9));
    EXPECT_EQ(tool->SelectedBrush(), TreeCategory::Oak);
    tool->Selected(true);  // a chosen brush stays
    EXPECT_EQ(tool->SelectedBrush(), TreeCategory::Oak);
}

TEST_F(TreeTools, HoldingPlantsAroundTheFingerAndGrowsOnlyTheSameKind) {
    const Vector2 p = DryPoint(6);
    TreeObjectInstance* pine = Plant(p + Vector2(0, 1.5f), TreeCategory::Pine);
    ASSERT_NE(pine, nullptr);
    tool->SelectBrush(TreeCategory::Birch);
    Hold(p, 40);  // 0.67 s: a planting every 0.1 s, each birch grown to full size within reach
    // The pine under the finger was never grown: it declined and died (the pointer is gone with it).
    int birches = 0, grown = 0;
    for (NatureSegment* s : nc->SegmentControllers())
        for (TreeObjectInstance* t : s->Trees()) {
            EXPECT_NE(t->OriginTreeBrush, trees->GetBrush(TreeCategory::Pine));
            if (t->OriginTreeBrush != trees->GetBrush(TreeCategory::Birch)) continue;
            ++birches;
            grown += t->Growth == t->MaxGrowth;
            EXPECT_LE(glm::distance(Vector2(t->OrgPos().x, t->OrgPos().z), p), 4 - 0.85f + 0.01f);
        }
    EXPECT_GE(birches, 3);
    EXPECT_GE(grown, birches - 1);  // the newest may still be growing
}

TEST_F(TreeTools, NothingIsPlantedInWaterAndASplashShowsEveryTenthFrame) {
    const Vector2 p = WetPoint();
    tool->Selected(false);
    auto finger = std::make_shared<STTouch>();
    finger->Position = ScreenOf(p);
    int splashes = 0, expected = 0;
    for (int i = 0; i < 40; ++i) {
        expected += Time::frameCount % 10 == 0;
        tool->PlantStep(finger->Position);
        EXPECT_EQ(tool->PlaceTimer(), 0);
        runtime->Step(Step);
        splashes += WaterSurcfaceEffect::Instance()->Emitting();
    }
    EXPECT_EQ(trees->GetNumberOfTrees(), 0);
    EXPECT_EQ(expected, 4);
    EXPECT_EQ(splashes, expected);
    EXPECT_FALSE(GrowMarker::Instance()->Emitting());
}

TEST_F(TreeTools, SmallScreensGrowWiderAndPlantFaster) {
    tool->Selected(false);
    EXPECT_FLOAT_EQ(tool->GrowRadius(), 4);
    EXPECT_FLOAT_EQ(tool->PlantDelay(), 0.1f);
    auto small = std::make_shared<DeviceLockFilter>();
    small->passed = true;
    tool->SmallScreenFilter = small;
    EXPECT_FLOAT_EQ(tool->GrowRadius(), 14);
    EXPECT_FLOAT_EQ(tool->PlantDelay(), 0.08f);
    const Vector2 p = DryPoint(6);
    tool->PlantStep(ScreenOf(p));
    EXPECT_EQ(trees->GetNumberOfTrees(), 1);
    EXPECT_FLOAT_EQ(tool->PlaceTimer(), 0.08f);
    runtime->Step(Step);
    EXPECT_TRUE(GrowMarker::Instance()->Emitting());
}

TEST_F(TreeTools, AQuickTapLeavesAPuffOfSparklesThatAHoldDoesNotRepeat) {
    // The first sparkle system puffs; its own rate gives one frame of marking less than one particle.
    ParticleSystem* puff = treeTools.growMarker->gameObject().GetComponentsInChildren<ParticleSystem>(true).front();
    ASSERT_NE(puff, nullptr);
    ASSERT_LT(puff->emission.rateOverTime.Max() * Step, 1);
    const int burst = treeTools.growMarker->MarkBurst;
    ASSERT_GT(burst, 0);

    // A tap: the finger touches and lifts within one frame.
    tool->Selected(false);
    auto finger = std::make_shared<STTouch>();
    finger->Position = ScreenOf(DryPoint(6));
    tool->Begin(finger);
    tool->End();
    runtime->Step(Step);
    Run(0.5f);
    EXPECT_GE(puff->ParticleCount(), burst) << "the sparkles still show half a second after the tap";
    EXPECT_LE(puff->ParticleCount(), burst + 1);

    // A held finger marks on every planting: one puff at the start, not one a planting (five in
    // half a second), besides the sparkles of the system's own rate.
    Run(1.5f);
    ASSERT_EQ(puff->ParticleCount(), 0);
    Hold(DryPoint(6, 3), 30);
    EXPECT_GE(puff->ParticleCount(), burst);
    EXPECT_LT(puff->ParticleCount(), 2 * burst);
}

TEST_F(TreeTools, TheAxeFellsEachTreeWithinReachOnceAwayFromItself) {
    // The axe reaches 2 units: crowns of radius 1 whose centre lies within 3 units are felled.
    const Vector2 p = DryPoint(8);
    TreeObjectInstance* a = Plant(p + Vector2(-2.8f, 0));
    TreeObjectInstance* b = Plant(p + Vector2(0, 1.2f));
    TreeObjectInstance* far = Plant(p + Vector2(3.3f, 0));
    ASSERT_TRUE(a && b && far);
    for (auto* t : {a, b, far}) t->GrowTo(t->MaxGrowth);
    const Vector3 aStart = a->Positions, bStart = b->Positions;
    axe->Selected(true);
    EXPECT_EQ(axe->FellStep(ScreenOf(p)), 2);
    EXPECT_EQ(axe->FellStep(ScreenOf(p)), 0);  // already falling: no second effect
    EXPECT_TRUE(a->IsCutDown() && b->IsCutDown());
    EXPECT_FALSE(far->IsCutDown());
    // The chips fly from 1 unit above the last tree felled.
    const Vector3 chips = treeTools.cutEffect->Holder->Position();
    EXPECT_TRUE(glm::distance(chips, aStart + Vector3(0, 1, 0)) < 1e-4f ||
                glm::distance(chips, bStart + Vector3(0, 1, 0)) < 1e-4f)
        << chips.x << ", " << chips.y << ", " << chips.z;
    runtime->Step(Step);
    EXPECT_EQ(treeTools.cutEffect->Holder->gameObject().GetComponent<ParticleSystem>()->ParticleCount(), 20);
    EXPECT_LT(a->Positions.x, aStart.x);  // each falls away from the axe
    EXPECT_GT(b->Positions.z, bStart.z);
    Run(0.5f);
    EXPECT_EQ(trees->GetNumberOfTrees(), 1);
}

TEST_F(TreeTools, TheTrailIgnoresSmallMovesAndGoesWhenTheAxeStops) {
    CutTrail& trail = *CutTrail::Instance();
    EXPECT_FALSE(trail.Showing());
    trail.GoTo({40, 1, 40});
    EXPECT_EQ(trail.LastPos(), Vector3(40, 3, 40));
    EXPECT_TRUE(trail.Showing());
    trail.GoTo({40.3f, 1, 40});
    EXPECT_EQ(trail.LastPos(), Vector3(40, 3, 40));
    EXPECT_EQ(trail.transform().Position(), Vector3(40, 3, 40));
    trail.GoTo({40.5f, 1, 40});
    EXPECT_EQ(trail.LastPos(), Vector3(40.5f, 3, 40));
    Run(0.35f);
    EXPECT_TRUE(trail.Showing());
    Run(0.1f);
    EXPECT_FALSE(trail.Showing());
}

TEST_F(TreeTools, AHeldFingerPlantsAndGrowsAForestThatTheAxeThins) {
    const Vector2 p = DryPoint(7);
    const Vector2 s = ScreenOf(p);
    char script[512];
    std::snprintf(script, sizeof(script),
                  "0.1 down 1 %.1f %.1f\n+0.5 move 1 %.1f %.1f\n+0.5 move 1 %.1f %.1f\n+0.5 up 1\n"
                  "3.8 drag 1 %.1f %.1f %.1f %.1f 0.4\n",
                  s.x, s.y, s.x + 8, s.y, s.x + 8, s.y + 8, s.x - 40, s.y, s.x + 40, s.y);
    engine::InputSystem input(*runtime, ScriptedInputSource::FromString(script, "trees"), DeviceType::Handheld);
    const auto* source = static_cast<const ScriptedInputSource*>(input.Source());
    ASSERT_EQ(source->BadLineCount(), 0);

    const TreeBrush* oak = trees->GetBrush(TreeCategory::Oak);
    auto oaks = [&] {
        int n = 0, full = 0;
        for (NatureSegment* seg : nc->SegmentControllers())
            for (TreeObjectInstance* t : seg->Trees())
                if (t->OriginTreeBrush == oak && !t->IsCutDown()) ++n, full += t->Growth == t->MaxGrowth;
        return std::pair{n, full};
    };
    // The tree bar's oak button does this; the bars have tests of their own.
    tool->SelectBrush(TreeCategory::Oak);
    ToolController::Instance()->SelectTool(tool, true);
    for (int frame = 0; frame < 108; ++frame) runtime->Step(Step);  // planted and grown, finger up at 1.6 s
    EXPECT_EQ(tool->SelectedBrush(), TreeCategory::Oak);
    const auto [planted, grown] = oaks();
    EXPECT_GE(planted, 4);
    EXPECT_GE(grown, planted - 1);
    Run(1);  // a tree left small declines once its grace is over
    const int standing = oaks().first;
    EXPECT_GE(standing, grown);

    ToolController::Instance()->SelectTool(axe, true);  // the axe's button; its drag comes at 3.8 s
    for (int frame = 0; frame < 120 && !source->Finished(); ++frame) runtime->Step(Step);
    Run(0.5f);
    EXPECT_EQ(ToolController::Instance()->CurrentTool(), axe);
    EXPECT_LT(oaks().first, standing);
    EXPECT_EQ(trees->GetNumberOfTrees(), oaks().first);
}
