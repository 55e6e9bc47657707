#pragma once
// Particle-system values read from JSON assets. A reader that finds its key missing changes nothing;
// one that finds a bad value logs what it wanted (prefixed with `where`) and keeps the field as it was.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/fx/ParticleSystem.h"

namespace florimo::content::particles {

[[nodiscard]] bool IsFiniteNumber(const nlohmann::json& v);
// `key` as a number or a [min, max] pair, each within [lo, hi], times `scale`.
bool ReadRange(const nlohmann::json& setup, const char* key, float lo, float hi, engine::MinMaxCurve& out,
               const std::string& where, float scale = 1);
// `key` as a number within [lo, hi].
bool ReadFloat(const nlohmann::json& setup, const char* key, float lo, float hi, float& out, const std::string& where);
bool ReadBool(const nlohmann::json& setup, const char* key, bool& out, const std::string& where);
// [r, g, b] or [r, g, b, a], components in [0, 1]; false (nothing logged) for anything else.
bool ReadColor(const nlohmann::json& v, engine::Color& out);
// [x, y, z] of finite numbers; false (nothing logged) for anything else.
bool ReadVector3(const nlohmann::json& v, engine::Vector3& out);
// The emitter shape: "type", "radius", "thickness", "angle", "randomDirection", "rotation", "position",
// "scale".
void ReadShape(engine::ParticleSystem& ps, const nlohmann::json& shape, const std::string& where);

}  // namespace florimo::content::particles
