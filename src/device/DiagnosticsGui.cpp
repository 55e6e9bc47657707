/*
 * Keeps one shared list of draw callbacks, keyed by increasing ids, and runs them in registration
 * order. A Host hooks a single drawer into the interface host; that drawer polls F3 and then calls
 * DrawAll while the overlays are shown. The callbacks in turn call Text, which paints on the
 * foreground draw list, above the interface windows.
 */
#include "src/device/DiagnosticsGui.h"

#include <vector>

#include <imgui.h>

#include "engine/input/Input.h"
#include "engine/platform/sdl/ImGuiHost.h"

namespace florimo {
namespace {
struct Entry {
    int id;
    std::function<void()> draw;
};
// A function-local static is built on first use, so a component may register even during static
// initialisation.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
int nextId = 1;
}  // namespace

int DiagnosticsGui::Add(std::function<void()> draw) {
    Entries().push_back({nextId, std::move(draw)});
    return nextId++;
}

void DiagnosticsGui::Remove(int id) { std::erase_if(Entries(), [id](const Entry& e) { return e.id == id; }); }

void DiagnosticsGui::DrawAll() {
    if (!ImGui::GetCurrentContext()) return;
    // A callback removed during the pass is still called in it; one added during the pass first
    // draws in the next.
    const auto entries = Entries();  // a callback may remove itself
    for (const auto& e : entries) e.draw();
}

void DiagnosticsGui::Text(float x, float y, const std::string& text, const engine::Color& color, bool alignRight) {
    if (!ImGui::GetCurrentContext()) return;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    // With alignRight, x = 100 and a text 30 pixels wide, drawing starts at 70.
    if (alignRight) x -= ImGui::CalcTextSize(text.c_str()).x;
    list->AddText(ImVec2(x, y), ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a)), text.c_str());
}

// --- Host ---

std::unique_ptr<DiagnosticsGui::Host> DiagnosticsGui::Host::Open(engine::ImGuiHost* host, bool shown) {
    if (!host) return nullptr;
    return std::unique_ptr<Host>(new Host(*host, shown));
}

DiagnosticsGui::Host::Host(engine::ImGuiHost& h, bool s) : host(h), shown(s) {
    drawer = host.AddDrawer([this] {
        // Polled before the shown test, since a hidden overlay must still notice the key that
        // brings it back.
        if (engine::Input::GetKeyDown(engine::KeyCode::F3)) shown = !shown;
        if (shown) DrawAll();
    });
}

DiagnosticsGui::Host::~Host() { host.RemoveDrawer(drawer); }

bool DiagnosticsGui::Host::Shown() const { return shown; }

void DiagnosticsGui::Host::SetShown(bool value) { shown = value; }

}  // namespace florimo
