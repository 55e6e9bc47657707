// An empty SDL window with the game's kind of GL context (3.3 core, or ES 3.0 with --gles), cleared
// white and shown: what the platform and the driver cost before any of our work. Prints the same kind
// of start-up marks as the game, in milliseconds since static initialisation, and the wall-clock time
// of that moment, so a caller can add the time from its exec.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
const auto floorStart = std::chrono::steady_clock::now();
const auto floorWallStart = std::chrono::system_clock::now();
std::string floorMarks;

void FloorMark(const char* what) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - floorStart).count();
    char part[64];
    std::snprintf(part, sizeof(part), "%s%s %.1f", floorMarks.empty() ? "" : ",", what, ms);
    floorMarks += part;
}
}  // namespace

int main(int argc, char** argv) {
    const bool gles = argc > 1 && std::strcmp(argv[1], "--gles") == 0;
    FloorMark("main");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "empty_gl_window: %s\n", SDL_GetError());
        return 1;
    }
    FloorMark("sdl video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 800,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "empty_gl_window: %s\n", SDL_GetError());
        return 1;
    }
    FloorMark("window");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "empty_gl_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);
    FloorMark("gl context");
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    for (int frame = 0; frame < 2; ++frame) {
        clearColor(1, 1, 1, 1);
        clear(0x00004000);  // GL_COLOR_BUFFER_BIT
        SDL_GL_SwapWindow(window);
        FloorMark(frame == 0 ? "first frame" : "second frame");
    }
    std::fprintf(stderr, "empty_gl_window: start-up marks (ms; began at %.3f): %s\n",
                 std::chrono::duration<double, std::milli>(floorWallStart.time_since_epoch()).count(), floorMarks.c_str());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
