/*
 * Builds a fixed scene that exercises the renderer: fog, a sun with soft shadows, a point light,
 * textured and plain materials, and a transparent overlay. Two cameras divide the work by layer:
 * the main one skips the interface layer, and the other draws nothing else, over the finished
 * world. The textures are painted pixel by pixel in code. Once the scene is built, the cube's
 * Rotate and the badge's StickToViewport do the per-frame work.
 */
#include "content/demo/TestScene.h"

#include <memory>

#include "content/demo/MeshObject.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "src/foundation/Components.h"

namespace florimo::content {
using namespace engine;

namespace {
// A layer number, not a mask: the cameras shift it to bit 5, which is the value 32.
constexpr int kInterfaceLayer = 5;

// Keeps its object at a viewport point of a camera, so the overlay stays in its corner on resizes.
class StickToViewport : public Component {
public:
    Camera* camera = nullptr;
    Vector3 viewportPoint{0, 0, 1};
    // Runs late so that a camera moved during Update is already in place. The point's z is its
    // distance in front of the camera.
    void LateUpdate() override {
        if (camera) transform().SetPosition(camera->ViewportToWorldPoint(viewportPoint));
    }
};

std::shared_ptr<Texture2D> GrassTexture() {
    auto t = std::make_shared<Texture2D>(64, 64);
    t->name = "Demo grass";
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Squares of 16 texels, four to a side. The even count keeps the checker unbroken
            // where the texture repeats.
            const bool light = ((x / 16) + (y / 16)) % 2 == 0;
            // Runs from 0 to 16/170, about 0.094, so no texel is darker than 0.86 - 0.094 = 0.766.
            // The texels are grey; the green comes from the ground material.
            const float speckle = static_cast<float>((x * 37 + y * 91) % 17) / 170.0f;
            const float v = (light ? 1.0f : 0.86f) - speckle;
            t->SetPixel(x, y, Color(v, v, v, 1));
        }
    t->filterMode = FilterMode::Trilinear;
    t->Apply();
    return t;
}

// A round badge with a leaf-green ring and a sun-yellow centre, transparent outside.
std::shared_ptr<Texture2D> BadgeTexture() {
    const int n = 128;
    auto t = std::make_shared<Texture2D>(n, n);
    t->name = "Demo badge";
    t->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres mapped to -1..1: column 0 gives 0.5 / 128 * 2 - 1 = -0.992 and column
            // 127 gives 0.992, so the badge is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // One pixel spans 1/64 of the radius, so alpha climbs from 0 at r = 1 to 1 at r =
            // 63/64: a rim one pixel wide.
            const float edge = Mathf::Clamp01((1.0f - r) * n * 0.5f);  // soft outer rim
            Color c = r < 0.55f ? Color(1.0f, 0.85f, 0.25f, 1) : Color(0.3f, 0.65f, 0.3f, 1);
            c.a = edge;
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return t;
}

}  // namespace

void BuildTestScene(Scene& scene) {
    // The settings are static, so the reset must come before the values below or it would wipe
    // them.
    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.42f, 0.47f, 0.58f, 1);
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0.62f, 0.78f, 0.93f, 1);
    RenderSettings::fogStartDistance = 18;
    RenderSettings::fogEndDistance = 60;

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 50;
    // Matches the fog, so distant ground fades into the background without a visible edge.
    camera.backgroundColor = RenderSettings::fogColor;
    camera.cullingMask = ~(1u << kInterfaceLayer);
    cameraObject.transform().SetPosition({0, 4.2f, -8.5f});
    cameraObject.transform().LookAt(Vector3(0, 0.6f, 0));

    GameObject& sunObject = scene.CreateGameObject("Sun");
    // No type is set, so the sun relies on Light's default, while the lamp asks for Point.
    Light& sun = sunObject.AddComponent<Light>();
    sun.color = Color(1.0f, 0.95f, 0.85f, 1);
    sun.intensity = 0.95f;
    sun.shadows = LightShadows::Soft;
    sun.shadowStrength = 0.8f;
    sunObject.transform().SetRotation(Quat::Euler(50, -35, 0));

    GameObject& lampObject = scene.CreateGameObject("Lamp");
    Light& lamp = lampObject.AddComponent<Light>();
    lamp.type = LightType::Point;
    lamp.color = Color(1.0f, 0.7f, 0.35f, 1);
    lamp.intensity = 1.4f;
    lamp.range = 4.5f;
    lampObject.transform().SetPosition({3.4f, 1.2f, -0.6f});

    auto standard = Shaders::Builtin("Standard");
    auto ground = std::make_shared<Material>(standard, "Demo ground");
    ground->SetColor(Color(0.47f, 0.74f, 0.36f, 1));
    ground->SetMainTexture(GrassTexture());
    ground->SetTextureScale("_MainTex", Vector2(5, 5));
    MeshObject(scene, "Ground", Primitives::Plane(24, 8), ground);

    auto cubeMaterial = std::make_shared<Material>(standard, "Demo cube");
    cubeMaterial->SetColor(Color(0.95f, 0.45f, 0.22f, 1));
    GameObject& cube = MeshObject(scene, "Cube", Primitives::Cube(1.4f), cubeMaterial);
    cube.transform().SetPosition({0, 0.9f, 0});
    cube.transform().SetRotation(Quat::Euler(0, 20, 0));
    auto& spin = cube.AddComponent<Rotate>();
    spin.Velocity = 40;
    spin.Axis = Vec::Up;

    auto sphereMaterial = std::make_shared<Material>(standard, "Demo sphere");
    sphereMaterial->SetColor(Color(0.35f, 0.55f, 0.95f, 1));
    GameObject& sphere = MeshObject(scene, "Sphere", Primitives::Sphere(0.7f, 32, 16), sphereMaterial);
    sphere.transform().SetPosition({2.4f, 0.7f, 0.6f});

    // The interface: its own orthographic camera, far from the world, drawing only its layer.
    GameObject& uiCameraObject = scene.CreateGameObject("Interface Camera");
    Camera& ui = uiCameraObject.AddComponent<Camera>();
    ui.orthographic = true;
    ui.orthographicSize = 5;
    // Drawn after the main camera; clearing depth alone keeps the world's picture and stops its
    // depths from hiding the badge.
    ui.depth = 1;
    ui.clearFlags = CameraClearFlags::Depth;
    ui.cullingMask = 1u << kInterfaceLayer;
    ui.nearClipPlane = 0.1f;
    ui.farClipPlane = 20;
    uiCameraObject.transform().SetPosition({1000, 0, -10});

    auto badgeMaterial = std::make_shared<Material>(Shaders::Builtin("Unlit/Transparent"), "Demo badge");
    badgeMaterial->SetMainTexture(BadgeTexture());
    badgeMaterial->SetColor(Color(1, 1, 1, 0.92f));
    GameObject& badge = MeshObject(scene, "Badge", Primitives::Quad(1.4f, 1.4f), badgeMaterial);
    badge.SetLayer(kInterfaceLayer);
    auto& stick = badge.AddComponent<StickToViewport>();
    stick.camera = &ui;
    stick.viewportPoint = Vector3(0.07f, 0.89f, 5);
    // Placed once here too, so the badge is in its corner before the first LateUpdate.
    badge.transform().SetPosition(ui.ViewportToWorldPoint(stick.viewportPoint));
}

}  // namespace florimo::content
