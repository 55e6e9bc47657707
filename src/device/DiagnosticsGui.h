#pragma once
// The diagnostic overlays' drawing pass: components register a callback; once per frame, inside
// the immediate-mode interface frame (Dear ImGui), DrawAll calls them and they draw text with Text.
// Without an interface context nothing is drawn and Text does nothing.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace florimo {

class DiagnosticsGui {
public:
    static int Add(std::function<void()> draw);
    static void Remove(int id);
    // Calls every registered callback (the interface frame must be open).
    static void DrawAll();
    // Text at pixel (x, y) from the top-left of the screen; right-aligned texts end at x.
    static void Text(float x, float y, const std::string& text, const engine::Color& color, bool alignRight);
};

}  // namespace florimo
