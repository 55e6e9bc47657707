#pragma once
// A real GL window (off-screen under SDL_VIDEODRIVER=offscreen) whose renderer draws a runtime's frames,
// for the game's pixel tests.
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"

namespace test_support {

struct GlWindow {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::RenderSystem> render;

    [[nodiscard]] explicit operator bool() const { return window && render; }

    // Empty when no GL context can be had; error then says why.
    static GlWindow Open(engine::Runtime& runtime, int width, int height, std::string& error) {
        GlWindow gl;
        engine::WindowSettings ws;
        ws.width = width;
        ws.height = height;
        gl.window = engine::SdlWindow::Open(ws, error);
        if (!gl.window) return gl;
        gl.window->AttachTo(runtime);
        engine::GlBackend::Settings gs;
        gs.loader = gl.window->GetProcLoader();
        gs.gles = gl.window->IsGles();
        gs.present = [w = gl.window.get()] { w->Swap(); };
        auto backend = engine::GlBackend::Create(gs, error);
        if (!backend) return gl;
        gl.render = std::make_unique<engine::RenderSystem>(runtime, std::move(backend));
        return gl;
    }
};

}  // namespace test_support
