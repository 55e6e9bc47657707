/*
 * Turns the JSON of effects/effects.json into the world's effect objects, each a child of one
 * "Effects" root. BuildEffects calls Make once per effect type; Make finds the section named after
 * the effect, lets AddSystems create its particle systems, then adds the effect component and
 * hands over its extra values. AddSystems passes each system's JSON to ApplyEffectSystem, which
 * sets plain defaults first and then overwrites them key by key, so a missing key needs no
 * handling. The parsed JSON and the shader for flat systems are kept in function statics and
 * shared by all effects. The whole build runs between BeginBuild and EndBuild.
 */
#include "content/effects/EffectsContent.h"

#include <cmath>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "content/core/ParticleValues.h"
#include "content/effects/EffectTextures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/FxResources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Shaders.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/animals/effects/FoodParticleEffects.h"
#include "src/animals/effects/SwimEffects.h"
#include "src/effects/HabitatEffects.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {

// --- Reading a system ---

using namespace particles;
using namespace values;

// Picks the start colour form by the length of the list: one colour is constant, two give the
// engine's two-colour form, and more become a stepped gradient sampled at random.
void ReadColors(ParticleSystem& ps, const json& colors, const std::string& where) {
    std::vector<Color> list;
    if (colors.is_array())
        for (const json& c : colors) {
            Color read;
            // One unreadable colour rejects the whole list. Clearing it sends the code to the same
            // error branch as an empty list or a value that is not an array, and the start colour
            // is left untouched.
            if (!AsColour(c, read, {0, 1})) {
                list.clear();
                break;
            }
            list.push_back(read);
        }
    if (list.empty()) {
        Log::Error(where + ": 'colors' must be a list of [r, g, b, a] colours in [0, 1]; kept as they were");
        return;
    }
    if (list.size() == 1) {
        ps.main.startColor = MinMaxGradient(list[0]);
    } else if (list.size() == 2) {
        ps.main.startColor = MinMaxGradient(list[0], list[1]);
    } else {
        // More than two: a random point of a gradient through them, held at each key (no blends between).
        std::vector<GradientColorKey> keys;
        std::vector<GradientAlphaKey> alphas;
        for (size_t i = 0; i < list.size(); ++i) {
            // Each key sits at the end of its colour's share, not at its start, which gives every
            // colour an equal chance. Three colours get the times 0.333, 0.667 and 1, so a random
            // point up to 0.333 takes the first one.
            const float t = static_cast<float>(i + 1) / static_cast<float>(list.size());
            keys.push_back({list[i], t});
            // Alpha has its own key list in a gradient, so it needs the same times as the colours
            // to stay paired with them.
            alphas.push_back({list[i].a, t});
        }
        Gradient g(keys, alphas);
        g.mode = GradientMode::Fixed;
        MinMaxGradient random(g);
        // Without this mode the gradient would not be read as a set of colours to pick from at
        // random.
        random.mode = MinMaxGradientMode::RandomColor;
        ps.main.startColor = random;
    }
}

// Quads laid on the horizontal plane: the corner offsets go along world x and z.
const char* const kFlatVertex = R"(
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    world.xz += vec2(a_Normal.x, -a_Normal.y);
    v_WorldPos = world.xyz;
    v_Uv = a_Uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color * _Color;
    gl_Position = u_Projection * (u_View * world);
}
)";

std::shared_ptr<Shader> FlatShader() {
    static const std::shared_ptr<Shader> shader = [] {
        RenderState st;
        st.blend = BlendMode::Alpha;
        // Overlapping transparent quads must not hide one another through the depth buffer, so
        // they leave it unwritten.
        st.depthWrite = false;
        // A level quad can show either face depending on the side the camera is on, so neither is
        // culled.
        st.cull = CullMode::Off;
        auto s = std::make_shared<Shader>("Particles/Flat", kFlatVertex, Shaders::UnlitFragmentSource(), st,
                                          RenderQueue::Transparent);
        s->Defaults().SetColor(PropertyToID("_Color"), Colors::White);
        return s;
    }();
    return shader;
}

}  // namespace

// The order matters here: defaults come first, then the optional keys, and the texture is read
// before "flat" because the flat material needs it. The modules for spin, fade, grow and drag are
// switched on only when their key was read successfully.
void ApplyEffectSystem(ParticleSystem& ps, const json& setup, const std::string& where) {
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.main.playOnAwake = false;
    ps.main.loop = false;
    ps.main.duration = 1;
    ps.main.startSpeed = 1;
    ps.main.startLifetime = 1;
    ps.main.maxParticles = 100;
    ps.emission.rateOverTime = 0;
    // This check follows the defaults, so a bad setup still leaves a system with known values. Its
    // rate is 0, so it gives off nothing over time by itself.
    if (!setup.is_object()) {
        Log::Error(where + ": the particle setup is not a JSON object; using plain defaults");
        return;
    }
    Flag(setup, "loop", ps.main.loop, where);
    Number(setup, "duration", ps.main.duration, where, {0.01, 60});
    ReadRange(setup, "rate", {0, 10000}, ps.emission.rateOverTime, where);
    if (const auto it = setup.find("burst"); it != setup.end()) {
        MinMaxCurve count;
        // The burst is placed at time 0 of the system. [8, 14] gives between 8 and 14 particles,
        // and the casts drop any fraction, so 8.9 counts as 8. The burst list is replaced only
        // when the value could be read.
        if (ReadRange(setup, "burst", {0, 10000}, count, where))
            ps.emission.bursts = {ParticleBurst(0, static_cast<int>(count.constantMin), static_cast<int>(count.constantMax))};
    }
    ReadRange(setup, "lifetime", {0.01, 60}, ps.main.startLifetime, where);
    ReadRange(setup, "speed", {0, 1000}, ps.main.startSpeed, where);
    ReadRange(setup, "size", {0, 100}, ps.main.startSize, where);
    // The setup gives degrees and the last argument scales them to radians: 90 becomes about
    // 1.571. The spin below is converted the same way.
    ReadRange(setup, "rotation", {-3600, 3600}, ps.main.startRotation, where, Mathf::Deg2Rad);
    MinMaxCurve spin;
    if (ReadRange(setup, "spin", {-3600, 3600}, spin, where, Mathf::Deg2Rad)) {
        ps.rotationOverLifetime.enabled = true;
        ps.rotationOverLifetime.angularVelocity = spin;
    }
    Number(setup, "gravity", ps.main.gravityModifier, where, {-10, 10});
    Number(setup, "maxParticles", ps.main.maxParticles, where, {1, 10000});
    if (const auto it = setup.find("colors"); it != setup.end()) ReadColors(ps, *it, where);
    if (const auto it = setup.find("shape"); it != setup.end()) ReadShape(ps, *it, where);

    Vector2 fade;
    if (Range(setup, "fade", fade, where, {0, 1}) == Got::Read) {
        const float in = fade.x, out = fade.y;
        // Equal values are refused too: [0.5, 0.5] is logged and no fade is set.
        if (in < out) {
            std::vector<GradientAlphaKey> alphas;
            // With fade [0.1, 0.6] alpha runs from 0 at birth to 1 at 0.1, holds until 0.6 and
            // falls to 0 at the end. When in is 0 this key is left out, since it would share time
            // 0 with the full-alpha key; the particle then starts fully visible.
            if (in > 0) alphas.push_back({0, 0});
            alphas.push_back({1, in});
            alphas.push_back({1, out});
            alphas.push_back({0, 1});
            ps.colorOverLifetime.enabled = true;
            ps.colorOverLifetime.color = MinMaxGradient(Gradient({{Colors::White, 0}, {Colors::White, 1}}, alphas));
        } else {
            Log::Error(where + ": 'fade' must be [in, out] with in < out; kept as it was");
        }
    }
    float grow = 1;
    if (Number(setup, "grow", grow, where, {0, 100}) == Got::Read) {
        ps.sizeOverLifetime.enabled = true;
        // The curve is a factor on the start size, from 1 at birth to grow at the end of life: a
        // particle of size 0.4 with grow 1.5 ends at 0.6.
        ps.sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, grow));
    }
    float drag = 0;
    if (Number(setup, "drag", drag, where, {0, 100}) == Got::Read) {
        ps.limitVelocityOverLifetime.enabled = true;
        ps.limitVelocityOverLifetime.drag = drag;
    }
    if (const auto it = setup.find("blend"); it != setup.end()) {
        // A value that is not a string simply compares unequal to both names and reaches the error
        // below.
        if (*it == "Alpha")
            ps.renderer.blendMode = ParticleBlendMode::Alpha;
        else if (*it == "Additive")
            ps.renderer.blendMode = ParticleBlendMode::Additive;
        else
            Log::Error(where + ": 'blend' must be \"Alpha\" or \"Additive\"; kept as it was");
    }
    std::shared_ptr<Texture2D> texture;
    if (const auto it = setup.find("texture"); it != setup.end()) {
        if (it->is_string())
            texture = EffectTexture(it->get<std::string>());
        else
            Log::Error(where + ": 'texture' must be a name");
    }
    // An unknown name yields null, already logged by EffectTexture, and the renderer then keeps
    // the texture it had.
    if (texture) ps.renderer.texture = texture;
    bool flat = false;
    if (Flag(setup, "flat", flat, where) == Got::Read && flat) {
        // A flat system draws with its own material, so the texture has to be set on that as well;
        // without one it uses the default particle texture.
        auto material = std::make_shared<Material>(FlatShader(), "Effects/Flat");
        material->SetTexture("_MainTex", texture ? std::shared_ptr<Texture>(texture) : FxResources::DefaultParticleTexture());
        ps.renderer.material = material;
        ps.renderer.sortMode = ParticleSortMode::None;
    }
}

namespace {

// --- Building the effects ---

const json& EffectsAsset() {
    // Read once, on the first effect built. Later calls return the same document, so changes to
    // the file are not seen while the program runs.
    static const json asset = ReadContentObject("effects/effects.json", "the effects draw plain particles");
    return asset;
}

// The systems of one effect: the first on its own object, the others on named children. Returns the
// system the setup names as "myPart" (an index), or null.
ParticleSystem* AddSystems(Scene& scene, GameObject& go, const json& setup, const std::string& where) {
    const auto it = setup.find("systems");
    std::vector<ParticleSystem*> made;
    // The list must hold at least one entry, because the first system belongs on the effect's own
    // object. This branch still adds one, so the object never ends up without a particle system.
    if (it == setup.end() || !it->is_array() || it->empty()) {
        Log::Error(where + ": no 'systems' list; the effect gets one plain system");
        made.push_back(&go.AddComponent<ParticleSystem>());
        ApplyEffectSystem(*made.back(), json::object(), where);
        return nullptr;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const json& sys = (*it)[i];
        // The fallback name uses the index, as in "System1". For the first system the name appears
        // only in log messages, since it gets no child object.
        std::string name = "System" + std::to_string(i);
        if (sys.is_object() && sys.contains("name") && sys["name"].is_string()) name = sys["name"].get<std::string>();
        GameObject& holder = i == 0 ? go : scene.CreateGameObject(name, &go.transform());
        made.push_back(&holder.AddComponent<ParticleSystem>());
        ApplyEffectSystem(*made.back(), sys, where + " " + name);
    }
    if (const auto m = setup.find("myPart"); m != setup.end()) {
        // The integer and sign checks come before the conversion to size_t, where a negative index
        // would turn into a huge one. With three systems the valid indices are 0 to 2.
        if (m->is_number_integer() && m->get<int>() >= 0 && m->get<size_t>() < made.size()) return made[m->get<size_t>()];
        Log::Error(where + ": 'myPart' must be the index of one of its systems");
    }
    return nullptr;
}

// The name serves as both the object's name and the key of its section in the JSON, so the two
// must match. The systems are attached before the effect component, and the callback runs last,
// when both exist. An effect without a callback keeps the values its class starts with.
template <class E>
E& Make(Scene& scene, Transform& root, const char* name, const std::function<void(E&, const json&, const std::string&, ParticleSystem*)>& values = {}) {
    GameObject& go = scene.CreateGameObject(name, &root);
    const std::string where = std::string("effects/effects.json ") + name;
    const json& setup = Section(EffectsAsset(), name, where);
    ParticleSystem* mine = AddSystems(scene, go, setup, where);
    E& e = go.AddComponent<E>();
    if (values) values(e, setup, where, mine);
    return e;
}

}  // namespace

Transform& BuildEffects(Scene& scene) {
    // Only root objects are compared, and by name alone. The return comes before BeginBuild, so it
    // leaves no build open.
    for (GameObject* root : scene.RootObjects())
        if (root->Name() == "Effects") return root->transform();
    scene.BeginBuild();  // every value is set before anything awakes
    Transform& root = scene.CreateGameObject("Effects").transform();

    // FrameEmission must be at least 1, whereas the EmitAmount of other effects may be 0. A value
    // out of range is logged and the component keeps its own.
    Make<AnimalGlow>(scene, root, "AnimalGlow", [](AnimalGlow& e, const json& s, const std::string& w, ParticleSystem*) {
        Number(s, "FrameEmission", e.FrameEmission, w, {1, 1000});
    });
    Make<AnimalSwimFoam>(scene, root, "AnimalSwimFoam");
    Make<AnimalSwimRipple>(scene, root, "AnimalSwimRipple");
    Make<BigDirtEffect>(scene, root, "BigDirtEffect");
    Make<BoomEffect>(scene, root, "BoomEffect");
    Make<BubblesEffect>(scene, root, "BubblesEffect");
    Make<DropFoodEffect>(scene, root, "DropFoodEffect");
    Make<EatEffect>(scene, root, "EatEffect");
    Make<EatIntenceEffect>(scene, root, "EatIntenceEffect");
    Make<FallingLeafs>(scene, root, "FallingLeafs", [](FallingLeafs& e, const json& s, const std::string& w, ParticleSystem*) {
        Number(s, "EmitAmount", e.EmitAmount, w, {0, 1000});
        Number(s, "OffsetY", e.OffsetY, w, {-100, 100});
    });
    Make<FoodBoxDust>(scene, root, "FoodBoxDust");
    Make<FoodGlow>(scene, root, "FoodGlow", [](FoodGlow& e, const json& s, const std::string& w, ParticleSystem*) {
        Number(s, "FrameEmission", e.FrameEmission, w, {1, 1000});
    });
    Make<ForestParticles>(scene, root, "ForestParticles",
                          [](ForestParticles& e, const json& s, const std::string& w, ParticleSystem*) {
                              Number(s, "EmitAmount", e.EmitAmount, w, {0, 1000});
                          });
    Make<HabitatBoom>(scene, root, "HabitatBoom");
    Make<PickFoodEffect>(scene, root, "PickFoodEffect");
    // The setup's "myPart" index decides which system is handed over; without a valid index the
    // effect gets null. WaterDiveSplash below is wired the same way.
    Make<PickWaterFoodEffect>(scene, root, "PickWaterFoodEffect",
                              [](PickWaterFoodEffect& e, const json&, const std::string&, ParticleSystem* mine) {
                                  e.myPart = mine;
                              });
    Make<SleepEffect>(scene, root, "SleepEffect", [](SleepEffect& e, const json& s, const std::string& w, ParticleSystem*) {
        Number(s, "MaxDistanceEffect", e.MaxDistanceEffect, w, {0, 1000});
    });
    Make<SnoreEffect>(scene, root, "SnoreEffect");
    Make<SnoreEndEffect>(scene, root, "SnoreEndEffect");
    Make<SnowEffect>(scene, root, "SnowEffect", [](SnowEffect& e, const json& s, const std::string& w, ParticleSystem*) {
        Number(s, "EmitAmount", e.EmitAmount, w, {0, 1000});
        Number(s, "OffsetY", e.OffsetY, w, {-100, 100});
    });
    Make<SurpriseEffect>(scene, root, "SurpriseEffect");
    Make<WaterBackTrail>(scene, root, "WaterBackTrail");
    Make<WaterDiveSplash>(scene, root, "WaterDiveSplash",
                          [](WaterDiveSplash& e, const json&, const std::string&, ParticleSystem* mine) { e.myPart = mine; });
    Make<WaterDripleBubbles>(scene, root, "WaterDripleBubbles");
    Make<WaterPaddlingEffect>(scene, root, "WaterPaddlingEffect");
    Make<WaterRingEffect>(scene, root, "WaterRingEffect");
    Make<WaterSurcfaceEffect>(scene, root, "WaterSurcfaceEffect");

    // Closes the BeginBuild above. Effects added to this function belong before this line, so that
    // their values are also set before they awake.
    scene.EndBuild();
    return root;
}

}  // namespace florimo::content
