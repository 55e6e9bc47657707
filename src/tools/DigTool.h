#pragma once
// The dig tool: the raise tool with a negative Strength (set in its scene values) and its own
// selection sound. Digging below the water level makes lakes.
#include "src/tools/RaiseTool.h"

namespace florimo {

class DigTool final : public RaiseTool {
public:
    DigTool() { Strength = -1; }

protected:
    [[nodiscard]] std::shared_ptr<const SAEffect> AudioHub::*SelectSound() const override { return &AudioHub::SelectDig; }
};

}  // namespace florimo
