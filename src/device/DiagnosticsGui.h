#pragma once
// The diagnostic overlays' drawing pass: components register a callback; once per frame, inside
// the immediate-mode interface frame (Dear ImGui), DrawAll calls them and they draw text with Text.
// Without an interface context nothing is drawn and Text does nothing.
//
// DiagnosticsGui::Host opens that frame through the engine's interface host, which draws over every
// finished frame while the overlays are shown. They start hidden (a child's screen carries no
// numbers); F3 shows and hides them.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class ImGuiHost;
class RenderSystem;
}

namespace florimo {

class DiagnosticsGui {
public:
    static int Add(std::function<void()> draw);
    static void Remove(int id);
    // Calls every registered callback (the interface frame must be open).
    static void DrawAll();
    // Text at pixel (x, y) from the top-left of the screen; right-aligned texts end at x.
    static void Text(float x, float y, const std::string& text, const engine::Color& color, bool alignRight);

    class Host {
    public:
        // Null when the interface cannot run here: no current SDL window with a desktop OpenGL
        // context (OpenGL ES and headless runs draw no overlays).
        [[nodiscard]] static std::unique_ptr<Host> Open(engine::RenderSystem& renderer, bool shown);
        ~Host();
        Host(const Host&) = delete;
        Host& operator=(const Host&) = delete;

        [[nodiscard]] bool Shown() const;
        void SetShown(bool value);

    private:
        Host(engine::RenderSystem& renderer, std::unique_ptr<engine::ImGuiHost> host, bool shown);

        engine::RenderSystem& renderer;
        std::unique_ptr<engine::ImGuiHost> host;
        int overlay = 0;
    };
};

}  // namespace florimo
