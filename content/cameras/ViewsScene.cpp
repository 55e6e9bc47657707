/*
 * Builds the cameras the player looks through, the interface camera with its fade and turning
 * globe, and the controller that ties them together. Tuning values come from one JSON file and are
 * laid over the defaults already in each component, so a missing or refused key leaves that
 * default in place. BuildViews runs the steps in order: the interface camera comes first because
 * the globe is placed through it, the photo camera follows the zoom camera it copies, and the
 * controller comes last, once there are views to point to. The world object has to exist by then
 * to be linked to the controller.
 */
#include "content/cameras/ViewsScene.h"

#include <nlohmann/json.hpp>
#include <string>

#include "content/cameras/PhotoCamera.h"
#include "content/core/ContentDir.h"
#include "content/core/JsonValues.h"
#include "content/core/LowPoly.h"
#include "content/light/LightContent.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Bones.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/CameraFade.h"
#include "src/cameras/CameraRotation.h"
#include "src/cameras/OverViewCameraController.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/food/FoodGameObject.h"
#include "src/gui/GuiController.h"
#include "src/world/CullableCamera.h"
#include "src/world/NatureController.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {

constexpr const char* kViewsFile = "cameras/cameras.json";

// The file is read on first use and kept for the rest of the run, so a content folder set after
// that has no effect here. A failed read gives an empty object, and each later lookup then simply
// finds nothing.
const json& Values() {
    static const json values = ReadContentObject(kViewsFile, "the cameras use their built-in defaults");
    return values;
}

// The reference points into the static values or to a shared empty object, so callers may hold on
// to it.
const json& Section(const char* name) { return values::Section(Values(), name, kViewsFile); }

// These write to out only when the value is good, which is why callers can pass a field that
// already holds its default.
void Read(const json& s, const char* key, float& out) { values::Number(s, key, out, kViewsFile); }
void Read(const json& s, const char* key, Vector2& out) { values::Pair(s, key, out, kViewsFile); }

// "Linear", "EaseInOut" or a list of two or more [time, value] keys joined smoothly.
void Read(const json& s, const char* key, AnimationCurve& out) {
    // An absent key is normal and is passed over without a message.
    const auto it = s.find(key);
    if (it == s.end()) return;
    if (*it == "Linear") {
        out = AnimationCurve::Linear(0, 0, 1, 1);
        return;
    }
    if (*it == "EaseInOut") {
        out = AnimationCurve::EaseInOut(0, 0, 1, 1);
        return;
    }
    // Asks for more than values::Keys does: that accepts a single key such as [[0, 1]], which is
    // refused here because a curve needs a start and an end.
    if (!it->is_array() || it->size() < 2) {
        values::Complain(kViewsFile, key, "\"Linear\", \"EaseInOut\" or two or more [time, value] keys");
        return;
    }
    // Keys logs its own complaint about a malformed pair, and the old curve then stays.
    if (std::vector<Keyframe> keys; values::Keys(s, key, keys, kViewsFile) == values::Got::Read) {
        AnimationCurve curve(std::move(keys));
        // The keys arrive with zeros in place of tangents, which would flatten the curve at each
        // key; this works out slopes that join them.
        curve.SmoothTangents();
        out = curve;
    }
}

// Each layer but the interface's: with GuiLayer 5 the mask is 0xFFFFFFDF. It is the exact
// complement of the interface camera's mask, so nothing is drawn by both kinds of camera.
constexpr uint32_t WorldMask = ~(1u << GuiLayer);

// The parts shared by the overview and the zoom view. Each gets its own AudioListener on its own
// object, so switching a view's object off takes its listener with it.
GameObject& ViewCamera(Scene& scene, const char* name, float fov) {
    GameObject& go = scene.CreateGameObject(name);
    auto& cam = go.AddComponent<Camera>();
    cam.fieldOfView = fov;
    cam.farClipPlane = 1200;
    cam.cullingMask = WorldMask;
    cam.backgroundColor = Color(0.55f, 0.76f, 0.93f, 1);
    go.AddComponent<CullableCamera>();
    go.AddComponent<AudioListener>();
    AddSky(go);
    return go;
}

// ORG_FOV is read twice because it has two homes: the Camera, which is made before the controller
// exists, and the controller's own field.
OverViewCameraController& AddOverview(Scene& scene) {
    const json& s = Section("OverView");
    float fov = 54;
    Read(s, "ORG_FOV", fov);
    GameObject& go = ViewCamera(scene, "OverviewCamera", fov);
    // In these views the tag goes to the overview alone, so a lookup by tag does not find the zoom
    // camera.
    go.SetTag("MainCamera");
    auto& o = go.AddComponent<OverViewCameraController>();
    Read(s, "Dist", o.Dist);
    Read(s, "MagnifierZoomDist", o.MagnifierZoomDist);
    Read(s, "MagnifierZoomSpeed", o.MagnifierZoomSpeed);
    Read(s, "MagnifierZoomPanning", o.MagnifierZoomPanning);
    Read(s, "CenterDist", o.CenterDist);
    Read(s, "Angle", o.Angle);
    Read(s, "AimSpeed", o.AimSpeed);
    Read(s, "PosSpeed", o.PosSpeed);
    Read(s, "CutsceneDist", o.CutsceneDist);
    Read(s, "CutsceneAngle", o.CutsceneAngle);
    Read(s, "CutsceneFov", o.CutsceneFov);
    Read(s, "CutsceneAimCurve", o.CutsceneAimCurve);
    Read(s, "CutsceneDistCurve", o.CutsceneDistCurve);
    Read(s, "CutsceneFovCurve", o.CutsceneFovCurve);
    Read(s, "ORG_FOV", o.ORG_FOV);
    Read(s, "HomeY", o.HomeY);
    Read(s, "HomeTilt", o.HomeTilt);
    Read(s, "HomeSkyOffset", o.HomeSkyOffset);
    Read(s, "HomeInCurve", o.HomeInCurve);
    Read(s, "HomeInRotCurve", o.HomeInRotCurve);
    Read(s, "HomeOutCurve", o.HomeOutCurve);
    Read(s, "HomeOutRotCurve", o.HomeOutRotCurve);
    return o;
}

// FieldOfView and MinCamGroundDist are also read by ZoomNearestGroundView. If a key is renamed or
// the fallback of 55 changes, change it there and in NearestGroundView too.
ZoomViewCameraController& AddZoom(Scene& scene) {
    const json& s = Section("ZoomView");
    float fov = 55;
    Read(s, "FieldOfView", fov);
    GameObject& go = ViewCamera(scene, "ZoomCamera", fov);
    // This view comes within a few units of the ground, so near things must not be cut away.
    go.GetComponent<Camera>()->nearClipPlane = 0.1f;
    auto& z = go.AddComponent<ZoomViewCameraController>();
    Read(s, "Dist", z.Dist);
    Read(s, "Angle", z.Angle);
    Read(s, "AimSpeed", z.AimSpeed);
    Read(s, "PosSpeed", z.PosSpeed);
    Read(s, "ScrollFactor", z.ScrollFactor);
    Read(s, "MinCamGroundDist", z.MinCamGroundDist);
    Read(s, "FollowDist", z.FollowDist);
    Read(s, "FollowAngle", z.FollowAngle);
    Read(s, "CutsceneDist", z.CutsceneDist);
    Read(s, "CutsceneAngle", z.CutsceneAngle);
    Read(s, "CutsceneFov", z.CutsceneFov);
    Read(s, "CutsceneDistCurve", z.CutsceneDistCurve);
    Read(s, "CutsceneAimCurve", z.CutsceneAimCurve);
    Read(s, "CutsceneFovCurve", z.CutsceneFovCurve);
    Read(s, "CutsceneInDist", z.CutsceneInDist);
    Read(s, "CutsceneInAngle", z.CutsceneInAngle);
    Read(s, "CutsceneInCurve", z.CutsceneInCurve);
    // Food items carry their tap sphere on the default layer; only food answers this tap.
    z.FoodLayer = 1u << 0;
    // Returns false when the object hit belongs to no food, which tells the caller the tap was not
    // used. The touch must not be null, as it is dereferenced.
    z.OnFoodTapped = [](GameObject& hit, const std::shared_ptr<STTouch>& touch) {
        FoodGameObject* food = hit.GetComponentInParent<FoodGameObject>();
        if (!food) return false;
        food->OnTouchRelease(*touch);
        return true;
    };
    // An animal hears it was tapped; the camera follows the top of its head.
    z.AnimalLayer = 1u << AnimalTapLayer;
    // The result is the transform to follow, or null when no animal was hit. A model without Bones
    // or without a TopHeadBone is followed by its root instead.
    z.OnAnimalTapped = [](GameObject& hit) -> Transform* {
        AnimalGameObject* animal = hit.GetComponentInParent<AnimalGameObject>();
        if (!animal) return nullptr;
        animal->Targeted();
        const Bones* bones = animal->GetComponentInChildren<Bones>();
        return bones && bones->TopHeadBone ? bones->TopHeadBone.Get() : &animal->transform();
    };
    // Done last, after the components are in place; BuildPhotoCamera still fetches the Camera from
    // the inactive object.
    go.SetActive(false);  // the world's view mode switches it on
    return z;
}

// A small friendly globe: blue seas, green lands, white caps.
std::shared_ptr<Mesh> GlobeMesh() {
    LowPolyBuilder b(77);
    b.shadeJitter = 0.04f;
    // Half the touch radius across: a finger near the globe still catches it.
    b.AddBlob({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 2, Color(0.25f, 0.55f, 0.9f, 1), 0.0f);
    // Only directions matter here, since each is normalised and then set 0.41 from the centre.
    // With radii of 0.17 to 0.21 the lands reach about 0.58 to 0.62, standing out of the sea's
    // 0.5; the cap reaches 0.45 + 0.08 = 0.53.
    const Vector3 lands[] = {{0.55f, 0.45f, 0.55f}, {-0.6f, 0.2f, 0.6f}, {0.1f, -0.4f, -0.85f}, {-0.5f, -0.55f, -0.5f}};
    for (const Vector3& l : lands)
        b.AddBlob(glm::normalize(l) * 0.41f, {0.21f, 0.17f, 0.21f}, 1, Color(0.35f, 0.7f, 0.3f, 1), 0.2f);
    b.AddBlob({0, 0.45f, 0}, {0.18f, 0.08f, 0.18f}, 1, Color(0.95f, 0.97f, 1, 1), 0.1f);
    return b.Build("Globe");
}

// The interface camera must already be placed and sized, because the globe's position is worked
// out from it once, here.
CameraRotation& AddGlobe(Scene& scene, Camera& gui) {
    const json& s = Section("Globe");
    Vector2 screen{0.9f, 0.15f};
    Read(s, "ScreenPosition", screen);
    GameObject& globe = scene.CreateGameObject("Globe");
    globe.SetLayer(GuiLayer);
    // Ten units ahead of the camera, inside its 0.1 to 50 range. A height of 0.15 in a view 10
    // units tall lies (0.15 - 0.5) * 10 = -3.5 from the middle, so at y = -2003.5.
    globe.transform().SetPosition(gui.ViewportToWorldPoint({screen.x, screen.y, 10}));
    globe.transform().SetEulerAngles({20, 0, 0});
    globe.AddComponent<MeshFilter>().SetSharedMesh(GlobeMesh());
    auto& renderer = globe.AddComponent<MeshRenderer>();
    // Unlit, so the world's time of day does not darken the globe.
    auto material = std::make_shared<Material>(Shaders::Builtin("Unlit"), "Globe");
    material->SetMainTexture(TreePalette::Texture());
    renderer.SetSharedMaterial(material);
    renderer.castShadows = false;

    // The rotation logic sits on its own object and only refers to the globe.
    GameObject& go = scene.CreateGameObject("CameraRotation");
    auto& r = go.AddComponent<CameraRotation>();
    r.Globe = &globe;
    r.GuiCamera = &gui;
    Read(s, "OverViewGlobeSpeed", r.OverViewGlobeSpeed);
    Read(s, "ZoomViewGlobeSpeed", r.ZoomViewGlobeSpeed);
    Read(s, "OnTouchFriction", r.OnTouchFriction);
    Read(s, "NoTouchFriction", r.NoTouchFriction);
    Read(s, "MaxRotationSpeed", r.MaxRotationSpeed);
    Read(s, "KeyPush", r.KeyPush);
    return r;
}

}  // namespace

Camera& BuildGuiCamera(Scene& scene) {
    // The interface camera draws last, over the world, far from it.
    GameObject& guiObject = scene.CreateGameObject("GuiCamera");
    // Far below the world, and with a far plane of 50 the camera reaches nothing but what is
    // placed near it.
    guiObject.transform().SetPosition({0, -2000, 0});
    auto& gui = guiObject.AddComponent<Camera>();
    gui.orthographic = true;
    gui.orthographicSize = 5;
    gui.nearClipPlane = 0.1f;
    gui.farClipPlane = 50;
    gui.depth = 10;
    // Clears depth but keeps the colours, or the world already drawn underneath would be wiped
    // out.
    gui.clearFlags = CameraClearFlags::Depth;
    gui.cullingMask = 1u << GuiLayer;
    guiObject.SetLayer(GuiLayer);
    return gui;
}

// Call once the world is built. The returned controller belongs to the scene.
CameraController& BuildViews(Scene& scene, StartView start) {
    RegisterLightContent();
    Camera& gui = BuildGuiCamera(scene);
    GameObject& guiObject = gui.gameObject();
    auto& fade = guiObject.AddComponent<CameraFade>();
    const json& f = Section("Fade");
    Read(f, "FadeInCurve", fade.FadeInCurve);
    Read(f, "FadeOutCurve", fade.FadeOutCurve);

    AddGlobe(scene, gui);
    OverViewCameraController& overview = AddOverview(scene);
    ZoomViewCameraController& zoom = AddZoom(scene);
    (void)BuildPhotoCamera(scene, *zoom.gameObject().GetComponent<Camera>());

    GameObject& go = scene.CreateGameObject("CameraController");
    auto& cc = go.AddComponent<CameraController>();
    cc.overviewCamera = &overview;
    cc.zoomviewCamera = &zoom;
    cc.guiCamera = &gui;
    // Any value other than Home or Overview ends up as Zoom, so a new StartView needs its own
    // branch here.
    cc.StartView = start == StartView::Home       ? CameraController::View::Home
                   : start == StartView::Overview ? CameraController::View::Overview
                                                  : CameraController::View::Zoom;
    auto& interface = go.AddComponent<GuiController>();
    interface.GuiCamera = &gui;
    cc.Gui = &interface;
    // The world is found by its object's name. Without it the views are still built, but no
    // NatureController learns of them.
    if (GameObject* world = scene.Find("World"))
        if (auto* nc = world->GetComponent<NatureController>()) nc->ViewCameras = &cc;
    return cc;
}

// Needs no scene and no cameras, so it can be called before BuildViews. Keys not in the file leave
// the struct's own 2.2 and 55.
NearestGroundView ZoomNearestGroundView() {
    const json& s = Section("ZoomView");
    NearestGroundView v;
    Read(s, "MinCamGroundDist", v.distance);
    Read(s, "FieldOfView", v.fieldOfView);
    return v;
}

}  // namespace florimo::content
