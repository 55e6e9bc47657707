/*
 * Turns finger movement into terrain changes. Begin stores the starting map point, and each later
 * step measures the distance from the previous point, which sets both the strength and the lead of
 * the change. A step that is long enough also renews the marker and sound, then asks the habitat
 * grid for animals.
 */
#include "src/tools/RaiseTool.h"

#include "src/ecosystem/BioGrid.h"
#include "src/tools/DirtMarker.h"
#include "src/tools/ToolController.h"
#include "src/tools/WaterMarker.h"
#include "src/world/NatureController.h"
#include "src/world/NatureLib.h"

namespace florimo {
using namespace engine;

void RaiseTool::Selected(bool selectedByUser) {
    if (selectedByUser) AudioHub::Play(SelectSound());
}

void RaiseTool::Begin(const std::shared_ptr<STTouch>& touch) {
    ToolController* tc = Controller();
    if (!tc || !touch) return;
    touchLastTouch = tc->ScreenToMapPosSafe(touch->Position, 0);
    RaiseStep(touch->Position);  // the finger has not moved yet: nothing changes
}

void RaiseTool::Continue(const std::shared_ptr<STTouch>& touch) {
    if (touch) RaiseStep(touch->Position);
}

// Zero stands for no previous point, so a handed-over finger, which gets no Begin, measures from
// its own first hit.
void RaiseTool::End() { touchLastTouch = Vec::Zero; }

void RaiseTool::RaiseStep(const Vector2& screenPos) {
    ToolController* tc = Controller();
    if (!tc) return;
    const Vector3 p = tc->ScreenToMapPosSafe(screenPos, 0);
    if (p == Vec::Zero) return;  // the ray met nothing: the next hit measures from the last good point
    InteractWithAnimals(p);
    // A drag whose first ray missed the map starts at its first hit.
    if (touchLastTouch == Vec::Zero) touchLastTouch = p;

    const Vector3 d = p - touchLastTouch;
    const float m = glm::length(d);
    if (m > DistanceThreshold) {
        ShowMarker(p, screenPos);
        RenewLoop(p, screenPos);
        // With the default settings a move of 0.5 gives k = 0.25: the ground changes 2 units ahead
        // at strength 0.25. Moves of 2 or more give k = 1.
        const float k = Mathf::Clamp(m / FullSpeedDistance, 0.0f, 1.0f);
        const Vector3 q = tc->PosSafe(p + Vec::Normalized(d) * k * FingerOffset, 0);
        NatureLib::ToolRaise(Vector2(q.x, q.z), Radiance, k * Strength, SmoothStrength, Resistance);
        if (BioGrid* grid = BioGrid::Instance()) grid->SpawnAnimals(p, AnimalPopulation);
    }
    // Stored even when the step was too short, so slow movement does not add up: 0.06 units per
    // frame changes nothing at the default threshold.
    touchLastTouch = p;
}

void RaiseTool::RenewLoop(const Vector3& p, const Vector2& screenPos) {
    const NatureController* world = NatureController::Instance();
    // A point exactly at water level counts as water, as in ShowMarker. Each loop's source is
    // handed back on the next call.
    if (p.y <= (world ? world->WaterLevel : 0)) {
        const ToolController* tc = Controller();
        const Vector3 w = tc ? tc->ScreenToMapWaterPos(screenPos) : Vec::Zero;
        loopWaterSrc = AudioHub::Loop(&AudioHub::WaterLoop, w == Vec::Zero ? p : w, loopWaterSrc);
        return;
    }
    loopSrc = AudioHub::Loop(Strength < 0 ? &AudioHub::DigLoop : &AudioHub::RaiseLoop, p, loopSrc);
}

void RaiseTool::ShowMarker(const Vector3& p, const Vector2& screenPos) {
    const NatureController* world = NatureController::Instance();
    const float waterLevel = world ? world->WaterLevel : 0;
    if (waterLevel < p.y) {
        if (DirtMarker* dirt = DirtMarker::Instance()) dirt->MarkAtPos(p);
        return;
    }
    const ToolController* tc = Controller();
    const Vector3 w = tc ? tc->ScreenToMapWaterPos(screenPos) : Vec::Zero;
    if (w == Vec::Zero) return;
    if (WaterMarker* water = WaterMarker::Instance()) water->MarkAtPos(w);
}

}  // namespace florimo
