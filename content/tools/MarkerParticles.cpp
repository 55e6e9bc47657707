#include "content/tools/MarkerParticles.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

namespace {

bool IsFinite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// A number or a [min, max] pair, each within [lo, hi].
bool ReadRange(const json& setup, const char* key, float lo, float hi, MinMaxCurve& out, const std::string& where) {
    const auto it = setup.find(key);
    if (it == setup.end()) return false;
    auto inRange = [&](const json& v) { return IsFinite(v) && v.get<double>() >= lo && v.get<double>() <= hi; };
    if (inRange(*it)) {
        out = MinMaxCurve(it->get<float>());
        return true;
    }
    if (it->is_array() && it->size() == 2 && inRange((*it)[0]) && inRange((*it)[1])) {
        out = MinMaxCurve((*it)[0].get<float>(), (*it)[1].get<float>());
        return true;
    }
    Log::Error(where + ": '" + key + "' must be a number or [min, max] within [" + std::to_string(lo) + ", " +
               std::to_string(hi) + "]; kept as it was");
    return false;
}

bool ReadFloat(const json& setup, const char* key, float lo, float hi, float& out, const std::string& where) {
    const auto it = setup.find(key);
    if (it == setup.end()) return false;
    if (IsFinite(*it) && it->get<double>() >= lo && it->get<double>() <= hi) {
        out = it->get<float>();
        return true;
    }
    Log::Error(where + ": '" + key + "' must be a number within [" + std::to_string(lo) + ", " + std::to_string(hi) +
               "]; kept as it was");
    return false;
}

// [r, g, b] or [r, g, b, a], components in [0, 1].
bool ReadColor(const json& v, Color& out) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    Color c{1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!IsFinite(v[i]) || v[i].get<double>() < 0 || v[i].get<double>() > 1) return false;
        c[static_cast<int>(i)] = v[i].get<float>();
    }
    out = c;
    return true;
}

bool ReadVector3(const json& v, Vector3& out) {
    if (!v.is_array() || v.size() != 3 || !IsFinite(v[0]) || !IsFinite(v[1]) || !IsFinite(v[2])) return false;
    out = Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    return true;
}

void ReadShape(ParticleSystem& ps, const json& shape, const std::string& where) {
    if (!shape.is_object()) {
        Log::Error(where + ": 'shape' is not an object; kept as it was");
        return;
    }
    if (const auto it = shape.find("type"); it != shape.end()) {
        static const std::pair<const char*, ParticleSystemShapeType> types[] = {
            {"Sphere", ParticleSystemShapeType::Sphere}, {"Hemisphere", ParticleSystemShapeType::Hemisphere},
            {"Cone", ParticleSystemShapeType::Cone},     {"Box", ParticleSystemShapeType::Box},
            {"Circle", ParticleSystemShapeType::Circle}};
        bool known = false;
        for (const auto& [name, type] : types)
            if (it->is_string() && it->get<std::string>() == name) ps.shape.shapeType = type, known = true;
        if (!known) Log::Error(where + ": shape type " + it->dump() + " is unknown; kept as it was");
    }
    ReadFloat(shape, "radius", 0, 100, ps.shape.radius, where);
    ReadFloat(shape, "angle", 0, 90, ps.shape.angle, where);
    ReadFloat(shape, "randomDirection", 0, 1, ps.shape.randomDirectionAmount, where);
    if (const auto it = shape.find("rotation"); it != shape.end() && !ReadVector3(*it, ps.shape.rotation))
        Log::Error(where + ": shape 'rotation' must be [x, y, z] degrees; kept as it was");
}

}  // namespace

void ApplyParticleSetup(ParticleSystem& ps, const json& setup, const std::string& where) {
    ps.main.loop = true;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.emission.enabled = false;
    if (!setup.is_object()) {
        Log::Error(where + ": the particle setup is not a JSON object; using the engine's defaults");
        return;
    }
    ReadRange(setup, "rate", 0, 10000, ps.emission.rateOverTime, where);
    ReadRange(setup, "lifetime", 0.01f, 60, ps.main.startLifetime, where);
    ReadRange(setup, "speed", 0, 1000, ps.main.startSpeed, where);
    ReadRange(setup, "size", 0, 100, ps.main.startSize, where);
    ReadFloat(setup, "gravity", -10, 10, ps.main.gravityModifier, where);
    float maxParticles = static_cast<float>(ps.main.maxParticles);
    if (ReadFloat(setup, "maxParticles", 1, 100000, maxParticles, where))
        ps.main.maxParticles = static_cast<int>(maxParticles);

    if (const auto it = setup.find("colors"); it != setup.end()) {
        Color a{1}, b{1};
        if (it->is_array() && it->size() == 2 && ReadColor((*it)[0], a) && ReadColor((*it)[1], b))
            ps.main.startColor = MinMaxGradient(a, b);
        else
            Log::Error(where + ": 'colors' must be two [r, g, b, a] colours in [0, 1]; kept as they were");
    }
    if (const auto it = setup.find("shape"); it != setup.end()) ReadShape(ps, *it, where);

    if (const auto it = setup.find("fadeOut"); it != setup.end() && it->is_boolean() && it->get<bool>()) {
        ps.colorOverLifetime.enabled = true;
        ps.colorOverLifetime.color = MinMaxGradient(
            Gradient({{Colors::White, 0}, {Colors::White, 1}}, {{1, 0}, {1, 0.6f}, {0, 1}}));
    }
    float grow = 1;
    if (ReadFloat(setup, "grow", 0, 100, grow, where)) {
        ps.sizeOverLifetime.enabled = true;
        ps.sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, grow));
    }
    float drag = 0;
    if (ReadFloat(setup, "drag", 0, 100, drag, where)) {
        ps.limitVelocityOverLifetime.enabled = true;
        ps.limitVelocityOverLifetime.drag = drag;
    }
    if (const auto it = setup.find("blend"); it != setup.end()) {
        if (*it == "Alpha")
            ps.renderer.blendMode = ParticleBlendMode::Alpha;
        else if (*it == "Additive")
            ps.renderer.blendMode = ParticleBlendMode::Additive;
        else
            Log::Error(where + ": 'blend' must be \"Alpha\" or \"Additive\"; kept as it was");
    }
}

ParticleSystem& AddMarkerParticles(Scene& scene, Transform& parent, const std::string& name, const json& setup,
                                   const std::string& where) {
    auto& ps = scene.CreateGameObject(name, &parent).AddComponent<ParticleSystem>();
    ApplyParticleSetup(ps, setup, where);
    return ps;
}

}  // namespace florimo::content
