#pragma once
// The raise tool: a moving finger lifts the ground into hills just ahead of it, more and further ahead
// the faster it moves. The dig tool is the same tool with a negative Strength.
//
// One raise step per frame while the finger is held: the finger's map point p is compared with the
// last frame's; when it moved more than DistanceThreshold (m world units), the ground is raised at
// p + direction x k x FingerOffset with strength k x Strength, k = clamp(m / 2, 0, 1) (full speed at
// 2 units per frame). The dirt marker follows the finger on land, the water marker on the water.
#include "engine/core/Math.h"
#include "src/light_sound/AudioHub.h"
#include "src/tools/NatureTool.h"

namespace florimo {

struct AnimalPopulation;

class RaiseTool : public NatureTool {
public:
    // --- Settings (scene values) ---
    float Radiance = 1;           // radius of the ground change, world units
    float Strength = 1;           // strength at full finger speed; negative digs
    float SmoothStrength = 0.5f;  // handed to the terrain library unchanged
    float Resistance = 0.5f;      // handed to the terrain library unchanged
    float FingerOffset = 8;       // how far the raise point runs ahead at full speed, world units
    float DistanceThreshold = 0.1f;  // finger movement per frame on the map below which nothing changes
    // The population credited with every reshaping step near the finger (not owned; null: none).
    const florimo::AnimalPopulation* AnimalPopulation = nullptr;

    // Finger speed (world units per frame) that raises with the full Strength.
    static constexpr float FullSpeedDistance = 2;

    // --- Tool operations ---
    void Selected(bool selectedByUser) override;
    void Begin(const std::shared_ptr<STTouch>& touch) override;
    void Continue(const std::shared_ptr<STTouch>& touch) override;
    void End() override;

    // One raise step for a finger at this screen position (what Begin and Continue do each frame).
    void RaiseStep(const engine::Vector2& screenPos);

    // The finger's map point in the previous frame; (0, 0, 0) when none.
    [[nodiscard]] const engine::Vector3& LastTouch() const { return touchLastTouch; }

protected:
    // The audio hub's effect played when the player picks the tool.
    [[nodiscard]] virtual std::shared_ptr<const SAEffect> AudioHub::*SelectSound() const { return &AudioHub::SelectMountain; }

private:
    void ShowMarker(const engine::Vector3& p, const engine::Vector2& screenPos);
    // Over water the water loop sounds at the water point, on land the raise or dig loop at p.
    void RenewLoop(const engine::Vector3& p, const engine::Vector2& screenPos);

    engine::Vector3 touchLastTouch{0};
    SASource* loopSrc = nullptr;       // the land loop (raise or dig)
    SASource* loopWaterSrc = nullptr;  // the water loop
};

}  // namespace florimo
