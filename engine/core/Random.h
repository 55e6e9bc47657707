#pragma once
// One seedable random stream for the whole game, so a run is reproducible with --seed, and streams of
// their own for whoever must not disturb it (content generators, the autoplay). Both make their numbers
// from the Mersenne Twister, whose output the language fixes, with distributions of their own: the
// standard library's are left to each implementation, so one seed is one world under every library.
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

// A stream of its own. Copyable: a copy goes on from the same point.
class RandomStream {
public:
    // The seed of a stream nobody seeded.
    static constexpr uint32_t DefaultSeed = 5489u;

    explicit RandomStream(uint32_t seed = DefaultSeed) : gen(seed) {}
    void Seed(uint32_t seed) { gen.seed(seed); }
    // The next 32 random bits.
    [[nodiscard]] uint32_t Bits() { return static_cast<uint32_t>(gen()); }
    // Uniform float in [0, 1], both ends included: 24 random bits.
    [[nodiscard]] float Value();
    // Uniform float in [a, b], both ends included; order of a and b does not matter.
    [[nodiscard]] float Range(float a, float b) { return a + (b - a) * Value(); }
    // Uniform integer in [a, b), upper bound excluded, without bias; a when b <= a.
    [[nodiscard]] int Range(int a, int b);

private:
    std::mt19937 gen;
};

class Random {
public:
    static constexpr uint32_t DefaultSeed = RandomStream::DefaultSeed;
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
