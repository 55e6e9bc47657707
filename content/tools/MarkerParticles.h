#pragma once
// Particle setups of the tool markers, read from JSON so that their look is tuned without a rebuild.
//
//   {"rate": 60, "lifetime": [0.5, 0.9], "speed": [7, 11], "size": [0.5, 1.0],
//    "colors": [[0.42, 0.28, 0.14, 1], [0.55, 0.38, 0.2, 1]], "gravity": 1.4,
//    "shape": {"type": "Cone", "radius": 0.6, "angle": 22, "rotation": [-90, 0, 0]},
//    "fadeOut": true, "grow": 1.5, "drag": 0.5, "blend": "Alpha", "maxParticles": 300}
//
// Every key is optional. A marker system simulates in world space (what it threw stays behind when the
// marker moves on), loops, and starts with its emission off: the marker switches it on.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class ParticleSystem;
class Scene;
class Transform;
}  // namespace engine

namespace florimo::content {

// Sets up the system from the JSON object. A key of the wrong kind or out of range is logged (naming
// `where`) and leaves that setting as it was.
void ApplyParticleSetup(engine::ParticleSystem& ps, const nlohmann::json& setup, const std::string& where);
// A child object `name` of parent with a particle system set up as above.
engine::ParticleSystem& AddMarkerParticles(engine::Scene& scene, engine::Transform& parent, const std::string& name,
                                           const nlohmann::json& setup, const std::string& where);

}  // namespace florimo::content
