#pragma once
// Draws the parental gate on screen (inside an interface frame): the dimmed screen, the panel at its
// background's pixel size, the title and the instruction in the gate's fonts. Nothing while no gate is
// up or its panel is not drawn.
#include <string>
#include <vector>

namespace engine {
class ImGuiHost;
}

namespace florimo {

void DrawParentalLock(engine::ImGuiHost& host);

// A text with <color=#rrggbbaa>...</color> spans, as runs of text and colour (0xAABBGGRR, as the
// interface packs colours); text outside any span gets `plain`. Unclosed or bad tags are kept as text.
struct RichRun {
    std::string text;
    unsigned color;
};
[[nodiscard]] std::vector<RichRun> ParseRichText(const std::string& text, unsigned plain);

}  // namespace florimo
