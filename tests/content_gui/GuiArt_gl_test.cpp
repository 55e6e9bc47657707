// The interface's art drawn with OpenGL (offscreen): its own light whatever the world's hour, and
// its outline round the silhouette.
#include <gtest/gtest.h>

#include "content/gui/GuiArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;

namespace {
struct GuiArtGlLight {
    const char* name;
    Color ambient;
    float sun;  // intensity of a white sun from above; 0 for none
};

void ExpectPixel(const Texture2D& shot, int x, int y, int r, int g, int b, int tolerance) {
    const Color32 p = shot.GetPixel32(x, y);
    EXPECT_NEAR(p.r, r, tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(p.g, g, tolerance) << "at " << x << ", " << y;
    EXPECT_NEAR(p.b, b, tolerance) << "at " << x << ", " << y;
}
}  // namespace

TEST(GuiArtGlTest, APlateLooksTheSameByDayAndByNightWithItsOutlineRound) {
    Log::SetEcho(false);
    Resources::Clear();
    content::RegisterGuiArt();
    const Color savedAmbient = RenderSettings::ambientLight;
    for (const GuiArtGlLight light : {GuiArtGlLight{"noon", {1, 1, 1, 1}, 1.5f}, GuiArtGlLight{"night", {0.02f, 0.02f, 0.05f, 1}, 0}}) {
        SCOPED_TRACE(light.name);
        Runtime runtime;
        std::string error;
        auto gl = test_support::GlWindow::Open(runtime, 400, 400, error);
        if (!gl.window) GTEST_SKIP() << "no GL window: " << error;
        ASSERT_TRUE(gl) << error;
        RenderSettings::ambientLight = light.ambient;
        Scene& scene = runtime.ActiveScene();
        scene.BeginBuild();
        GameObject& camObject = scene.CreateGameObject("GuiCamera");
        camObject.transform().SetPosition({0, 0, -5});
        auto& cam = camObject.AddComponent<Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 1;  // 200 pixels a unit
        cam.backgroundColor = Colors::Black;
        Camera::SetMain(&cam);
        if (light.sun > 0) {
            GameObject& sun = scene.CreateGameObject("Sun");
            sun.transform().SetEulerAngles({90, 0, 0});
            auto& l = sun.AddComponent<Light>();
            l.intensity = light.sun;
        }
        GameObject& plate = scene.CreateGameObject("Plate");
        plate.AddComponent<MeshFilter>().SetSharedMesh(Resources::Load<Mesh>("Gui/Plates/Round"));
        auto& r = plate.AddComponent<MeshRenderer>();
        r.SetSharedMaterial(Resources::Load<Material>("Gui/Materials/Icon"));
        r.castShadows = r.receiveShadows = false;
        scene.EndBuild();
        runtime.RunFrames(2);
        const auto shot = ScreenCapture::CaptureScreenshotAsTexture();
        ASSERT_TRUE(shot);
        // The plate's face (cream ff f4 dc) faces the camera: key light dot((0, 0, -1), unit(-0.4, 0.7,
        // -0.6)) = 0.6 / 1.005 = 0.597, so 0.5 + 0.38 x 0.597 + 0.22 x 1 = 0.947 of its colour:
        // (241, 231, 208), whatever the world's light.
        ExpectPixel(*shot, 200, 200, 241, 231, 208, 3);
        // Just outside the golden rim (radius 0.47) lies the outline of the rim's side, drawn flat: the
        // side's colour (the rim's f6 c9 5a at 0.8) at 0.3, mixed 45 % towards the ink (1d 22 38):
        // (46, 42, 37).
        ExpectPixel(*shot, 200 + 96, 200, 46, 42, 37, 4);
        ExpectPixel(*shot, 200, 200 - 96, 46, 42, 37, 4);
        // Beyond it, nothing of the plate.
        ExpectPixel(*shot, 200 + 110, 200, 0, 0, 0, 2);
    }
    RenderSettings::ambientLight = savedAmbient;
    Resources::Clear();
}
