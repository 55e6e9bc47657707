#pragma once
// The world's small effects: one object per effect under "Effects", with the particle systems
// described in effects/effects.json (textures and colours drawn in EffectTextures).
//
// A system's setup (every key optional):
//   {"name": "Spray", "texture": "Droplet", "blend": "Alpha" | "Additive", "flat": false,
//    "loop": false, "duration": 1, "rate": 0, "burst": 12 | [8, 14],
//    "lifetime": [0.4, 0.8], "speed": [3, 5], "size": [0.2, 0.4], "rotation": [0, 360] (degrees),
//    "spin": [-90, 90] (degrees a second), "colors": [[r, g, b, a], ...] (one is a constant colour, two
//    or more a random pick), "gravity": 0.8, "shape": {"type": "Cone", "radius": 0.3, "angle": 25,
//    "rotation": [-90, 0, 0], "position": [0, 0, 0], "randomDirection": 0} (the shape emits along its +z,
//    so a rotation of [-90, 0, 0] points it up; position moves it in the emitter's frame, unturned), "fade": [0.1, 0.6] (alpha ramps in until the first,
//    out after the second fraction of the life), "grow": 1.5 (size at the end of life, times the start),
//    "drag": 0.5, "maxParticles": 100}
// A flat system lies on the horizontal plane (ripples and rings on water) instead of facing the camera.
// Systems simulate in world space and do not play on waking. Bad values are logged and left as they were.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class ParticleSystem;
class Scene;
class SceneManager;
class Transform;
}  // namespace engine

namespace florimo::content {

// Sets up one system from its JSON description (see above); `where` names it in log messages.
void ApplyEffectSystem(engine::ParticleSystem& ps, const nlohmann::json& setup, const std::string& where);

// Builds "Effects" with every effect of the world. Safe to call in a scene that has them already
// (nothing is built twice).
engine::Transform& BuildEffects(engine::Scene& scene);

// "Effects": a little pond and meadow where every effect fires in turn, for looking at them.
void RegisterEffectsShowcase(engine::SceneManager& scenes);

}  // namespace florimo::content
