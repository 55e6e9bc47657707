#pragma once
// Hosts the immediate-mode interface (Dear ImGui) beside the window: the context with its SDL2 input
// backend and OpenGL 3 renderer backend. Once per drawn frame, called by its owner as a render overlay
// over the finished image, Frame opens an interface frame, calls the registered drawers in the order
// they were added and renders what they drew. Game code only draws with ImGui inside a drawer.
//
// One host at a time, on the main thread. Drawers may use ImGui only while they are called (between
// the frame's NewFrame and Render); they may add or remove drawers, which takes effect next frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ImFont;
struct ImGuiIO;

namespace engine {

class ImGuiHost {
public:
    // Null, with a warning where it is unexpected, when the interface cannot run here: no current
    // SDL window with a desktop OpenGL context (OpenGL ES and headless runs draw no interface), or
    // another host is open.
    [[nodiscard]] static std::unique_ptr<ImGuiHost> Open();
    ~ImGuiHost();
    ImGuiHost(const ImGuiHost&) = delete;
    ImGuiHost& operator=(const ImGuiHost&) = delete;

    // One interface frame over the finished image (a render overlay).
    void Frame();

    int AddDrawer(std::function<void()> draw);
    void RemoveDrawer(int id);

    // Called at the start of every drawn frame, also while hidden (for whoever switches the
    // interface on and off, e.g. by a key).
    void SetBeforeFrame(std::function<void()> before) { beforeFrame = std::move(before); }
    // Called in every interface frame after the platform backend read the window's input and before
    // the frame opens: the place to hand the interface the game's own pointer (a script, a finger).
    void SetInputOverride(std::function<void(ImGuiIO&)> feed) { inputOverride = std::move(feed); }

    // A TrueType font at a pixel size, loaded into the atlas before the next frame opens; null until
    // then, and when the file cannot be read (logged once). Valid while the host lives.
    [[nodiscard]] ImFont* Font(const std::string& path, float pixelSize);

    // While hidden no interface frame is opened and nothing is drawn.
    void SetShown(bool value) { shown = value; }
    [[nodiscard]] bool Shown() const { return shown; }

private:
    ImGuiHost() = default;

    struct Drawer {
        int id;
        std::function<void()> draw;
    };
    int nextId = 1;
    bool shown = true;
    std::vector<Drawer> drawers;
    std::function<void()> beforeFrame;
    std::function<void(ImGuiIO&)> inputOverride;
    std::map<std::pair<std::string, int>, ImFont*> fonts;
    std::vector<std::pair<std::string, int>> wantedFonts;
};

}  // namespace engine
