#pragma once
// One seedable random stream for the whole game, so a run is reproducible with --seed.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    // The seed of a stream nobody seeded.
    static constexpr uint32_t DefaultSeed = 5489u;
    static void InitState(uint32_t seed);
    [[nodiscard]] static uint32_t Seed();
    // Uniform float in [a, b], both ends included; order of a and b does not matter.
    [[nodiscard]] static float Range(float a, float b);
    // Uniform integer in [a, b), upper bound excluded; a when b <= a.
    [[nodiscard]] static int Range(int a, int b);
    // Uniform float in [0, 1].
    [[nodiscard]] static float Value();
    [[nodiscard]] static Vector2 InsideUnitCircle();
    [[nodiscard]] static Vector3 InsideUnitSphere();
    [[nodiscard]] static Vector3 OnUnitSphere();
    [[nodiscard]] static Quaternion Rotation();
};

}  // namespace engine
