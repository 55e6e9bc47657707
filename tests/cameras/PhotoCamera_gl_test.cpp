// Photographs drawn with OpenGL (offscreen): their size, the logo in the corner, the depth of field,
// and what reaches the album.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "content/cameras/PhotoCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Png.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "src/cameras/DesktopAlbum.h"
#include "src/cameras/ScreenShotCameraController.h"
#include "src/cameras/VeskCamera.h"
#include "src/device/DeviceLockFilter.h"
#include "tests/support/GlWindow.h"

namespace florimo {
namespace {
using namespace engine;
namespace fs = std::filesystem;

constexpr float PhotoStep = 1.0f / 60;
// Alpha 128 is about half cover, so a logo pasted without blending would leave red 200 in the
// corner instead of 100.
const Color32 LogoOrange{200, 100, 0, 128};

// With one colour throughout, the expected blend is the same at each logo pixel and doesn't depend
// on which way up the logo is.
std::shared_ptr<Texture2D> PlainLogo(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, false);
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    t->Apply();
    return t;
}

// Gives each test its own folder for preferences and album, a GL window and three registered
// logos. A test calls Make for a pair of cameras, then Photograph, which takes the picture and
// steps the runtime until the album has answered, and only then looks at LastScreenShot or counts
// files.
class PhotoCameraGl : public ::testing::Test {
protected:
    void SetUp() override {
        // Test name plus process id keeps test processes running side by side out of each other's
        // folders.
        const std::string tag = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                                std::to_string(::getpid());
        dir = fs::temp_directory_path() / ("florimo-photos-" + tag);
        // Process ids get reused, so a folder left by an earlier run is cleared first; stray PNGs
        // would upset the file counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Tests change save_to_photo, so preferences go to a file in the test's folder until
        // TearDown restores the default path.
        Prefs::SetPath((dir / "prefs.json").string());
        Screen::SetSize(1600, 1200);
        std::string error;
        gl = test_support::GlWindow::Open(runtime, 1600, 1200, error);
        // The skip leaves SetUp at once with no logos registered and no album, yet TearDown still
        // runs and has to cope with that.
        if (!gl) GTEST_SKIP() << "no GL: " << error;
        // Different colours per size, so the picture tells which logo it carries.
        Resources::Register<Texture2D>("Textures/Logo/naturelogo_640", PlainLogo(640, 200, {0, 255, 0, 255}));
        Resources::Register<Texture2D>("Textures/Logo/naturelogo_768", PlainLogo(768, 300, LogoOrange));
        Resources::Register<Texture2D>("Textures/Logo/naturelogo_1536", PlainLogo(1536, 400, {255, 255, 255, 255}));
        album = std::make_shared<DesktopAlbum>((dir / "album").string());
        Vesk::Camera::Native::SetHost(album);
    }
    void TearDown() override {
        // The host is global, so it is cleared before the folder it writes to is deleted.
        Vesk::Camera::Native::SetHost(nullptr);
        for (const char* p : {"Textures/Logo/naturelogo_640", "Textures/Logo/naturelogo_768", "Textures/Logo/naturelogo_1536"})
            Resources::Remove(p);
        Prefs::SetPath(Prefs::DefaultPath());
        fs::remove_all(dir);
    }

    // A zoom camera looking along +z over a blue clear colour, and the photo camera copying it.
    ScreenShotCameraController& Make(bool highres) {
        Scene& scene = runtime.ActiveScene();
        GameObject& zoom = scene.CreateGameObject("ZoomCamera");
        auto& cam = zoom.AddComponent<Camera>();
        cam.backgroundColor = Color(0, 0, 1, 1);
        cam.fieldOfView = 55;
        cam.nearClipPlane = 0.1f;
        cam.farClipPlane = 200;
        zoomCamera = &cam;
        GameObject& go = scene.CreateGameObject("PhotoCamera");
        auto& pc = go.AddComponent<Camera>();
        pc.backgroundColor = Color(0, 0, 1, 1);
        auto& photo = go.AddComponent<ScreenShotCameraController>();
        photo.CopyCamera = &cam;
        photo.BlitShader = content::PhotoDepthOfFieldShader();
        photo.dofTarget = &scene.CreateGameObject("Focus").transform();
        auto filter = std::make_shared<DeviceLockFilter>();
        // The one thing that differs between the two kinds of photo camera: whether the
        // high-resolution filter counts as passed.
        filter->passed = highres;
        photo.HighresPhoto = filter;
        // The new objects go through one frame before a caller can ask for a photograph.
        runtime.Step(PhotoStep);
        return photo;
    }
    // The picture after its four frames, and its PNG encoded and answered by the album.
    void Photograph(ScreenShotCameraController& photo, Transform* subject = nullptr) {
        // Returns void because the ASSERT macros need it; a failed one leaves only this helper,
        // and the calling test runs on.
        photo.TakeScreenShot(subject);
        for (int i = 0; i < 4; ++i) runtime.Step(PhotoStep);
        ASSERT_FALSE(photo.Capturing());
        ASSERT_NE(photo.LastScreenShot, nullptr);
        // Work may be in either of two stages, encoding or saving. The album controller is looked
        // up on each call, and having none counts as not saving.
        auto busy = [&] {
            const Vesk::Camera::Controller* roll = Vesk::Camera::Controller::Existing();
            return photo.Encoding() > 0 || (roll && roll->IsSaving());
        };
        // Stepped frames take almost no real time, so each round also sleeps 10 ms. After 500
        // rounds, about 5 s of sleep, the assertion below fails instead of the test hanging.
        for (int i = 0; i < 500 && busy(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            runtime.Step(PhotoStep);
        }
        ASSERT_FALSE(busy());
    }
    [[nodiscard]] size_t AlbumFiles() const {
        size_t n = 0;
        std::error_code ec;
        // If the folder doesn't exist, the error code makes this an empty range instead of an
        // exception, and the count is 0.
        for (const auto& e : fs::directory_iterator(dir / "album", ec)) n += e.path().extension() == ".png";
        return n;
    }

    // Members are destroyed in reverse order, so the window goes before the runtime it was opened
    // with.
    Runtime runtime;
    test_support::GlWindow gl;
    fs::path dir;
    std::shared_ptr<DesktopAlbum> album;
    // Set by Make and owned by the scene; it dangles once its object is destroyed, until the next
    // Make.
    Camera* zoomCamera = nullptr;
};

TEST_F(PhotoCameraGl, AScreen1200HighMakesA1200SquarePictureWithThe768LogoBlendedInItsCorner) {
    for (const bool highres : {false, true}) {
        SCOPED_TRACE(highres ? "twice the size" : "screen size");
        ScreenShotCameraController& photo = Make(highres);
        Photograph(photo);
        const Texture2D& pic = *photo.LastScreenShot;
        EXPECT_EQ(pic.Width(), 1200);
        EXPECT_EQ(pic.Height(), 1200);
        EXPECT_EQ(photo.LogoWidth(), 768);
        // The lower-right pixel: orange (200, 100, 0) at alpha 128 over blue (0, 0, 255):
        // 200 x 128/255 = 100.4, 100 x 128/255 = 50.2, 255 x 127/255 = 127.
        const Color32 corner = pic.GetPixel32(1199, 0);
        EXPECT_NEAR(corner.r, 100, 1);
        EXPECT_NEAR(corner.g, 50, 1);
        EXPECT_NEAR(corner.b, 127, 1);
        // Just left of the logo and just above it: the sky's blue untouched.
        EXPECT_EQ(pic.GetPixel32(1200 - 768 - 1, 0), (Color32{0, 0, 255, 255}));
        // The logo covers rows 0 to 299 and columns 432 to 1199, so row 300 and column 431 are the
        // first ones clear of it.
        EXPECT_EQ(pic.GetPixel32(1199, 300), (Color32{0, 0, 255, 255}));
        // Both cameras go before the next pass makes its own pair. This comes last because pic
        // refers to the texture held by photo.
        runtime.ActiveScene().DestroyImmediate(&photo.gameObject());
        runtime.ActiveScene().DestroyImmediate(&zoomCamera->gameObject());
    }
}

TEST_F(PhotoCameraGl, TheSubjectInFocusStaysSharpWhileWhatLiesFarBehindItBlurs) {
    ScreenShotCameraController& photo = Make(false);
    Scene& scene = runtime.ActiveScene();
    auto white = std::make_shared<Material>(Shaders::Builtin("Unlit"), "white");
    // A near white bar in focus (left) and a far white bar (right), each against the blue.
    auto bar = [&](const char* name, Vector3 at, Vector3 scale) -> Transform& {
        GameObject& go = scene.CreateGameObject(name);
        go.transform().SetPosition(at);
        go.transform().SetLocalScale(scale);
        go.AddComponent<MeshFilter>().SetSharedMesh(Primitives::Cube());
        go.AddComponent<MeshRenderer>().SetSharedMaterial(white);
        return go.transform();
    };
    // The near bar's right edge is at -0.6 + 0.3/2 = -0.45, the far bar's left edge at 16 - 8/2 =
    // 12; these are the points projected below.
    Transform& near = bar("Near", {-0.6f, 0, 5}, {0.3f, 4, 0.1f});
    bar("Far", {16, 0, 100}, {8, 80, 1});
    runtime.Step(PhotoStep);
    Photograph(photo, &near);
    const Texture2D& pic = *photo.LastScreenShot;
    // Across each bar's edge on the middle row: the share of pixels between blue and white.
    auto softPixels = [&](int from, int to) {
        int soft = 0;
        for (int x = from; x < to; ++x) {
            // Row 700 is well above the 300 rows of the logo, whose colours would otherwise be
            // counted.
            const Color32 c = pic.GetPixel32(x, 700);
            // Red alone tells the two apart: it is 0 in the clear colour and 255 in the bars,
            // while blue is 255 in both.
            soft += c.r > 40 && c.r < 215;
        }
        return soft;
    };
    const Vector3 nearEdge = photo.GetComponent<Camera>()->WorldToScreenPoint({-0.45f, 0, 5});
    const Vector3 farEdge = photo.GetComponent<Camera>()->WorldToScreenPoint({12, 0, 100});
    const int ne = static_cast<int>(nearEdge.x), fe = static_cast<int>(farEdge.x);
    EXPECT_LE(softPixels(ne - 12, ne + 12), 2) << "the focused edge is sharp";
    EXPECT_GE(softPixels(fe - 12, fe + 12), 6) << "the far edge is soft";
}

TEST_F(PhotoCameraGl, WithSaveToPhotoAtZeroThePictureIsTakenAndNothingIsWritten) {
    Prefs::SetInt("save_to_photo", 0);
    ScreenShotCameraController& photo = Make(false);
    Photograph(photo);
    EXPECT_EQ(photo.PhotosTaken(), 1);
    EXPECT_EQ(AlbumFiles(), 0u);
    // The same photo camera is kept, so the setting has to take effect between photographs, not
    // just when the camera is made.
    Prefs::SetInt("save_to_photo", 1);
    Photograph(photo);
    EXPECT_EQ(AlbumFiles(), 1u);
}

TEST_F(PhotoCameraGl, TwoPhotographsInOneSecondMakeTwoFilesWithTheLogo) {
    ScreenShotCameraController& photo = Make(false);
    Photograph(photo);
    // The first save has finished by now, so this tests that the second file gets a name of its
    // own, not overlapping saves.
    Photograph(photo);
    ASSERT_EQ(AlbumFiles(), 2u);
    for (const auto& e : fs::directory_iterator(dir / "album")) {
        PngImage png;
        ASSERT_TRUE(Png::ReadFile(e.path().string(), png));
        EXPECT_EQ(png.width, 1200);
        // Four bytes per pixel put the red of column 1199 at index 4796.
        EXPECT_NEAR(png.rgba[4 * 1199 + 0], 100, 1);  // row 0 is the bottom: the logo's corner
    }
}

TEST_F(PhotoCameraGl, AnAlbumThatCannotBeWrittenLogsFailedAndTheNextPhotographStillWorks) {
    ScreenShotCameraController& photo = Make(false);
    // The temporary stream closes at the end of this statement, leaving a plain file where a
    // parent folder is needed, so the album folder can't be created.
    std::ofstream(dir / "blocked") << "a file where the album folder should be";
    Vesk::Camera::Native::SetHost(std::make_shared<DesktopAlbum>((dir / "blocked" / "album").string()));
    std::vector<std::string> lines;
    const int id = Log::Subscribe([&](const LogEntry& e) { lines.push_back(e.text); });
    Photograph(photo);
    // The subscriber writes to a local vector, so it must be removed before the test ends.
    // Photograph has already waited for the save, so the failure line is in by now.
    Log::Unsubscribe(id);
    EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr("photo not saved: Failed")));
    EXPECT_EQ(Vesk::Camera::Controller::Instance().UnsavedCount(), 1);
    Vesk::Camera::Native::SetHost(album);
    Photograph(photo);
    // One file after two photographs: the failed one isn't written later, when a working album is
    // back.
    EXPECT_EQ(AlbumFiles(), 1u);
    EXPECT_EQ(Vesk::Camera::Controller::Instance().SavedCount(), 1);
}

}  // namespace
}  // namespace florimo
