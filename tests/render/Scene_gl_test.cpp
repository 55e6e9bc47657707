// Real OpenGL, off-screen: known scenes drawn and checked pixel by pixel, on OpenGL 3.3 core and on
// OpenGL ES 3.0 where it matters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "RenderTestScene.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Png.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlBackend.h"

using namespace engine;
using namespace render_test;

namespace {
// Renders small scenes into an off-screen window and checks the pixels that come back. Each test
// runs on desktop GL and on GL ES, chosen by the bool parameter. A test fills the scene with
// AddCamera and AddMeshObject, Frame steps the runtime, which also draws, PixelAt projects a world
// point through a camera to find the pixel to read, and Near compares it with the expected colour.
// Render settings, quality level and main camera are global, so SetUp and TearDown put them back
// between tests.
constexpr int kWidth = 160, kHeight = 100;
constexpr int kInterfaceLayer = 5;

class GlTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The final 0 keeps a driver already chosen in the environment. This has to come before
        // the window is opened, when SDL picks its driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Settings such as the ambient light are static and would otherwise carry over from an
        // earlier test.
        RenderSettings::Reset();
        // A level with shadows; the shadow test drops to level 0, which has none.
        QualitySettings::SetQualityLevel(2);
        WindowSettings ws;
        ws.width = kWidth;
        ws.height = kHeight;
        ws.hidden = true;
        ws.gles = GetParam();
        std::string error;
        // The window comes first because the backend loads its GL functions through it. The
        // asserts stop the setup at the first failure, with the reason in error.
        window = SdlWindow::Open(ws, error);
        ASSERT_NE(window, nullptr) << error;
        auto gl = GlBackend::Create({window->GetProcLoader(), window->IsGles(), nullptr}, error);
        ASSERT_NE(gl, nullptr) << error;
        // The render system takes over the backend, and from here on stepping the runtime draws
        // the scene.
        renderer = std::make_unique<RenderSystem>(runtime, std::move(gl));
        // The tests work out pixel positions from kWidth and kHeight, so a window of another size
        // would make them read the wrong places.
        ASSERT_EQ(Screen::width, kWidth);
        ASSERT_EQ(Screen::height, kHeight);
    }
    void TearDown() override {
        QualitySettings::SetQualityLevel(2);
        // The cameras belong to this fixture's scene, which is about to go, so none may stay
        // behind as the global main camera.
        Camera::SetMain(nullptr);
    }

    // A fixed step of a 60th of a second keeps the frames independent of the machine's speed.
    void Frame() { runtime.Step(1.0f / 60); }

    // Reads one pixel of the window, which a null target stands for, with y counted from the
    // bottom. A failed read is recorded with EXPECT, because ASSERT cannot be used in a function
    // that returns a value, and gives a default colour.
    Color32 Pixel(int x, int y) {
        std::vector<Color32> px;
        EXPECT_TRUE(renderer->Backend().ReadPixels(nullptr, {x, y, 1, 1}, px));
        return px.empty() ? Color32{} : px[0];
    }
    // Finds the pixel where cam shows a world point. Nothing checks that the point is
    // unobstructed, so the test has to choose one that cam can see. A point outside the window is
    // reported as a failure.
    Color32 PixelAt(const Camera& cam, const Vector3& world) {
        const Vector3 s = cam.WorldToScreenPoint(world);
        EXPECT_TRUE(s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight) << "off screen: " << s.x << ", " << s.y;
        return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    // The order of these members matters. They are destroyed in reverse, so the renderer goes
    // while its window and the runtime it refers to still exist, and scene has to follow the
    // runtime it is taken from.
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<RenderSystem> renderer;
};

::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 3) {
    // The largest difference of the three colour channels; alpha is ignored. Reading (62, 128,
    // 193) for an expected (64, 128, 191) gives 2 and passes at the default tolerance of 3. The
    // byte channels are widened to int before subtracting, so the differences cannot wrap.
    const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                            std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ") is not (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ")";
}

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Draws a mesh each frame from LateUpdate.
class Drawer : public Component {
public:
    std::function<void()> draw;
    void LateUpdate() override {
        if (draw) draw();
    }
};
}  // namespace

TEST_P(GlTest, KnownSceneLandsWhereTheCamerasPutIt) {
    Camera& cam = AddCamera(scene, "main", {0, 6, -10}, {0, 0, 0}, Colors::Blue);
    // All layers but the interface one, which is left to the overlay camera.
    cam.cullingMask = ~(1u << kInterfaceLayer);
    AddMeshObject(scene, "ground", Primitives::Plane(40), ColorMaterial("Unlit", Colors::Green, "ground"));
    AddMeshObject(scene, "cube", Primitives::Cube(2), ColorMaterial("Unlit", Colors::Red, "cube"), {0, 1, 0});
    // The overlay: its own orthographic camera, drawn later, over the world.
    Camera& ui = AddCamera(scene, "ui", {100, 0, -10}, {100, 0, 0});
    ui.orthographic = true;
    ui.depth = 1;
    // Clears depth but keeps the colours: the world stays visible behind the overlay, and its
    // depth values cannot hide the badge.
    ui.clearFlags = CameraClearFlags::Depth;
    ui.cullingMask = 1u << kInterfaceLayer;
    // The point 15% across and 80% up the window, 5 units in front of the overlay camera.
    const Vector3 badge = ui.ViewportToWorldPoint({0.15f, 0.8f, 5});
    AddMeshObject(scene, "badge", Primitives::Quad(2, 2), ColorMaterial("Unlit", Colors::White, "badge"), badge,
                  kInterfaceLayer);
    Frame();

    // The cube has side 2 and is lifted by 1, so it spans y 0 to 2 and its near face lies at z =
    // -1.
    EXPECT_TRUE(Near(PixelAt(cam, {0, 1, -1}), kRed)) << "the cube's front face";
    EXPECT_TRUE(Near(PixelAt(cam, {0, 2, 0}), kRed)) << "the cube's top";
    EXPECT_TRUE(Near(PixelAt(cam, {5, 0, -4}), kGreen)) << "the ground";
    EXPECT_TRUE(Near(PixelAt(cam, {-3, 0, 3}), kGreen)) << "the ground beside the cube";
    // Rows count from the bottom, so this one is just below the top of the window.
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight - 2), kBlue)) << "the clear colour above the ground";
    EXPECT_TRUE(Near(PixelAt(ui, badge), kWhite)) << "the overlay";
    // The same spot without the camera: 0.15 * 160 = 24 and 0.8 * 100 = 80. The badge was placed
    // and looked up through the same camera, where a mistake could cancel itself out.
    EXPECT_TRUE(Near(Pixel(static_cast<int>(0.15f * kWidth), static_cast<int>(0.8f * kHeight)), kWhite));

    // A screenshot is the same frame, as a PNG.
    // A name of this process's own: other test runs on the machine write theirs at the same time.
    const auto path = std::filesystem::temp_directory_path() /
                      ((GetParam() ? "florimo_gl_es_" : "florimo_gl_") + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path.string()));
    PngImage image;
    ASSERT_TRUE(Png::ReadFile(path.string(), image));
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    const Vector3 s = cam.WorldToScreenPoint({0, 1, -1});
    // The decoded image is addressed by the same bottom-up rows as the screen, with four bytes to
    // a pixel: (80, 40) would be at (40 * 160 + 80) * 4 = 25920.
    const size_t at = (static_cast<size_t>(s.y) * kWidth + static_cast<size_t>(s.x)) * 4;
    EXPECT_EQ(image.rgba[at], 255);
    EXPECT_EQ(image.rgba[at + 1], 0);
    std::filesystem::remove(path);
}

TEST_P(GlTest, LightingFacesTheSunAndShadowsFollowTheQualityLevel) {
    Camera& cam = AddCamera(scene, "main", {0, 6, -10}, {0, 0, 0}, Colors::Black);
    // A fifth of full light from everywhere, so a face the sun misses shows 0.2 * 255 = 51 rather
    // than black.
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    auto lit = [](const Color& c, const char* n) { return ColorMaterial("Standard", c, n); };
    AddMeshObject(scene, "ground", Primitives::Plane(40), lit(Colors::Green, "ground"));
    AddMeshObject(scene, "cube", Primitives::Cube(2), lit(Colors::White, "cube"), {0, 1, 0});
    GameObject& sunObject = scene.CreateGameObject("sun");
    sunObject.transform().SetRotation(Quat::Euler(50, 90, 0));  // from the -x side, down towards +x
    Light& sun = sunObject.AddComponent<Light>();
    sun.shadows = LightShadows::Soft;
    Frame();

    const Color32 top = PixelAt(cam, {0, 2, 0}), front = PixelAt(cam, {0, 1, -1});
    EXPECT_GT(top.r, front.r + 60) << "the top faces the sun, the front does not";
    // The sun's direction has no z part, so it only grazes the front face and adds nothing to the
    // ambient 51.
    EXPECT_TRUE(Near(front, {51, 51, 51, 255}, 4)) << "only ambient light reaches the front";
    // The sun stands 50 degrees high, so the cube of height 2 casts a shadow 2 / tan(50) = 1.68
    // long, from its side at x = 1 to about x = 2.68. That puts 1.8 in shadow, while -4 lies on
    // the sun's side.
    const Color32 open = PixelAt(cam, {-4, 0, 0}), shaded = PixelAt(cam, {1.8f, 0, 0});
    // Flat ground gets the ambient 0.2 plus the sine of the sun's height, 0.766, which makes about
    // 246.
    EXPECT_NEAR(open.g, 255 * (0.2f + std::sin(glm::radians(50.0f))), 6);
    EXPECT_LT(shaded.g, open.g / 2) << "the cube's shadow";

    QualitySettings::SetQualityLevel(0);  // no shadows on the lowest level
    Frame();
    // The pixel that was in shadow now matches the open ground, so the darkness above came from
    // the shadow and not from the shading.
    EXPECT_NEAR(PixelAt(cam, {1.8f, 0, 0}).g, open.g, 4);
}

TEST_P(GlTest, CutOutCastersShadowOnlyWhereTheyAreSolid) {
    // The camera is at height 1 and the card at 2, so the card cannot hide the ground beneath it.
    Camera& cam = AddCamera(scene, "main", {0, 1, -6}, {0, 0, 0}, Colors::Black);
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    AddMeshObject(scene, "ground", Primitives::Plane(40), ColorMaterial("Standard", Colors::Green, "ground"));
    // A card two units up: its left half is cut away (alpha 0), its right half solid.
    auto texture = std::make_shared<Texture2D>(2, 1, TextureFormat::RGBA32, false);
    const Color32 texels[] = {{255, 255, 255, 0}, {255, 255, 255, 255}};
    texture->SetPixels32(texels);
    // With smooth filtering the alpha would fade from one texel to the other, and the cut would no
    // longer be a sharp line down the middle.
    texture->filterMode = FilterMode::Point;
    texture->wrapMode = TextureWrapMode::Clamp;
    texture->Apply();
    auto card = ColorMaterial("Cutout", Colors::White, "card");
    card->SetMainTexture(texture);
    GameObject& cardObject = AddMeshObject(scene, "card", Primitives::Quad(2, 2), card, {0, 2, 0});
    // Lays the card flat. Turning about x leaves x alone, so the cut-away half still covers -1 to
    // 0 and the solid half 0 to 1.
    cardObject.transform().SetRotation(Quat::Euler(90, 0, 0));
    GameObject& sunObject = scene.CreateGameObject("sun");
    // With the sun straight overhead the shadow lies directly below the card, at the same x and z.
    sunObject.transform().SetRotation(Quat::Euler(90, 0, 0));  // straight down
    sunObject.AddComponent<Light>().shadows = LightShadows::Hard;
    Frame();

    const Color32 open = PixelAt(cam, {-4, 0, 0});
    EXPECT_NEAR(PixelAt(cam, {-0.5f, 0, 0}).g, open.g, 6) << "under the cut-away half";
    // In shadow only the ambient 51 is left, well under half of the lit ground.
    EXPECT_LT(PixelAt(cam, {0.5f, 0, 0}).g, open.g / 2) << "under the solid half";
}

// A large image replacing one on the GPU arrives over a few frames; until it is whole the old one shows.
TEST_P(GlTest, LargeReplacementImagesArriveOverFramesAndShowWhenWhole) {
    Camera& cam = AddCamera(scene, "main", {0, 0, -5}, {0, 0, 0}, Colors::Black);
    cam.orthographic = true;
    cam.orthographicSize = 1;
    const int size = 1024;  // 4 MB, more than a frame's share
    auto texture = std::make_shared<Texture2D>(size, size);
    texture->Install(size, size, std::vector<Color32>(size * size, kRed));
    auto shows = std::make_shared<Material>(Shaders::Builtin("Unlit"), "shows");
    shows->SetMainTexture(texture);
    // orthographicSize is half the view's height and the window's aspect is 160 / 100 = 1.6, so a
    // quad of 3.2 by 2 fills the window and its centre pixel shows the texture.
    AddMeshObject(scene, "screen", Primitives::Quad(2 * 1.6f, 2), shows);
    Frame();
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), kRed)) << "a first image goes up at once";

    std::vector<Color32> green(size * size, kGreen);
    // Built before the call below, because moving green away leaves nothing to build from.
    auto mips = Texture2D::BuildMipLevels(green, size, size);
    texture->Install(size, size, std::move(green), std::move(mips));
    Frame();
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), kRed)) << "the old image until the new one is whole";
    // Counts the frame just drawn after the replacement. The limit of 10 in the loop makes an
    // image that never arrives a failed check instead of an endless test.
    int frames = 1;
    while (frames < 10 && Near(Pixel(kWidth / 2, kHeight / 2), kRed)) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), kGreen));
    EXPECT_GE(frames, 2);
    // The levels add about a third to the 4 MB, some 5.3 MB in all, so two frames are the least it
    // can take.
    EXPECT_LE(frames, 4) << "4 MB and its mip levels at 3 MB a frame";

    // Replaced again while half up, by an image of another size: the half-made one is dropped and the
    // newest arrives whole.
    std::vector<Color32> red(size * size, kRed);
    auto redMips = Texture2D::BuildMipLevels(red, size, size);
    texture->Install(size, size, std::move(red), std::move(redMips));
    // One frame only, so the red image is still on its way up when the blue one replaces it.
    Frame();
    const int larger = 1280;
    std::vector<Color32> blue(larger * larger, kBlue);
    auto blueMips = Texture2D::BuildMipLevels(blue, larger, larger);
    texture->Install(larger, larger, std::move(blue), std::move(blueMips));
    // 1280 x 1280 pixels are 6.25 MB, about 8.3 MB with the levels: three frames at 3 MB each, so
    // six leave room.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), kBlue));
}

TEST_P(GlTest, RenderTexturesAreDrawnResolvedReadBackAndSampled) {
    auto target = std::make_shared<RenderTexture>(64, 32, 24, 4);
    target->name = "photo";
    Camera& photo = AddCamera(scene, "photo", {0, 0, -5}, {0, 0, 0}, Color(0.25f, 0.5f, 0.75f, 1));
    photo.orthographic = true;
    photo.orthographicSize = 1;  // 4 x 2 units
    photo.targetTexture = target;
    // Drawn before the main camera, so the texture already holds this frame's picture when the
    // quad samples it.
    photo.depth = -1;
    // The two cameras see separate layers. The main one does not show the red quad directly, and
    // this one does not draw the quad that samples its own target.
    photo.cullingMask = 1u << 3;
    // The view is 4 units across 64 pixels, or 16 to the unit, so this quad from x = -2 to 0
    // covers columns 0 to 31.
    AddMeshObject(scene, "left half", Primitives::Quad(2, 2), ColorMaterial("Unlit", Colors::Red, "red"), {-1, 0, 0}, 3);
    // The main camera shows the texture on a screen-filling quad.
    Camera& cam = AddCamera(scene, "main", {0, 0, -5}, {0, 0, 0}, Colors::Black);
    cam.orthographic = true;
    cam.orthographicSize = 1;
    cam.cullingMask = 1u << 0;
    auto shows = std::make_shared<Material>(Shaders::Builtin("Unlit"), "shows the photo");
    shows->SetMainTexture(target);
    AddMeshObject(scene, "screen", Primitives::Quad(2 * 1.6f, 2), shows);
    Frame();

    Texture2D copy(64, 32, TextureFormat::RGB24, false);
    // ReadPixels copies from whichever texture is active. That is a global setting, so it is put
    // back right after the copy.
    RenderTexture::active = target.get();
    ASSERT_TRUE(copy.ReadPixels({0, 0, 64, 32}, 0, 0));
    RenderTexture::active = nullptr;
    EXPECT_TRUE(Near(copy.GetPixel32(8, 16), kRed));
    // The clear colour in bytes: 0.25, 0.5 and 0.75 times 255 round to 64, 128 and 191.
    EXPECT_TRUE(Near(copy.GetPixel32(56, 16), {64, 128, 191, 255}));
    // The edge of the quad, resolved from four samples, lies between the two.
    int blended = 0;
    // Columns 31 and 32 lie on either side of the quad's edge. Red is 64 in the background and 255
    // in the quad, so a value between 70 and 250 would mean that a pixel's samples were split.
    for (int y = 0; y < 32; ++y) {
        const Color32 p = copy.GetPixel32(31, y), q = copy.GetPixel32(32, y);
        blended += (p.r > 70 && p.r < 250) || (q.r > 70 && q.r < 250);
    }
    EXPECT_EQ(blended, 0) << "a pixel-aligned edge has no partial pixels";
    EXPECT_TRUE(Near(Pixel(kWidth / 4, kHeight / 2), kRed)) << "the texture, sampled on screen";
    EXPECT_TRUE(Near(Pixel(kWidth * 3 / 4, kHeight / 2), {64, 128, 191, 255}, 4));
}

TEST_P(GlTest, APropertyBlockChangesOneDrawAndNotTheNext) {
    Camera& cam = AddCamera(scene, "main", {0, 0, -10}, {0, 0, 0}, Colors::Black);
    auto cube = Primitives::Cube(1.5f);
    auto red = ColorMaterial("Unlit", Colors::Red, "red");
    MaterialPropertyBlock block;
    auto& drawer = scene.CreateGameObject("drawer").AddComponent<Drawer>();
    // Captures by reference, which works because the frame that calls it is stepped while these
    // locals still exist.
    drawer.draw = [&] {
        block.SetColor("_Color", Colors::Yellow);
        Graphics::DrawMesh(cube, glm::translate(Matrix4x4(1), Vector3(-3, 0, 0)), red, 0, nullptr, &block);
        // The block is changed after the first draw was handed over, so DrawMesh has to have taken
        // its values at the call; otherwise both cubes would be green.
        block.SetColor("_Color", Colors::Green);
        Graphics::DrawMesh(cube, glm::translate(Matrix4x4(1), Vector3(0, 0, 0)), red, 0, nullptr, &block);
        // Drawn without a block, so the material's own red has to come back and not the green of
        // the draw before.
        Graphics::DrawMesh(cube, glm::translate(Matrix4x4(1), Vector3(3, 0, 0)), red, 0);
    };
    Frame();
    // A cube of 1.5 has its near face at z = -0.75. The engine's yellow is not pure: its green is
    // 235 and its blue 4.
    EXPECT_TRUE(Near(PixelAt(cam, {-3, 0, -0.75f}), {255, 235, 4, 255}));
    EXPECT_TRUE(Near(PixelAt(cam, {0, 0, -0.75f}), kGreen));
    EXPECT_TRUE(Near(PixelAt(cam, {3, 0, -0.75f}), kRed));
}

// Material uniforms are sent only when their sources change: each kind of change must still show.
TEST_P(GlTest, MaterialChangesBetweenFramesShowInTheNextFrame) {
    Camera& cam = AddCamera(scene, "main", {0, 0, -10}, {0, 0, 0}, Colors::Black);
    // Takes Unlit's vertex stage and multiplies its colour by _Tint. Neither material sets _Tint,
    // so its value comes from the globals or from the shader's defaults.
    auto shader = std::make_shared<Shader>("Test/Tinted", Shaders::Builtin("Unlit")->VertexSource(), R"(
uniform vec4 _Color;
uniform vec4 _Tint;
in vec3 v_WorldPos;
in vec2 v_Uv;
in vec4 v_Color;
void main() { fragColor = vec4(v_Color.rgb * _Tint.rgb, 1.0); }
)");
    shader->Defaults().SetColor(PropertyToID("_Color"), Colors::White);
    shader->Defaults().SetColor(PropertyToID("_Tint"), Colors::White);
    auto left = std::make_shared<Material>(shader, "left");
    auto right = std::make_shared<Material>(shader, "right");
    left->SetColor(Colors::Red);
    right->SetColor(Colors::Green);
    AddMeshObject(scene, "left", Primitives::Cube(1.5f), left, {-2, 0, 0});
    GameObject& r = AddMeshObject(scene, "right", Primitives::Cube(1.5f), right, {2, 0, 0});
    auto leftPixel = [&] { return PixelAt(cam, {-2, 0, -0.75f}); };
    auto rightPixel = [&] { return PixelAt(cam, {2, 0, -0.75f}); };
    Frame();
    EXPECT_TRUE(Near(leftPixel(), kRed));
    EXPECT_TRUE(Near(rightPixel(), kGreen));

    // Only left changes, though both materials share one program: right has to keep its green.
    left->SetColor(Colors::Blue);  // the material itself
    Frame();
    EXPECT_TRUE(Near(leftPixel(), kBlue));
    EXPECT_TRUE(Near(rightPixel(), kGreen));

    // With one material left on the program, nothing but the change itself can make it send again.
    r.SetActive(false);
    // A frame with left alone, so its values are the last ones sent before the global changes.
    Frame();
    Shader::SetGlobalColor("_Tint", Color(1, 0, 0, 1));  // a global the materials do not set
    Frame();
    // Blue (0, 0, 1) times the tint (1, 0, 0) is black, which also shows that a global wins over
    // the shader's default.
    EXPECT_TRUE(Near(leftPixel(), {0, 0, 0, 255}));
    // With the global gone the default applies again. The new one, (0, 1, 1), lets blue through,
    // so the cube returning from black shows that the removal was noticed.
    Shader::Globals().Remove(PropertyToID("_Tint"));
    shader->Defaults().SetColor(PropertyToID("_Tint"), Color(0, 1, 1, 1));  // the shader's defaults
    Frame();
    EXPECT_TRUE(Near(leftPixel(), kBlue));
    shader->Defaults().SetColor(PropertyToID("_Tint"), Colors::White);
    Frame();
    left->SetColor(Colors::Green);
    Frame();
    EXPECT_TRUE(Near(leftPixel(), kGreen));
    r.SetActive(true);

    MaterialPropertyBlock block;  // a block on one renderer
    block.SetColor("_Color", Colors::White);
    // The block overrides the colour for this renderer alone: right turns from its material's
    // green to white, while left keeps its own colour.
    r.GetComponent<MeshRenderer>()->SetPropertyBlock(block);
    Frame();
    EXPECT_TRUE(Near(leftPixel(), kGreen));
    EXPECT_TRUE(Near(rightPixel(), kWhite));
    block.SetColor("_Color", Colors::Red);
    // The same renderer with the same block but a new value, which must not be mistaken for the
    // one already sent.
    r.GetComponent<MeshRenderer>()->SetPropertyBlock(block);
    Frame();
    EXPECT_TRUE(Near(rightPixel(), kRed));
}

TEST_P(GlTest, MultisamplingSmoothsEdgesOnlyWhenOn) {
    Camera& cam = AddCamera(scene, "main", {0, 0, -10}, {0, 0, 0}, Colors::Black);
    GameObject& quad = AddMeshObject(scene, "tilted", Primitives::Quad(6, 6), ColorMaterial("Unlit", Colors::White, "w"));
    // Tilted so that the edges cut through pixels; an edge along the pixel grid could come out
    // clean even with multisampling.
    quad.transform().SetRotation(Quat::Euler(0, 0, 30));
    // Draws a frame and counts the pixels that are neither nearly black nor nearly white, which in
    // this scene can only be smoothed edges.
    auto partial = [&] {
        Frame();
        std::vector<Color32> px;
        EXPECT_TRUE(renderer->Backend().ReadPixels(nullptr, {0, 0, kWidth, kHeight}, px));
        int n = 0;
        for (const Color32& p : px) n += p.r > 20 && p.r < 235;
        return n;
    };
    QualitySettings::SetAntiAliasing(0);
    // With one sample a pixel is either inside the quad or outside, so there are no greys at all.
    EXPECT_EQ(partial(), 0);
    QualitySettings::SetAntiAliasing(4);
    EXPECT_GT(partial(), 40);
    (void)cam;
}

TEST_P(GlTest, DynamicMeshesAreRewrittenInPlaceEachFrame) {
    Camera& cam = AddCamera(scene, "main", {0, 0, -10}, {0, 0, 0}, Colors::Black);
    auto mesh = Primitives::Quad(2, 2);
    // Set before the first draw, since the mesh is going to be rewritten between frames.
    mesh->MarkDynamic();
    // One colour for each of the quad's four corners. The material is white, so the vertex colours
    // show unchanged.
    std::vector<Color> colors(4, Colors::Red);
    mesh->SetColors(colors);
    AddMeshObject(scene, "quad", mesh, ColorMaterial("Unlit", Colors::White, "w"));
    Frame();
    EXPECT_TRUE(Near(PixelAt(cam, {0, 0, 0}), kRed));
    // The edits go straight into the mesh's own arrays, and both colours and positions have to
    // reach the GPU by the next frame.
    for (auto& c : mesh->EditColors()) c = Colors::Blue;
    for (auto& v : mesh->EditVertices()) v += Vector3(3, 0, 0);
    // The corners have moved by 3, so the bounds have to be worked out again before the mesh is
    // drawn.
    mesh->RecalculateBounds();
    Frame();
    EXPECT_TRUE(Near(PixelAt(cam, {3, 0, 0}), kBlue));
    // The quad now spans x from 2 to 4, so the background at the origin shows that the old copy is
    // gone.
    EXPECT_TRUE(Near(PixelAt(cam, {0, 0, 0}), {0, 0, 0, 255}));
}

TEST_P(GlTest, AShaderThatDoesNotCompileIsReportedAndItsDrawsSkipped) {
    std::vector<std::string> errors;
    // Keeps errors only, so that other log entries do not disturb the count below.
    const int sub = Log::Subscribe([&](const LogEntry& e) {
        if (e.type == LogType::Error) errors.push_back(e.text);
    });
    Camera& cam = AddCamera(scene, "main", {0, 0, -10}, {0, 0, 0}, Colors::Black);
    // The vertex stage uses a name that is declared nowhere, so compiling it fails in both GL
    // flavours.
    auto broken = std::make_shared<Shader>("Broken", "void main() { gl_Position = nonsense; }", "void main() {}");
    AddMeshObject(scene, "broken", Primitives::Quad(2, 2), std::make_shared<Material>(broken), {-2, 0, 0});
    AddMeshObject(scene, "fine", Primitives::Quad(2, 2), ColorMaterial("Unlit", Colors::Red, "red"), {2, 0, 0});
    Frame();
    // The second frame would bring a second report if the failed shader were compiled again for
    // each draw.
    Frame();
    // The subscriber writes to the local errors, so it has to come off before that goes out of
    // scope.
    Log::Unsubscribe(sub);
    ASSERT_EQ(errors.size(), 1u) << "reported once";
    EXPECT_NE(errors[0].find("Broken"), std::string::npos);
    // The broken object leaves the background as it was, and the object beside it is still drawn.
    EXPECT_TRUE(Near(PixelAt(cam, {-2, 0, 0}), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(cam, {2, 0, 0}), kRed));
}

// false opens a desktop GL context and true a GL ES one; the suffix in the test's name tells which
// of them failed.
INSTANTIATE_TEST_SUITE_P(Contexts, GlTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33"; });
