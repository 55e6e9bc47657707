#pragma once
// Small helpers the view cameras share.
#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace florimo::CameraMath {

// Linear interpolation of rotations (normalised, along the shorter way).
[[nodiscard]] inline engine::Quaternion Nlerp(engine::Quaternion a, const engine::Quaternion& b, float t) {
    if (glm::dot(a, b) < 0) a = -a;
    return glm::normalize(a * (1 - t) + b * t);
}

// The factor a per-frame easing moves a value by: clamp(speed × frame time, 0, 1).
[[nodiscard]] inline float EaseFactor(float speed, float deltaTime) { return std::clamp(speed * deltaTime, 0.0f, 1.0f); }

// (sin θ, cos θ) on the map plane: the side the globe angle θ (radians) looks from.
[[nodiscard]] inline engine::Vector3 Side(float theta) { return {std::sin(theta), 0, std::cos(theta)}; }

}  // namespace florimo::CameraMath
