#include "src/device/DiagnosticsGui.h"

#include <vector>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace florimo {
namespace {
struct Entry {
    int id;
    std::function<void()> draw;
};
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
    const auto entries = Entries();  // a callback may remove itself
    for (const auto& e : entries) e.draw();
}

void DiagnosticsGui::Text(float x, float y, const std::string& text, const engine::Color& color, bool alignRight) {
    if (!ImGui::GetCurrentContext()) return;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    if (alignRight) x -= ImGui::CalcTextSize(text.c_str()).x;
    list->AddText(ImVec2(x, y), ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a)), text.c_str());
}

// --- Host ---

std::unique_ptr<DiagnosticsGui::Host> DiagnosticsGui::Host::Open(engine::RenderSystem& renderer, bool shown) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    int profile = 0;
    if (!window || !context || SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile) != 0 ||
        profile == SDL_GL_CONTEXT_PROFILE_ES)
        return nullptr;
    if (ImGui::GetCurrentContext()) {
        engine::Log::Warning("Diagnostics: an interface context exists already; no second host");
        return nullptr;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing to remember between runs
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        engine::Log::Warning("Diagnostics: the interface backends could not start; no overlays");
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return nullptr;
    }
    return std::unique_ptr<Host>(new Host(renderer, shown));
}

DiagnosticsGui::Host::Host(engine::RenderSystem& r, bool s) : renderer(r), shown(s) {
    overlay = renderer.AddOverlay([this] { Frame(); });
}

DiagnosticsGui::Host::~Host() {
    renderer.RemoveOverlay(overlay);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void DiagnosticsGui::Host::Frame() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F3)) shown = !shown;
    if (!shown) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawAll();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace florimo
