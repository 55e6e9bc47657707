/*
 * Turns a held touch into tree growth and planting. Begin and Continue hand the touch position to
 * PlantStep, which projects it onto the map, grows nearby trees of the current brush and then,
 * when placeTimer allows, tries to place a new one. currentTreeBrush is a raw pointer to an object
 * that TreeBrushes keeps alive, so the selection methods call Trees() to fill that list before
 * they pick from it.
 */
#include "src/tools/TreeTool.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "src/device/DeviceLockFilter.h"
#include "src/ecosystem/BioGrid.h"
#include "src/effects/HabitatEffects.h"
#include "src/light_sound/LightController.h"
#include "src/tools/GrowMarker.h"
#include "src/tools/ToolController.h"
#include "src/vegetation/TreeController.h"
#include "src/vegetation/TreesAround.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using engine::Random;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

void TreeTool::Start() {
    NatureTool::Start();
    Trees();
}

TreeController* TreeTool::Trees() {
    // The lookup is repeated while treeController is empty, so a controller that appears after
    // Start is still found; the brush list is taken over at that moment.
    if (!treeController && (treeController = TreeController::Instance())) TreeBrushes = treeController->treeBrushes;
    return treeController.Get();
}

bool TreeTool::SmallScreen() const { return Passes(SmallScreenFilter.get()); }

float TreeTool::GrowRadius() const {
    // A brush radius of 2 stays 2 normally and becomes 7 on a small screen with the multiplier at
    // 3.5.
    return currentTreeBrush ? (SmallScreen() ? SmallScreenGrowRadiusMultiplyer : 1.0f) * currentTreeBrush->BrushRadius : 0;
}

float TreeTool::PlantDelay() const {
    return currentTreeBrush ? currentTreeBrush->BrushDelay * (SmallScreen() ? SmallScreenDelayMultiplyer : 1.0f) : 0;
}

void TreeTool::SelectBrush(TreeCategory kind) {
    Trees();
    const int k = static_cast<int>(kind);
    // The kind's number is the index into TreeBrushes, so the list must be ordered like the enum.
    if (kind != TreeCategory::None && k < static_cast<int>(TreeBrushes.size()))
        currentTreeBrush = TreeBrushes[static_cast<size_t>(k)].get();
    AudioHub::Play(&AudioHub::SelectTreeType);
}

TreeCategory TreeTool::SelectedBrush() const {
    return currentTreeBrush ? currentTreeBrush->BrushId : TreeCategory::None;
}

void TreeTool::Selected(bool selectedByUser) {
    Trees();
    if (!currentTreeBrush && DefaultBrush >= 0 && DefaultBrush < static_cast<int>(TreeBrushes.size()))
        currentTreeBrush = TreeBrushes[static_cast<size_t>(DefaultBrush)].get();
    if (selectedByUser) AudioHub::Play(&AudioHub::SelectTreeTool);
}

void TreeTool::Unselected() {
    // The tree bar is hidden here once the tool bars exist.
}

void TreeTool::Begin(const std::shared_ptr<STTouch>& touch) {
    placeTimer = 0;
    if (touch) PlantStep(touch->Position);
    // The tree bar is hidden here once the tool bars exist.
}

void TreeTool::Continue(const std::shared_ptr<STTouch>& touch) {
    if (touch) PlantStep(touch->Position);
}

void TreeTool::PlantStep(const Vector2& screenPos) {
    ToolController* tc = Controller();
    TreeController* trees = Trees();
    const TreeBrush* b = currentTreeBrush;
    if (!tc || !trees || !b) return;
    const Vector3 v = tc->ScreenToMapPosSafe(screenPos, 0);
    // A zero vector counts as no map position; such a step does not run the planting timer down
    // either.
    if (v == engine::Vec::Zero) return;

    // Grow the young trees of this brush under the finger.
    const Vector2 at(v.x, v.z);
    int grownUp = 0;
    ForTreesAround(at, GrowRadius(), [b, &grownUp](TreeObjectInstance& tree) {
        if (tree.MasterObject->Category != NatureObjectCategory::Tree || tree.OriginTreeBrush != b) return;
        if (tree.Grow()) ++grownUp;
    });
    // Each tree brought to full size asks the habitat grid for b's animals here (after the walk, whose
    // query result a spawn's own queries would replace).
    if (BioGrid* grid = BioGrid::Instance())
        for (int i = 0; i < grownUp; ++i) grid->SpawnAnimals(v, b->animalPopulation);

    // The step that takes the timer to zero or below still returns: a delay of 0.05 at 0.02 per
    // frame waits three steps and plants in the fourth.
    if (placeTimer > 0) {
        placeTimer -= Time::deltaTime;
        return;
    }

    const auto model = b->GetRandomTree();
    if (!model) return;
    const float a = Random::Range(0.0f, 2 * engine::Mathf::PI);
    // Only the angle is random; the distance is fixed so that the crown ends at the brush edge. A
    // brush radius of 5 and a model radius of 1.5 give a point 3.5 from the finger, before
    // PosSafe2D is applied.
    const float reach = b->BrushRadius - model->Radius;
    const Vector2 p = tc->PosSafe2D({v.x + reach * std::sin(a), v.z + reach * std::cos(a)}, model->Radius);

    const NatureController* world = tc->World();
    // placeTimer is left alone over water, so the next step tries again with a new model and
    // angle.
    if (tc->DepthOnMap(p) < (world ? world->WaterLevel : 0)) {
        if (Time::frameCount % 10 == 0) {
            const float angle = Random::Range(0.0f, 2 * engine::Mathf::PI);
            const float length = Random::Range(0.0f, 5.0f);
            const Vector3 w = tc->ScreenToMapWaterPos(screenPos);
            if (w != engine::Vec::Zero) {
                const Vector3 at = w + Vector3(std::sin(angle), 0, std::cos(angle)) * length;
                if (WaterSurcfaceEffect* splash = WaterSurcfaceEffect::Instance()) splash->MarkAtPos(at);
                if (Time::frameCount % 20 == 0) AudioHub::Play(&AudioHub::PlantTreeInWater, at);
            }
        }
        return;
    }

    if (GrowMarker* marker = GrowMarker::Instance()) marker->MarkAtPos(v);
    const LightController* light = LightController::Instance();
    const bool day = !light || light->DayTime() == DayTime::Day;
    growLoop = AudioHub::Loop(day ? &AudioHub::TreeGrowLoopDay : &AudioHub::TreeGrowLoop, v, growLoop);
    TreeObjectInstance* planted = trees->PlaceTree(p, *b, model, false);
    if (!planted) return;  // overlapping: the next frame tries another point
    // Set only after a tree was placed, so a refused point costs no waiting time.
    placeTimer = PlantDelay();
    AudioHub::Play(&AudioHub::TreePlanted, planted->Positions);
}

}  // namespace florimo
