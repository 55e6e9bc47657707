#pragma once
// The diagnostic overlays' drawing pass: components register a callback; once per frame, inside
// the immediate-mode interface frame (Dear ImGui), DrawAll calls them and they draw text with Text.
// Without an interface context nothing is drawn and Text does nothing.
//
// DiagnosticsGui::Host draws them through the engine's interface host (shared with the other users of
// the interface, such as the parental gate), over every finished frame while the overlays are shown.
// They start hidden (a child's screen carries no numbers); F3 shows and hides them.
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
        // Null when there is no interface host (OpenGL ES and headless runs draw no overlays). The
        // interface host must outlive this one.
        [[nodiscard]] static std::unique_ptr<Host> Open(engine::ImGuiHost* host, bool shown);
        ~Host();
        Host(const Host&) = delete;
        Host& operator=(const Host&) = delete;

        [[nodiscard]] bool Shown() const;
        void SetShown(bool value);

    private:
        explicit Host(engine::ImGuiHost& host, bool shown);

        engine::ImGuiHost& host;
        int drawer = 0;
        bool shown = false;
    };
};

}  // namespace florimo
