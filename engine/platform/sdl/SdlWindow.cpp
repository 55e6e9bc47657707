/*
 * Opens the one SDL window with its GL context and keeps Screen in step with it. SDL's events
 * reach an event watch, which only sets flags; ProcessEvents pumps the queue, then acts on the
 * full-screen flag and refreshes Screen. Once attached to a runtime, a hook in the Input phase
 * does this each frame and passes a close request on as Quit. A file-wide pointer to the open
 * window enforces the limit of one and serves Screen's full-screen handler.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StartupMarks.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {
// Set only once Open has succeeded, and cleared by that window's destructor.
SdlWindow* openWindow = nullptr;

bool DriverHasNoDisplay(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                    std::strcmp(name, "evdev") == 0);
}

std::string NoDisplayMessage(const std::string& detail) {
    return "no display to open a window on (" + detail +
           "). Run 'florimo --headless' to play without a window, or set SDL_VIDEODRIVER=offscreen "
           "to draw off-screen (screenshots).";
}
}  // namespace

// Each failure fills in the error text and undoes what was started before it; the checks run from
// the cheapest to the GL context.
std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& settings, std::string& error) {
    if (openWindow) {
        error = "a window is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = NoDisplayMessage(SDL_GetError());
        return nullptr;
    }
    StartupMarks::Mark("sdl video");
    // Until its window member is set, the destructor leaves SDL's video subsystem alone, so each
    // early exit from here on must quit it itself.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const char* current = SDL_GetCurrentVideoDriver();
    w->driver = current ? current : "";
    // SDL falls back to its off-screen driver when no display answers; only accept that when asked.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER unset and SDL settled on "offscreen", opening fails here; with the
    // variable set to "offscreen" the names match and it goes on.
    if (DriverHasNoDisplay(current) && !(requested && w->driver == requested)) {
        error = NoDisplayMessage("SDL found only its '" + w->driver + "' video driver");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }

    // GL attributes are global to SDL and are read when the window and the context are created, so
    // they are reset and set before both.
    SDL_GL_ResetAttributes();
    if (settings.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    // The renderer draws into its own frame buffers; the window's needs neither depth nor samples.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!w->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    StartupMarks::Mark("window");
    w->context = SDL_GL_CreateContext(w->window);
    if (!w->context) {
        error = std::string("cannot create an ") + (settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                " context: " + SDL_GetError() + (settings.gles ? "" : " (try --gles)");
        SDL_DestroyWindow(w->window);
        // Cleared so that the destructor does not destroy the window and quit the subsystem a
        // second time.
        w->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window, w->context);
    StartupMarks::Mark("gl context");
    // Acts on the current context, hence after it is made current. Any positive count becomes an
    // interval of 1.
    SDL_GL_SetSwapInterval(QualitySettings::vSyncCount > 0 ? 1 : 0);
    w->gles = settings.gles;
    openWindow = w.get();
    // SDL keeps this raw pointer, so the destructor must remove the watch with the same function
    // and pointer.
    SDL_AddEventWatch(&SdlWindow::Watch, w.get());
    Screen::fullScreenHandler = [](bool value) {
        if (openWindow) openWindow->SetFullScreen(value);
    };
    w->UpdateScreen();
    Log::Message("window: " + std::to_string(Screen::width) + "x" + std::to_string(Screen::height) + " pixels on '" +
                 w->driver + "', " + (settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core"));
    return w;
}

// Undoes Open in reverse: the hook, watch and handler that lead back to this object go first, then
// the context, then the window it was made for. An object abandoned halfway through Open is not
// the open window and skips the middle part.
SdlWindow::~SdlWindow() {
    Detach();
    if (openWindow == this) {
        SDL_DelEventWatch(&SdlWindow::Watch, this);
        Screen::fullScreenHandler = nullptr;
        openWindow = nullptr;
    }
    if (context) SDL_GL_DeleteContext(context);
    if (window) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

SdlWindow::ProcLoader SdlWindow::GetProcLoader() const {
    return [](const char* name) -> void* { return SDL_GL_GetProcAddress(name); };
}

int SdlWindow::PixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}
int SdlWindow::PixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(window); }

// SDL calls this as an event is added to the queue, possibly on another thread, so it only sets
// flags. Key repeats are ignored, or holding F11 would keep switching. The result is ignored for a
// watch.
int SdlWindow::Watch(void* self, SDL_Event* e) {
    auto* w = static_cast<SdlWindow*>(self);
    switch (e->type) {
        case SDL_QUIT:
            w->closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (e->window.event == SDL_WINDOWEVENT_CLOSE) w->closeRequested = true;
            break;
        case SDL_KEYDOWN:
            if (e->key.keysym.sym == SDLK_F11 && !e->key.repeat) w->toggleFullScreen = true;
            break;
        default:
            break;
    }
    return 1;
}

// The order matters: pumping runs the watch, so the flags are already set when the queue is
// emptied and nothing meant for the window is lost. The toggle flag is cleared before use, so one
// press switches once; closeRequested stays set.
void SdlWindow::ProcessEvents() {
    SDL_PumpEvents();
    if (!queueReadElsewhere) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (toggleFullScreen) {
        toggleFullScreen = false;
        SetFullScreen(!IsFullScreen());
    }
    UpdateScreen();
}

// Screen is refreshed after a failure too, so that its full-screen flag shows the window's real
// state.
void SdlWindow::SetFullScreen(bool value) {
    if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("window: cannot change full screen: ") + SDL_GetError());
    UpdateScreen();
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test covers both kinds of full screen.
bool SdlWindow::IsFullScreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); }

void SdlWindow::UpdateScreen() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    Screen::SetSize(w, h);
    Screen::fullScreen = IsFullScreen();
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 1) {
        // Scale by the drawable-to-window ratio so that pixels / dpi stays inches on high-density screens.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        // For example, 110 dpi with a drawable 2560 wide in a window 1280 wide gives 220.
        Screen::dpi = ww > 0 ? ddpi * static_cast<float>(w) / static_cast<float>(ww) : ddpi;
    } else {
        // Used when the display is unknown or reports no density above 1.
        Screen::dpi = 96;
    }
}

// Detaching first means that attaching again cannot leave two hooks. The hook captures this
// window, so it must be removed before the window goes.
void SdlWindow::AttachTo(Runtime& rt) {
    Detach();
    runtime = &rt;
    hookId = rt.AddHook(FramePhase::Input, [this] {
        ProcessEvents();
        if (closeRequested) runtime->Quit();
    });
}

// The stored runtime may already be gone, so its address is compared with the current one before
// it is used. A hookId of 0 means no hook; calling this again does nothing.
void SdlWindow::Detach() {
    if (runtime && hookId && Runtime::Exists() && &Runtime::Current() == runtime) runtime->RemoveHook(hookId);
    runtime = nullptr;
    hookId = 0;
}

}  // namespace engine
