#pragma once
// Particle-system values read from JSON assets, on the content's JSON readers (content/core/JsonValues.h):
// a missing key changes nothing; a bad value is logged (prefixed with `where`) and keeps the field.
#include <string>

#include <nlohmann/json.hpp>

#include "content/core/JsonValues.h"
#include "engine/fx/ParticleSystem.h"

namespace florimo::content::particles {

// `key` as a number or a [min, max] pair, each within `limits`, times `scale`. True when read.
bool ReadRange(const nlohmann::json& setup, const char* key, const values::Limits& limits, engine::MinMaxCurve& out,
               const std::string& where, float scale = 1);
// The emitter shape: "type", "radius", "thickness", "angle", "randomDirection", "rotation", "position",
// "scale".
void ReadShape(engine::ParticleSystem& ps, const nlohmann::json& shape, const std::string& where);

}  // namespace florimo::content::particles
