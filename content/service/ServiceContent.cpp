/*
 * Supplies the catalogue, texts, font and panel pictures of the service shell under fixed resource
 * names, ties the shell's overlay to the home screen, and assembles the intro and loader scenes.
 * Registration hands over factories that read the JSON files or paint the panels when they run.
 * The overlay link is a component that polls the interface controller every frame and calls the
 * facade only when its state changes. The scene builders create their objects once and leave the
 * running to the intro and loader controllers they attach.
 */
#include "content/service/ServiceContent.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/animals/AnimalModels.h"
#include "content/core/ContentDir.h"
#include "content/demo/MeshObject.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "engine/core/Time.h"
#include "engine/platform/QualitySettings.h"
#include "src/gui/Button.h"
#include "src/gui/GuiController.h"
#include "src/gui/IntroController.h"
#include "src/gui/LoaderController.h"
#include "src/service/Facade.h"
#include "src/service/Localization.h"
#include "src/service/ParentalLock.h"
#include "src/service/ProductInfo.h"

namespace florimo::content {
using namespace engine;

namespace {
// A file that cannot be opened gives the same empty string as an empty file, and nothing is logged
// here, so callers have to cope with empty text.
std::string ServiceReadText(const std::string& relative) {
    std::ifstream in(ContentPath(relative), std::ios::binary);
    if (!in) return "";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The gate's panel: a rounded white card with a soft green rim, at the size class's pixel size.
std::shared_ptr<Texture2D> ServiceGateBackground(int scale) {
    const int w = 300 * scale, h = 170 * scale;
    auto tex = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, false);
    std::vector<Color32> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    const float r = 22.0f * static_cast<float>(scale), rim = 5.0f * static_cast<float>(scale);
    // The shape is symmetric top to bottom, so it does not matter whether row 0 is the top or the
    // bottom of the texture.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance inside the rounded rectangle's edge.
            const float dx = std::max(r - static_cast<float>(x) - 0.5f, static_cast<float>(x) + 0.5f - (static_cast<float>(w) - r));
            const float dy = std::max(r - static_cast<float>(y) - 0.5f, static_cast<float>(y) + 0.5f - (static_cast<float>(h) - r));
            // Signed distance from the card shrunk by r on each side: the hypot term counts
            // outside that smaller rectangle, the min term inside it. At scale 1, pixel (0, 85)
            // has dx 21.5 and dy -62.5, so out is 21.5 and inside 0.5, which is half opaque. The
            // corner pixel (0, 0) gets out of about 30.4 and inside of about -8.4, so it is fully
            // transparent.
            const float out = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
            const float inside = r - out;  // > 0 inside
            // Alpha climbs from 0 to 1 over the outermost pixel, which smooths the curved corners
            // at any scale.
            const float a = std::clamp(inside, 0.0f, 1.0f);
            const bool onRim = inside < rim;
            const Color32 c = onRim ? Color32{110, 190, 90, static_cast<uint8_t>(255 * a)}
                                    : Color32{255, 253, 246, static_cast<uint8_t>(255 * a)};
            px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = c;
        }
    tex->SetPixels32(px);
    tex->Apply();
    return tex;
}
}  // namespace

// Shows the overlay after an unbroken stay on the home screen and hides it on leaving. overlayUp
// records whether this component put the overlay up, so each show is matched by one hide instead
// of a call every frame.
class ServiceHomeLink final : public Component {
public:
    static constexpr float OverlayDelay = 1.4f;
    void Update() override {
        const GuiController* gui = GuiController::Instance();
        // A missing interface controller counts as being away from home, so the overlay goes then
        // too.
        const bool home = gui && gui->HomeScreen();
        if (!home) {
            // Leaving early restarts the wait: 1.0 s at home, a short absence and another 1.0 s
            // show nothing, because the two stays are not added together.
            homeFor = 0;
            if (overlayUp) Facade::HideGUI(true);
            overlayUp = false;
            return;
        }
        homeFor += Time::deltaTime;
        if (!overlayUp && homeFor >= OverlayDelay) {
            Facade::ShowGUI(true, false);
            overlayUp = true;
        }
    }
    // Without this, destroying the component while the overlay is up would leave nothing here to
    // take it down.
    void OnDestroy() override {
        if (overlayUp) Facade::HideGUI(false);
    }

private:
    float homeFor = 0;
    bool overlayUp = false;
};

std::string GateFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }

void RegisterServiceContent() {
    // The interface's buttons and keys rest while the gate is up.
    ParentalGateVisible = [] { return ParentalLock::visible; };
    Resources::RegisterFactory<ProductCatalogue>("ProductInfo", [] {
        const std::string text = ServiceReadText("service/product_info.json");
        // Parsing with exceptions off turns missing or malformed text into a discarded value
        // instead of throwing. The catalogue is still created and returned after an error is
        // logged.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        std::string error;
        auto c = std::make_shared<ProductCatalogue>(ProductCatalogue::FromJson(j, error));
        if (!error.empty()) Log::Error("service/product_info.json: " + error);
        return c;
    });
    Resources::RegisterFactory<LocalizationAsset>("localization", [] {
        return std::make_shared<LocalizationAsset>(LocalizationAsset{ServiceReadText("service/localization.json")});
    });
    Resources::Register<FontAsset>("Fonts/GateFont", std::make_shared<FontAsset>(FontAsset{GateFontPath()}));
    // One painter serves all three size classes: scales 1, 2 and 4 give 300x170, 600x340 and
    // 1200x680 pixels, with corner radius and rim growing in step.
    Resources::RegisterFactory<Texture2D>("parental_lock", [] { return ServiceGateBackground(1); });
    Resources::RegisterFactory<Texture2D>("parental_lock-hd", [] { return ServiceGateBackground(2); });
    Resources::RegisterFactory<Texture2D>("parental_lock-hd2", [] { return ServiceGateBackground(4); });
}

void AddShellLink(Scene& scene) { scene.CreateGameObject("ShellLink").AddComponent<ServiceHomeLink>(); }

void BuildIntroScene(Scene& scene) {
    // White until the loader: a multisampled screen would only make the first frames slower.
    QualitySettings::SetAntiAliasing(0);
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.backgroundColor = Color(1, 1, 1, 1);  // the loader fades in from white
    scene.CreateGameObject("Intro").AddComponent<IntroController>();
}

void BuildLoaderScene(Scene& scene) {
    // The main scene asks for its own quality when it starts; the loader's frames stay light.
    QualitySettings::SetAntiAliasing(0);
    RegisterAnimalModels();
    // The reset has to come before the ambient colour, or it would undo it.
    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.55f, 0.58f, 0.64f, 1);

    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 30;
    camera.backgroundColor = Color(0.72f, 0.86f, 0.96f, 1);
    cam.transform().SetPosition({0, 0.9f, -4.2f});
    cam.transform().LookAt(Vector3(0, 0.3f, 0));

    GameObject& sunObject = scene.CreateGameObject("Sun");
    Light& sun = sunObject.AddComponent<Light>();
    sun.color = Color(1.0f, 0.96f, 0.9f, 1);
    sun.intensity = 0.9f;
    sunObject.transform().SetRotation(Quat::Euler(50, 35, 0));

    auto meadow = std::make_shared<Material>(Shaders::Builtin("Standard"), "LoaderMeadow");
    meadow->SetColor(Color(0.52f, 0.74f, 0.4f, 1));
    (void)MeshObject(scene, "Meadow", Primitives::Plane(30, 4), meadow);

    const AnimalSpecies& hare = LoadedSpecies(AnimalCategory::Hare);
    GameObject& model = BuildAnimalModel(AnimalCategory::Hare, AnimalDetail::Zoom, scene);
    model.SetName("Hare");
    model.transform().SetPositionAndRotation(Vector3(0, 0, 0), Quat::Euler(0, -150, 0));
    // Samples the species' tint at its fixed midpoint, so the loader's hare does not vary in
    // colour through this call.
    if (auto* r = model.GetComponent<SkinnedMeshRenderer>()) r->GetMaterial()->SetColor("_Color", hare.AnimalTintColor.Evaluate(0.5f));
    Animation* animation = model.GetComponent<Animation>();
    if (animation) {
        // FindClip gives a plain pointer while AddClip is passed the shared one, so the loop finds
        // the owning entry for the same clip. If the species has no such clip, nothing is added
        // under "hare_lookAround".
        if (const AnimationClip* look = hare.FindClip(hare.clips.LookAround))
            for (const auto& c : hare.animationClips)
                if (c.get() == look) animation->AddClip(c, "hare_lookAround");
        animation->clip = hare.clips.Idle;
        if (AnimationState* idle = animation->GetState(hare.clips.Idle)) idle->SetWrapMode(WrapMode::Loop);
        // Empty handlers accept the step and breath events, which have no effect in this scene.
        for (const char* event : {"LightFootStep", "HeavyFootStep", "WaterFootStep", "BreathIn", "BreathOut"})
            animation->AddEventHandler(event, [](const AnimationEvent&) {});
    }

    // The white overlay, just in front of the camera and covering its view.
    auto white = std::make_shared<Material>(Shaders::Builtin("Unlit/Transparent"), "LoaderFade");
    white->SetColor("_Color", Color(1, 1, 1, 1));
    // The fade is transparent, so it needs a late place in the drawing order to blend over the
    // meadow and the hare.
    white->SetRenderQueue(4000);
    GameObject& fade = MeshObject(scene, "Fade", Primitives::Quad(4, 4), white);
    // As a child of the camera the quad stays in front of it wherever the camera goes. At distance
    // 0.5 a 30 degree view spans only about 0.27 units (2 * 0.5 * tan 15°), far less than the
    // quad's 4.
    fade.transform().SetParent(&cam.transform(), false);
    fade.transform().SetLocalPosition(Vector3(0, 0, 0.5f));

    LoaderController& loader = scene.CreateGameObject("Loader").AddComponent<LoaderController>();
    loader.fadeRender = fade.GetComponent<MeshRenderer>();
    // This is null when the model has no Animation component. Both pointers handed to the loader
    // refer to components owned by other objects of the scene.
    loader.hareAnimation = animation;
}

}  // namespace florimo::content
