#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context on desktops, or OpenGL ES 3.0 as on tablets.
// Resizable; F11 toggles full screen. Keeps Screen (size, density, orientation) current.
//
// Events: the window watches SDL's queue for its own events (size, close, F11) without
// taking them off it, so the input module can read keys, mouse and fingers from the same queue.
// While nothing else reads the queue the window empties it each frame so that it cannot fill up.
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Runtime;

struct WindowSettings {
    std::string title = "Florimo";
    int width = 1280;  // window size in screen coordinates
    int height = 800;
    bool gles = false;  // OpenGL ES 3.0 instead of OpenGL 3.3 core
    bool resizable = true;
    bool hidden = false;
    bool fullScreen = false;
};

class SdlWindow {
public:
    using ProcLoader = void* (*)(const char* name);

    // Opens the window and makes its GL context current. Null, with a message for the player, when
    // there is no display or no suitable GL. Only one window at a time.
    [[nodiscard]] static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Resolves GL entry points of the current context (for the GL backend's loader).
    [[nodiscard]] ProcLoader GetProcLoader() const;
    [[nodiscard]] bool IsGles() const { return gles; }
    [[nodiscard]] const std::string& VideoDriver() const { return driver; }
    // Size of the drawable in pixels (larger than the window size on high-density screens).
    [[nodiscard]] int PixelWidth() const;
    [[nodiscard]] int PixelHeight() const;

    void Swap();
    // Pumps SDL's events, acts on the window's own and updates Screen. The attached hook calls it.
    void ProcessEvents();
    [[nodiscard]] bool CloseRequested() const { return closeRequested; }
    void SetFullScreen(bool value);
    [[nodiscard]] bool IsFullScreen() const;
    void SetTitle(const std::string& title);

    // Processes events in the Input phase of every frame and asks the runtime to quit when the window
    // is closed. Detached on destruction. (Pausing on focus loss is the input source's.)
    void AttachTo(Runtime& runtime);
    void Detach();
    // Tell the window that another module reads SDL's event queue, so that it stops emptying it.
    void SetEventQueueReadElsewhere(bool value) { queueReadElsewhere = value; }

private:
    SdlWindow() = default;
    static int Watch(void* self, SDL_Event* event);
    void UpdateScreen();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string driver;
    Runtime* runtime = nullptr;
    int hookId = 0;
    bool gles = false;
    bool closeRequested = false;
    bool toggleFullScreen = false;
    bool queueReadElsewhere = false;
};

}  // namespace engine
