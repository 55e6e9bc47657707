#pragma once
// The axe: fells every tree it touches. A trail follows the finger, and chips fly off each tree as it
// starts to fall away from the axe.
#include "engine/core/Math.h"
#include "src/light_sound/SASource.h"
#include "src/tools/NatureTool.h"

namespace florimo {

class RemoveTreeTool : public NatureTool {
public:
    float RadianSize = 2;  // the axe's reach, world units

    void Selected(bool selectedByUser) override;
    void Unselected() override {}
    void Begin(const std::shared_ptr<STTouch>& touch) override;
    void Continue(const std::shared_ptr<STTouch>& touch) override;
    void End() override {}

    // One felling step for a finger at this screen position; returns how many trees started to fall.
    int FellStep(const engine::Vector2& screenPos);

private:
    SASource* cutLoop = nullptr;  // the swish loop while the axe moves
};

}  // namespace florimo
