/*
 * Runs one ImGui context with its SDL2 and OpenGL 3 backends on the window and GL context that are
 * current when it opens. Fonts are asked for at one time and loaded at another: a request only
 * queues the key, and the next shown frame with a drawer adds it to the atlas. That frame then
 * takes input, lets the drawers build the interface and renders it.
 */
#include "engine/platform/sdl/ImGuiHost.h"

#include <algorithm>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
// The renderer backend is compiled for one kind of GL: OpenGL ES 3.0 in the browser build, desktop
// OpenGL 3.3 core otherwise (whose loader cannot serve an ES context).
#if defined(IMGUI_IMPL_OPENGL_ES3)
constexpr bool ImGuiRendererIsGles = true;
constexpr const char* ImGuiShaderHeader = "#version 300 es";
#else
constexpr bool ImGuiRendererIsGles = false;
constexpr const char* ImGuiShaderHeader = "#version 330 core";
#endif
}  // namespace

std::unique_ptr<ImGuiHost> ImGuiHost::Open() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    int profile = 0;
    // The profile must match the kind of GL the backend was built for; a mismatch gives null
    // without a warning.
    if (!window || !context || SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile) != 0 ||
        (profile == SDL_GL_CONTEXT_PROFILE_ES) != ImGuiRendererIsGles)
        return nullptr;
    if (ImGui::GetCurrentContext()) {
        Log::Warning("Interface: a context exists already; no second host");
        return nullptr;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing to remember between runs
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init(ImGuiShaderHeader)) {
        Log::Warning("Interface: the backends could not start; no interface is drawn");
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return nullptr;
    }
    return std::unique_ptr<ImGuiHost>(new ImGuiHost());
}

ImGuiHost::~ImGuiHost() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// Ids count up from 1 and are not used again, so removing an id twice does nothing the second
// time.
int ImGuiHost::AddDrawer(std::function<void()> draw) {
    drawers.push_back({nextId, std::move(draw)});
    return nextId++;
}

void ImGuiHost::RemoveDrawer(int id) { std::erase_if(drawers, [id](const Drawer& d) { return d.id == id; }); }

// Sizes are rounded to whole pixels for the key, so 17.6 and 18.2 share the font of size 18.
// Asking again while the key is queued does not queue it twice.
ImFont* ImGuiHost::Font(const std::string& path, float pixelSize) {
    const std::pair<std::string, int> key(path, static_cast<int>(pixelSize + 0.5f));
    if (const auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (std::find(wantedFonts.begin(), wantedFonts.end(), key) == wantedFonts.end()) wantedFonts.push_back(key);
    return nullptr;
}

void ImGuiHost::Frame() {
    // Runs before the test below, so that the callback can show a hidden interface in this same
    // frame.
    if (beforeFrame) beforeFrame();
    if (!shown || drawers.empty()) return;
    if (!wantedFonts.empty()) {
        // The atlas grows between frames only: rebuild it and its texture with the new fonts.
        ImGuiIO& io = ImGui::GetIO();
        // Added first because ImGui draws with the atlas's first font when none is pushed.
        if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
        for (const auto& key : wantedFonts) {
            ImFontConfig config;
            config.OversampleH = 2;
            ImFont* f = nullptr;
            // Tries the file first, since ImGui's own loader asserts on a file it cannot open.
            if (SDL_RWops* probe = SDL_RWFromFile(key.first.c_str(), "rb")) {
                SDL_RWclose(probe);
                f = io.Fonts->AddFontFromFileTTF(key.first.c_str(), static_cast<float>(key.second), &config,
                                                 io.Fonts->GetGlyphRangesDefault());
            }
            if (!f) Log::Warning("Interface: cannot read the font " + key.first);
            // A null is stored too: later calls find the key and return null without another
            // attempt or warning.
            fonts[key] = f;
        }
        wantedFonts.clear();
        io.Fonts->Build();
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    if (inputOverride) inputOverride(ImGui::GetIO());
    ImGui::NewFrame();
    const auto calling = drawers;  // a drawer may add or remove drawers
    // A drawer removed by an earlier one is still called this once, through the copy.
    for (const Drawer& d : calling) d.draw();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
