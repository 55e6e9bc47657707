// What the shell draws in a real GL window: the home screen's tiles, the promotion tile with the picture
// fetched from the local server, and the parental gate at each of its three sizes. Each picture is also written as a PNG beside the test's working folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "content/cameras/ViewsScene.h"
#include "content/service/HomeTiles.h"
#include "content/service/ServiceContent.h"
#include "engine/core/GameObject.h"
#include "engine/platform/sdl/ImGuiHost.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "src/service/CrossPromotionLink.h"
#include "src/service/DesktopHost.h"
#include "src/service/Service.h"
#include "src/service/SettingsPanel.h"
#include "tests/service/ShellWorld.h"
#include "tests/support/GlWindow.h"
#include "tests/support/LocalWebServer.h"

namespace servicetest {
namespace {

Camera& InterfaceScene(Scene& scene) {
    GameObject& world = scene.CreateGameObject("Main Camera");
    world.SetTag("MainCamera");
    world.AddComponent<Camera>().backgroundColor = Color(0.72f, 0.86f, 0.96f, 1);
    return florimo::content::BuildGuiCamera(scene);
}

TEST(ShellGlTest, TheHomeScreenShowsTheGrownUpTiles) {
    ShellWorld w;
    std::string error;
    auto gl = test_support::GlWindow::Open(w.runtime, 1280, 800, error);
    if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
    florimo::content::RegisterServiceContent();
    InterfaceScene(w.runtime.ActiveScene());
    Facade::SetHost(nullptr);
    DesktopHost::TileFactory = [](Scene& s, HomeTile t) { return florimo::content::MakeHomeTile(s, t); };
    DesktopHost::Settings settings;
    DesktopHost host(settings);
    Facade::SetHost(&host);
    w.Shell().ShowGUI(false);
    w.Frames(30);
    ASSERT_NE(host.Tile(HomeTile::Settings), nullptr);
    ASSERT_NE(host.Tile(HomeTile::Parents), nullptr);
    EXPECT_EQ(host.Tile(HomeTile::Promo), nullptr);  // cross-promotion is off
    const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(shot);
    (void)ScreenCapture::CaptureScreenshot("shell-home-tiles.png");
    // The plates' centres are 68 pixels in from the top-left (0.85 of the camera's 10 units over 800
    // pixels); the parents' 100 further right. Screen y counts from the bottom.
    const Color sky(0.72f, 0.86f, 0.96f, 1);
    const auto differs = [&](int x, int y) {
        const Color c = shot->GetPixel(x, y);
        return std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b) > 0.2f;
    };
    EXPECT_TRUE(differs(68 + 30, 800 - 68));   // on the settings plate, beside the cog
    EXPECT_TRUE(differs(168 + 30, 800 - 68));  // on the parents' plate
    EXPECT_FALSE(differs(640, 400));           // nothing in the middle
    EXPECT_FALSE(differs(1280 - 68, 800 - 68));  // no promotion tile
    Facade::SetHost(nullptr);
    DesktopHost::TileFactory = nullptr;
}

TEST(ShellGlTest, ThePromotionTileShowsTheSiblingGamesPictureUpright) {
    // The picture cache in a folder of the test's own.
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("florimo-shell-gl-promo-" + std::to_string(::getpid()));
    struct PromoGlRestore {
        std::filesystem::path cache;
        std::optional<std::string> saved;
        ~PromoGlRestore() {
            Service::UseServerForThisRun("");
            if (saved)
                setenv("XDG_CACHE_HOME", saved->c_str(), 1);
            else
                unsetenv("XDG_CACHE_HOME");
            std::filesystem::remove_all(cache);
        }
    } restore{cache, std::getenv("XDG_CACHE_HOME") ? std::optional<std::string>(std::getenv("XDG_CACHE_HOME")) : std::nullopt};
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    test_support::LocalWebServer server{FLORIMO_SERVICE_FIXTURES};
    {
        ShellWorld w;
        Controller::InstallCrossPromotion = InstallServiceAndPromo;  // before the controller is made
        std::string error;
        auto gl = test_support::GlWindow::Open(w.runtime, 1280, 800, error);
        if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
        florimo::content::RegisterServiceContent();
        InterfaceScene(w.runtime.ActiveScene());
        Facade::SetHost(nullptr);
        DesktopHost::TileFactory = [](Scene& s, HomeTile t) { return florimo::content::MakeHomeTile(s, t); };
        DesktopHost host(DesktopHost::Settings{});
        Facade::SetHost(&host);
        // The game's own product information, pointed at the server as a tester's --promo-server does.
        Service::UseServerForThisRun(server.BaseUrl());
        w.Shell().ShowGUI(false);
        // Real frames while the transfers run on the web worker.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const auto pictureUp = [&] {
            GameObject* tile = host.Tile(HomeTile::Promo);
            Transform* picture = tile ? tile->transform().Find("PromoPicture") : nullptr;
            return picture && picture->gameObject().ActiveInHierarchy();
        };
        while (!pictureUp() && std::chrono::steady_clock::now() < end) {
            w.runtime.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(pictureUp());
        w.Frames(30);  // the tile has popped in
        const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
        ASSERT_TRUE(shot);
        (void)ScreenCapture::CaptureScreenshot("shell-home-promotion.png");
        // The tile's centre is 68 pixels in from the top-right corner and the picture 0.76 of the camera's
        // 10 units (61 pixels) a side; a point (u, v) of the picture, v from its top, lies at
        // (1212 + (u - 0.5) * 61, 732 + (0.5 - v) * 61) with screen y from the bottom.
        const auto at = [&](float u, float v) {
            return shot->GetPixel(static_cast<int>(1212 + (u - 0.5f) * 61), static_cast<int>(732 + (0.5f - v) * 61));
        };
        const Color sky = at(0.15f, 0.12f), sand = at(0.15f, 0.92f), sun = at(0.78f, 0.18f);
        EXPECT_GT(sky.b, sky.r + 0.1f) << "pale blue sky at the picture's top left";
        EXPECT_GT(sand.r, sand.b + 0.1f) << "sand at its bottom left";
        EXPECT_GT(sun.r, 0.85f) << "the sun at its top right";
        EXPECT_LT(sun.b, 0.5f) << "the sun at its top right";
        Facade::SetHost(nullptr);
        DesktopHost::TileFactory = nullptr;
    }
}

TEST(ShellGlTest, TheGateAndTheSettingsPanelAtEachSize) {
    struct Case {
        const char* name;
        int w, h;
        float dpi;
        int panelWidth;  // the background's pixel width
    };
    const Case cases[] = {{"small", 560, 400, 120, 300}, {"medium", 1024, 700, 160, 600}, {"large", 1600, 1000, 320, 1200}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ShellWorld w;
        std::string error;
        auto gl = test_support::GlWindow::Open(w.runtime, k.w, k.h, error);
        if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
        if (gl.window->IsGles()) GTEST_SKIP() << "the interface draws with desktop GL only";
        Screen::SetSize(k.w, k.h);
        Screen::dpi = k.dpi;
        florimo::content::RegisterServiceContent();
        Resources::Register<LocalizationAsset>("localization",
                                               std::make_shared<LocalizationAsset>(LocalizationAsset{R"({"default": {}})"}));
        InterfaceScene(w.runtime.ActiveScene());
        auto imgui = ImGuiHost::Open();
        ASSERT_TRUE(imgui);
        const int overlay = gl.render->AddOverlay([&imgui] { imgui->Frame(); });
        Facade::SetHost(nullptr);
        DesktopHost::Settings settings;
        settings.imgui = imgui.get();
        auto host = std::make_unique<DesktopHost>(settings);
        Facade::SetHost(host.get());
        w.Frames(3);
        Screen::dpi = k.dpi;  // the window reports its own; the gate reads the density as it opens
        ASSERT_TRUE(ParentalLock::Show([](bool) {}));
        ASSERT_EQ(static_cast<int>(ParentalLock::Current()->size), static_cast<int>(&k - cases));
        w.Frames(4);  // the fonts come into the atlas on the way
        const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
        ASSERT_TRUE(shot);
        (void)ScreenCapture::CaptureScreenshot(std::string("shell-gate-") + k.name + ".png");
        // Dimmed sky at the corner; the cream card across the middle row, as wide as its background.
        const Color corner = shot->GetPixel(2, 2);
        EXPECT_LT(corner.b, 0.6f);
        int cream = 0;
        for (int x = 0; x < k.w; ++x) {
            const Color c = shot->GetPixel(x, k.h / 2 + 2);
            cream += c.r > 0.95f && c.g > 0.95f && c.b > 0.9f ? 1 : 0;
        }
        EXPECT_NEAR(cream, k.panelWidth - 10 * k.panelWidth / 300, k.panelWidth * 0.25) << "cream pixels " << cream;
        // Past the gate: the settings panel over the game, in the same interface frame.
        w.Shell().OnApplicationStart();
        w.Shell().ShowSettings();
        ASSERT_TRUE(host->Panel()->IsOpen());
        w.Frames(30);
        (void)ScreenCapture::CaptureScreenshot(std::string("shell-settings-") + k.name + ".png");
        const auto panel = ScreenCapture::CaptureScreenshotAsTexture();
        ASSERT_TRUE(panel);
        int panelCream = 0;
        for (int y = k.h / 4; y < 3 * k.h / 4; y += 4) {
            const Color c = panel->GetPixel(k.w / 2, y);
            panelCream += c.r > 0.95f && c.g > 0.95f && c.b > 0.9f ? 1 : 0;
        }
        EXPECT_GT(panelCream, k.h / 40) << "the panel's cream down the middle";
        Facade::SetHost(nullptr);
        host.reset();
        gl.render->RemoveOverlay(overlay);
        imgui.reset();
        Resources::Remove("localization");
    }
}

}  // namespace
}  // namespace servicetest
