#pragma once
// The tree tool: plants trees of the selected kind around the finger and grows the young trees of that
// kind under it.
//
// One planting step per frame while the finger is held: every tree of the selected brush within the
// grow radius is grown (a tree grown for more than 0.12 s jumps to full size); then, once the planting
// timer has run out, one tree is planted at a random point of the brush circle, pulled in by its crown
// radius, unless that point lies under water (a splash shows there every tenth frame instead). After a
// planting the timer restarts at the brush's delay.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "src/light_sound/AudioHub.h"
#include "src/tools/NatureTool.h"
#include "src/vegetation/TreeBrush.h"
#include "src/vegetation/TreeController.h"

namespace florimo {

class DeviceLockFilter;

class TreeTool : public NatureTool {
public:
    // --- Settings (scene values) ---
    int DefaultBrush = 0;  // brush index selected when none was chosen yet
    std::shared_ptr<const DeviceLockFilter> SmallScreenFilter;
    float SmallScreenGrowRadiusMultiplyer = 3.5f;
    float SmallScreenDelayMultiplyer = 0.8f;

    // --- Brush ---
    // Selects the brush of the kind; None or a kind without a brush keeps the current one.
    void SelectBrush(TreeCategory kind);
    // The BrushId of the current brush; None when there is none.
    [[nodiscard]] TreeCategory SelectedBrush() const;
    [[nodiscard]] const TreeBrush* CurrentTreeBrush() const { return currentTreeBrush; }

    // --- Tool operations ---
    void Selected(bool selectedByUser) override;
    void Unselected() override;
    void Begin(const std::shared_ptr<STTouch>& touch) override;
    void Continue(const std::shared_ptr<STTouch>& touch) override;
    void End() override {}

    // One planting step for a finger at this screen position.
    void PlantStep(const engine::Vector2& screenPos);
    [[nodiscard]] float PlaceTimer() const { return placeTimer; }
    // The grow radius and planting delay of the current brush on this device.
    [[nodiscard]] float GrowRadius() const;
    [[nodiscard]] float PlantDelay() const;

    void Start() override;

private:
    // The tree controller and its brushes, taken on the first frame or the first use.
    TreeController* Trees();
    bool SmallScreen() const;

    const TreeBrush* currentTreeBrush = nullptr;
    float placeTimer = 0;
    engine::Ref<TreeController> treeController;
    SASource* growLoop = nullptr;  // the growing loop while planting
    std::vector<std::shared_ptr<TreeBrush>> TreeBrushes;
};

}  // namespace florimo
