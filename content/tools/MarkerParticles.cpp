/*
 * Turns a JSON object into the settings of a particle system, and builds such systems as children
 * of a marker. The fixed marker settings go in first, then each key that is present changes one
 * aspect, so a partial setup is enough. The fade, growth and drag modules are switched on here
 * only when their own key has been read.
 */
#include "content/tools/MarkerParticles.h"

#include <nlohmann/json.hpp>

#include "content/core/ParticleValues.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"

namespace florimo::content {
using namespace engine;
using nlohmann::json;

using namespace particles;
using namespace values;

void ApplyParticleSetup(ParticleSystem& ps, const json& setup, const std::string& where) {
    // Set ahead of the object check, so even a setup that is not an object yields a looping,
    // world-space system with its emission off.
    ps.main.loop = true;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.emission.enabled = false;
    if (!setup.is_object()) {
        Log::Error(where + ": the particle setup is not a JSON object; using the engine's defaults");
        return;
    }
    ReadRange(setup, "rate", {0, 10000}, ps.emission.rateOverTime, where);
    ReadRange(setup, "lifetime", {0.01, 60}, ps.main.startLifetime, where);
    ReadRange(setup, "speed", {0, 1000}, ps.main.startSpeed, where);
    ReadRange(setup, "size", {0, 100}, ps.main.startSize, where);
    Number(setup, "gravity", ps.main.gravityModifier, where, {-10, 10});
    Number(setup, "maxParticles", ps.main.maxParticles, where, {1, 100000});

    if (const auto it = setup.find("colors"); it != setup.end()) {
        // Both colours are parsed into temporaries, so one bad colour leaves the pair unapplied
        // instead of changing half of it.
        Color a{1}, b{1};
        if (it->is_array() && it->size() == 2 && AsColour((*it)[0], a, {0, 1}) && AsColour((*it)[1], b, {0, 1}))
            ps.main.startColor = MinMaxGradient(a, b);
        else
            Log::Error(where + ": 'colors' must be two [r, g, b, a] colours in [0, 1]; kept as they were");
    }
    if (const auto it = setup.find("shape"); it != setup.end()) ReadShape(ps, *it, where);

    // False does nothing: it does not switch off a module that is already on. With true, the alpha
    // keys stay at 1 until 60% of the lifetime and reach 0 at its end.
    if (bool fadeOut = false; Flag(setup, "fadeOut", fadeOut, where) == Got::Read && fadeOut) {
        ps.colorOverLifetime.enabled = true;
        ps.colorOverLifetime.color = MinMaxGradient(
            Gradient({{Colors::White, 0}, {Colors::White, 1}}, {{1, 0}, {1, 0.6f}, {0, 1}}));
    }
    float grow = 1;
    if (Number(setup, "grow", grow, where, {0, 100}) == Got::Read) {
        ps.sizeOverLifetime.enabled = true;
        // The curve runs from 1 at time 0 to `grow` at time 1: 1.5 ends half as large again, 0
        // shrinks to nothing.
        ps.sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, grow));
    }
    float drag = 0;
    // Only the success of the read is tested, so a drag of 0 still enables the module.
    if (Number(setup, "drag", drag, where, {0, 100}) == Got::Read) {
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
    // The component exists before its settings are applied; a caller that needs them set before it
    // awakes opens a scene build first, as CreateTools does.
    auto& ps = scene.CreateGameObject(name, &parent).AddComponent<ParticleSystem>();
    ApplyParticleSetup(ps, setup, where);
    return ps;
}

}  // namespace florimo::content
