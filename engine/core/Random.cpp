/*
 * Turns 32-bit draws into floats, integers, points and rotations. The drawing functions of Random
 * share one stream, so an extra or reordered call changes the results that follow.
 */
#include "engine/core/Random.h"

namespace engine {

// The shift leaves 24 bits, which a float holds exactly; the largest, 0xFFFFFF, gives exactly 1.
float RandomStream::Value() { return static_cast<float>(Bits() >> 8) / static_cast<float>(0xFFFFFF); }

int RandomStream::Range(int a, int b) {
    if (b <= a) return a;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Draws at or above the largest multiple of the span are drawn again, so every value is equally likely.
    const uint32_t limit = span * (UINT32_MAX / span);
    // For a span of 10 the limit is 4294967290, so the six draws from there up are repeated.
    uint32_t x = Bits();
    while (x >= limit) x = Bits();
    return static_cast<int>(static_cast<int64_t>(a) + x % span);
}

namespace {
uint32_t seedValue = Random::DefaultSeed;
RandomStream& Stream() {
    static RandomStream stream(seedValue);
    return stream;
}
float Unit() { return Stream().Value(); }
}  // namespace

void Random::InitState(uint32_t seed) {
    seedValue = seed;
    Stream().Seed(seed);
}
uint32_t Random::Seed() { return seedValue; }
float Random::Value() { return Unit(); }
float Random::Range(float a, float b) { return a + (b - a) * Unit(); }
int Random::Range(int a, int b) { return Stream().Range(a, b); }
Vector2 Random::InsideUnitCircle() {
    // Area grows with the square of the radius; without the root, points would crowd the centre.
    float r = std::sqrt(Unit());
    float a = Unit() * 2.0f * Mathf::PI;
    return {r * std::cos(a), r * std::sin(a)};
}
Vector3 Random::OnUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Unit() * 2.0f * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
// Volume grows with the cube of the radius, hence the cube root.
Vector3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Unit()); }
Quaternion Random::Rotation() {
    // Uniform over rotations (Shoemake).
    float u1 = Unit(), u2 = Unit() * 2.0f * Mathf::PI, u3 = Unit() * 2.0f * Mathf::PI;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)));
}

}  // namespace engine
