// The window: the screen's size and full screen follow it, F11 and closing reach it through SDL's
// queue, and the queue is emptied only while nothing else reads it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlBackend.h"

using namespace engine;

namespace {
// Opens a real window and checks how it, the static Screen values and the runtime follow SDL
// events. Tests push events into SDL's queue, and these take effect only when ProcessEvents runs
// or an attached runtime takes a step. The last test adds a renderer on the same window to check
// overlay drawing.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The final 0 keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings ws;
        ws.width = 200;
        ws.height = 120;
        std::string error;
        window = SdlWindow::Open(ws, error);
        ASSERT_NE(window, nullptr) << error;
    }
    static void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    Runtime runtime;
    std::unique_ptr<SdlWindow> window;
};
}  // namespace

TEST_F(WindowTest, ScreenFollowsTheWindowsSizeAndFullScreen) {
    EXPECT_EQ(Screen::width, 200);
    EXPECT_EQ(Screen::height, 120);
    EXPECT_EQ(Screen::orientation, ScreenOrientation::LandscapeLeft);
    EXPECT_GT(Screen::dpi, 0);
    EXPECT_FALSE(Screen::fullScreen);

    PushKey(SDLK_F11);
    window->ProcessEvents();
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_TRUE(Screen::fullScreen);
    Screen::SetFullScreen(false);  // the game's own request reaches the window too
    EXPECT_FALSE(window->IsFullScreen());

    // 90 x 160 is taller than wide, so the orientation must turn to portrait.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 90, 160);
    window->ProcessEvents();
    EXPECT_EQ(Screen::width, window->PixelWidth());
    EXPECT_EQ(Screen::height, window->PixelHeight());
    EXPECT_EQ(Screen::orientation, ScreenOrientation::Portrait);
}

TEST_F(WindowTest, ClosingTheWindowQuitsTheAttachedRuntime) {
    // From here on a runtime step handles the window's events, so this test never calls
    // ProcessEvents.
    window->AttachTo(runtime);
    // A step without a close event must not ask to quit, so the later request can only come from
    // SDL_QUIT.
    runtime.Step(0.01f);
    EXPECT_FALSE(runtime.QuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    runtime.Step(0.01f);
    EXPECT_TRUE(window->CloseRequested());
    EXPECT_TRUE(runtime.QuitRequested());
}

TEST_F(WindowTest, TheQueueIsLeftForTheInputModuleWhenItReadsIt) {
    PushKey(SDLK_a);
    window->ProcessEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0) << "emptied: nobody reads it";
    window->SetEventQueueReadElsewhere(true);
    PushKey(SDLK_a);
    PushKey(SDLK_F11);
    window->ProcessEvents();
    // Both presses, A and F11, are still queued for the other reader.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 2);
    EXPECT_TRUE(window->IsFullScreen()) << "the window still sees its own keys";
    // SDL's queue is shared by the process, so leftover keys are removed before another test can
    // see them.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(WindowTest, OverlaysDrawOverTheFinishedFrameInTheirOrder) {
    std::string error;
    auto gl = GlBackend::Create({window->GetProcLoader(), window->IsGles(), [this] { window->Swap(); }}, error);
    ASSERT_NE(gl, nullptr) << error;
    // Declared inside the test, so it is destroyed before the fixture's window.
    RenderSystem renderer(runtime, std::move(gl));
    auto red = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
    red->Fill(Colors::Red);
    red->Apply();
    std::vector<int> calls;
    const int first = renderer.AddOverlay([&] { calls.push_back(1); });
    renderer.AddOverlay([&] {
        calls.push_back(2);
        Graphics::Blit(red, nullptr);  // drawing of its own, into the screen's frame
    });
    runtime.Step(0.01f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    std::vector<Color32> px;
    // Reads the middle of the 200 x 120 window, which the second overlay's blit has painted red.
    ASSERT_TRUE(renderer.Backend().ReadPixels(nullptr, {100, 60, 1, 1}, px));
    EXPECT_EQ(px[0], (Color32{255, 0, 0, 255}));
    renderer.RemoveOverlay(first);
    runtime.Step(0.01f);
    // The second step adds only a 2, since the first overlay is gone.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}
