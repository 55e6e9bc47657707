/*
 * Fills two display scenes with animated animals: one at zoom detail with a deer family as well,
 * the other at overview detail among trees. The builders are handed to the scene manager by name;
 * when one runs, it registers the animal models, resets the render settings, then creates camera,
 * sun and ground before the animals. Both builders loop over LineUpPlaces or OverViewPlaces, so a
 * caller asking for those gets the spots the models really stand on. The chosen clip name is state
 * shared by both scenes and is read while a model is placed, so set it before building.
 */
#include "content/animals/AnimalLineUp.h"

#include <set>

#include "content/animals/AnimalModels.h"
#include "content/core/LowPoly.h"
#include "content/demo/MeshObject.h"
#include "content/vegetation/TreeModels.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shaders.h"

namespace florimo::content {
using namespace engine;

namespace {
// One accessor serves for reading and writing, since it returns a reference to the static string.
// It stays empty until SetLineUpClip is called, and LineUpClip takes empty to mean the species'
// walk.
std::string& ChosenClip() {
    static std::string clip;
    return clip;
}

// The clip a species plays in the line-up: the chosen one, or its walk; a chosen clip the species
// lacks is said once per species and the animal idles.
const std::string& LineUpClip(const AnimalSpecies& s) {
    // Keyed by species and clip name together, so choosing a different missing clip later warns
    // again for the same species.
    static std::set<std::pair<AnimalCategory, std::string>> told;
    // The walk goes through the same lookup as a chosen clip, so a species without a walk also
    // warns and idles.
    const std::string& wanted = ChosenClip().empty() ? s.clips.Walk : ChosenClip();
    if (s.FindClip(wanted)) return wanted;
    if (told.insert({s.category, wanted}).second)
        Log::Warning("line-up: the " + SpeciesName(s.category) + " has no clip '" + wanted + "'; it plays " + s.clips.Idle);
    return s.clips.Idle;
}

// The row, left to right as the camera sees it.
struct Stand {
    AnimalCategory category;
    float x;
    float lift;  // the bird flies above a stump
};
// The gaps follow the animals' sizes, from 1.45 between bear and deer down to 0.85 between beaver,
// hare and bird.
const Stand kRow[] = {{AnimalCategory::Bear, -3.7f, 0},   {AnimalCategory::Deer, -2.25f, 0},
                      {AnimalCategory::Wolf, -0.9f, 0},   {AnimalCategory::Fox, 0.3f, 0},
                      {AnimalCategory::Beaver, 1.25f, 0}, {AnimalCategory::Hare, 2.1f, 0},
                      {AnimalCategory::Bird, 2.95f, 0.4f}};
constexpr float kRowZ = 1.0f;
constexpr float kHeading = -118;  // side-on, a little towards the camera, walking to the left

void ScaleGroupTo(GameObject& model, const AnimalSpecies& s, ScaleGroup g, float factor) {
    for (const std::string& path : s.bones.ScaleGroups[static_cast<int>(g)])
        if (Transform* t = model.transform().Find(path)) t->SetLocalScale(t->LocalScale() * factor);
}

// Sets up one zoom-detail animal for the line-up. The renderer and the animation are used
// unchecked because Instantiate adds both to the models it builds.
GameObject& Place(Scene& scene, AnimalCategory c, const Vector3& at, float heading) {
    const AnimalSpecies& s = LoadedSpecies(c);
    GameObject& model = BuildAnimalModel(c, AnimalDetail::Zoom, scene);
    model.transform().SetPositionAndRotation(at, Quat::Euler(0, heading, 0));
    auto& material = *model.GetComponent<SkinnedMeshRenderer>()->GetMaterial();
    // A fixed point on the tint gradient, so the colours are the same at each build.
    material.SetColor("_Color", s.AnimalTintColor.Evaluate(0.7f));
    auto* animation = model.GetComponent<Animation>();
    animation->clip = LineUpClip(s);
    // Loops the clip whatever wrap mode it came with. LineUpClip may return an idle it never
    // looked up, hence the test for a missing state.
    if (AnimationState* state = animation->GetState(animation->clip)) state->SetWrapMode(WrapMode::Loop);
    // Nobody listens for footsteps, strokes and breaths here.
    for (const char* event : {"LightFootStep", "HeavyFootStep", "WaterFootStep", "BreathIn", "BreathOut"})
        animation->AddEventHandler(event, [](const AnimationEvent&) {});
    return model;
}
}  // namespace

void SetLineUpClip(const std::string& clipName) { ChosenClip() = clipName; }

// Can be called before the scene is built, because LoadedSpecies makes a species on first use. The
// body centre is added unscaled since the row's models keep a root scale of 1.
std::vector<LineUpPlace> LineUpPlaces() {
    std::vector<LineUpPlace> out;
    for (const Stand& st : kRow) {
        const AnimalSpecies& s = LoadedSpecies(st.category);
        const Vector3 p(st.x, st.lift, kRowZ);
        out.push_back({st.category, p, p + s.BodyCentre});
    }
    return out;
}

void BuildAnimalLineUp(Scene& scene) {
    RegisterAnimalModels();
    // The settings are global and may still hold another scene's values, so the reset has to come
    // before the assignments below.
    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.52f, 0.55f, 0.62f, 1);
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0.7f, 0.83f, 0.95f, 1);
    // The animals stand within about 11 units of the camera, short of the fog, which therefore
    // touches only what lies behind them.
    RenderSettings::fogStartDistance = 18;
    RenderSettings::fogEndDistance = 60;

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 40;
    // Matching the fog colour lets distant ground melt into the background without a visible edge.
    camera.backgroundColor = RenderSettings::fogColor;
    cameraObject.transform().SetPosition({-0.55f, 2.0f, -6.0f});
    cameraObject.transform().LookAt(Vector3(-0.55f, 0.5f, 1.2f));

    GameObject& sunObject = scene.CreateGameObject("Sun");
    Light& sun = sunObject.AddComponent<Light>();
    sun.color = Color(1.0f, 0.96f, 0.9f, 1);
    sun.intensity = 0.9f;
    sun.shadows = LightShadows::Soft;
    sun.shadowStrength = 0.55f;
    sunObject.transform().SetRotation(Quat::Euler(50, 35, 0));

    auto ground = std::make_shared<Material>(Shaders::Builtin("Standard"), "Meadow");
    ground->SetColor(Color(0.52f, 0.74f, 0.4f, 1));
    MeshObject(scene, "Ground", Primitives::Plane(40, 8), ground);
    auto wood = std::make_shared<Material>(Shaders::Builtin("Standard"), "Stump");
    wood->SetColor(Color(0.5f, 0.36f, 0.24f, 1));
    GameObject& stump = MeshObject(scene, "Stump", Primitives::Cube(1), wood);
    // The x of 2.95 and the height of 0.4 repeat the bird's entry in kRow; move one and the other
    // must follow.
    stump.transform().SetPosition({2.95f, 0.2f, kRowZ});
    stump.transform().SetLocalScale({0.34f, 0.4f, 0.34f});

    for (const LineUpPlace& p : LineUpPlaces()) {
        GameObject& model = Place(scene, p.category, p.position, kHeading);
        if (p.category == AnimalCategory::Deer) {  // the back row's deer is a doe
            const AnimalSpecies& s = LoadedSpecies(p.category);
            // The doe is a matter of texture alone: the antlers stay in the mesh, but the variant
            // skin gives them alpha 0 and the fragment shader discards them.
            model.GetComponent<SkinnedMeshRenderer>()->GetMaterial()->SetMainTexture(s.VariantTexture);
        }
    }

    // A kid, a teenager and an adult deer in front; the kid has no antlers yet.
    const AnimalSpecies& deer = LoadedSpecies(AnimalCategory::Deer);
    const struct {
        float x;
        const std::array<float, ScaleGroupCount>* scales;
    } family[] = {{-0.6f, &KidScales}, {0.6f, &TeenageScales}, {1.9f, nullptr}};
    for (const auto& f : family) {
        GameObject& model = Place(scene, AnimalCategory::Deer, {f.x, 0, 3.6f}, kHeading);
        // No table means the adult, which keeps the size it was built with.
        if (!f.scales) continue;
        // The tables are indexed by the ScaleGroup values, so their order must match the enum's.
        for (int g = 0; g < ScaleGroupCount; ++g)
            ScaleGroupTo(model, deer, static_cast<ScaleGroup>(g), (*f.scales)[g]);
        // The kid is recognised by the address of its table, not by the contents. Zero scale
        // collapses whatever hangs on the antlers bone to a point.
        if (f.scales == &KidScales)
            if (Transform* antlers = model.transform().Find(deer.bones.AntlersBone)) antlers->SetLocalScale(Vector3(0));
    }
}

void BuildAnimalOverView(Scene& scene) {
    RegisterAnimalModels();
    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.39f, 0.42f, 0.48f, 1);
    // The overview camera's pose in the game: 96 units out, 1.05 times that up, a 54 degree view.
    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 54;
    // The origin is about 139 units from the camera (100.8 up, 96 back), so the scene lies well
    // inside this range.
    camera.farClipPlane = 400;
    camera.backgroundColor = Color(0.55f, 0.76f, 0.93f, 1);
    cameraObject.transform().SetPosition({0, 96 * 1.05f, -96});
    cameraObject.transform().LookAt(Vector3(0, 0, 0));
    GameObject& sunObject = scene.CreateGameObject("Sun");
    Light& sun = sunObject.AddComponent<Light>();
    sun.color = Color(1.0f, 0.96f, 0.88f, 1);
    sun.intensity = 1.05f;
    sun.shadows = LightShadows::Soft;
    sun.shadowStrength = 0.55f;
    sunObject.transform().SetRotation(Quat::Euler(45, 70, 0));
    auto ground = std::make_shared<Material>(Shaders::Builtin("Standard"), "Meadow");
    ground->SetColor(Color(0.36f, 0.66f, 0.2f, 1));  // the lowland grass of the map
    MeshObject(scene, "Ground", Primitives::Plane(120, 8), ground);

    // Front row: one of each species, side-on; behind it trees and two more of each, turned.
    auto bark = std::make_shared<Material>(Shaders::Builtin("Standard"), "Trees");
    bark->SetMainTexture(TreePalette::Texture());
    // Trees stand 8 apart from x = -20 to 20. The sixth repeats the first one's category, as 5 % 5
    // is 0, and variants count from 1 up to TreeVariants.
    for (int i = 0; i < 6; ++i) {
        auto model = MakeTreeModel(static_cast<TreeCategory>(i % 5), 1 + i % TreeVariants);
        MeshObject(scene, "Tree", model->SharedLODMesh, bark).transform().SetPosition({-20.0f + 8.0f * static_cast<float>(i), 0, 10});
    }
    // The counterpart of Place for low-detail models: it also applies the species' overview scale,
    // and it leaves the clip's own wrap mode alone.
    auto place = [&](AnimalCategory c, const Vector3& at, float heading) {
        const AnimalSpecies& s = LoadedSpecies(c);
        GameObject& model = BuildAnimalModel(c, AnimalDetail::OverView, scene);
        model.transform().SetPositionAndRotation(at, Quat::Euler(0, heading, 0));
        model.transform().SetLocalScale(Vector3(s.OverViewScale));
        model.GetComponent<SkinnedMeshRenderer>()->GetMaterial()->SetColor("_Color", s.AnimalTintColor.Evaluate(0.5f));
        auto* animation = model.GetComponent<Animation>();
        animation->clip = LineUpClip(s);
        for (const char* event : {"LightFootStep", "HeavyFootStep", "WaterFootStep", "BreathIn", "BreathOut"})
            animation->AddEventHandler(event, [](const AnimationEvent&) {});
    };
    // Runs on across species instead of restarting, so the back animals turn 110 degrees further
    // one after the other: 40, 150, 260 and so on.
    int k = 0;
    for (const LineUpPlace& p : OverViewPlaces()) {
        place(p.category, p.position, -90);
        // With the front row at z = -6, the two extra animals land at z = 7 and z = 11, 1.8 to
        // either side. Subtracting the height puts the extra birds on the ground, not at the front
        // bird's 2.
        for (int i = 1; i <= 2; ++i, ++k)
            place(p.category, p.position + Vector3(i == 1 ? -1.8f : 1.8f, -p.position.y, 9.0f + 4.0f * static_cast<float>(i)),
                  40.0f + 110.0f * static_cast<float>(k));
    }
}

// Places the species in AllSpecies order, 8 apart from x = -24. The body centre is multiplied by
// the overview scale because the model's root is scaled by it too.
std::vector<LineUpPlace> OverViewPlaces() {
    std::vector<LineUpPlace> out;
    float x = -24;
    for (AnimalCategory c : AllSpecies) {
        const AnimalSpecies& s = LoadedSpecies(c);
        const Vector3 p(x, c == AnimalCategory::Bird ? 2.0f : 0.0f, -6);
        out.push_back({c, p, p + s.BodyCentre * s.OverViewScale});
        x += 8;
    }
    return out;
}

void RegisterAnimalLineUp(SceneManager& scenes) {
    scenes.RegisterScene(kAnimalsScene, BuildAnimalLineUp);
    scenes.RegisterScene(kAnimalsOverViewScene, BuildAnimalOverView);
}

}  // namespace florimo::content
