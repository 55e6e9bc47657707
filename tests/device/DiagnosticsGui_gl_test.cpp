// The diagnostic overlays' interface frame on a real GL window: hidden until asked for, then the
// build label shows in the upper-right corner over the camera's picture.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/GlWindow.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "src/device/Diagnostics.h"
#include "src/device/DiagnosticsGui.h"
#include "engine/platform/sdl/ImGuiHost.h"

using namespace engine;
using namespace florimo;

namespace {

// Pixels in the upper-right band where the label is drawn that are not the camera's background.
int MarkedPixels() {
    const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    if (!shot) return -1;
    int marked = 0;
    for (int y = shot->Height() - 30; y < shot->Height(); ++y)
        for (int x = shot->Width() / 2; x < shot->Width(); ++x) {
            const Color c = shot->GetPixel(x, y);
            marked += c.g > 0.5f && c.b > 0.5f && c.r < 0.3f ? 1 : 0;  // cyan text on black
        }
    return marked;
}

}  // namespace

TEST(DiagnosticsGuiGlTest, TheLabelShowsOnlyWhileTheOverlaysAreShown) {
    Log::SetEcho(false);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 320, 200, error);
    if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
    if (gl.window->IsGles()) GTEST_SKIP() << "the interface backend draws with desktop GL only";
    ASSERT_TRUE(gl) << error;
    auto imgui = engine::ImGuiHost::Open();
    ASSERT_TRUE(imgui);
    const int overlay = gl.render->AddOverlay([&imgui] { imgui->Frame(); });
    auto host = DiagnosticsGui::Host::Open(imgui.get(), false);
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->Shown());

    GameObject& cam = runtime.ActiveScene().CreateGameObject("Camera");
    cam.AddComponent<Camera>().backgroundColor = Colors::Black;
    cam.AddComponent<Version>().build = "TEST 123";
    runtime.RunFrames(2);
    EXPECT_EQ(MarkedPixels(), 0);

    host->SetShown(true);
    runtime.RunFrames(2);
    EXPECT_GT(MarkedPixels(), 20);

    host->SetShown(false);
    runtime.RunFrames(1);
    EXPECT_EQ(MarkedPixels(), 0);
    host.reset();
    gl.render->RemoveOverlay(overlay);
    imgui.reset();
    Log::SetEcho(true);
}
