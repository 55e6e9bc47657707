/*
 * Draws random vectors, measures on the map plane and writes vector lists to the log. The
 * ring-shaped draw is made once in Vec2, and Vec3 lays it on the ground.
 */
#include "src/foundation/Vectors.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace florimo {
using engine::Random;

namespace {
constexpr float kFullTurn = 2 * engine::Mathf::PI;
}  // namespace

Vector2 Vec2::RandomRange(int a, int b) {
    // x is drawn before y; swapping the two lines would swap the values that a given generator
    // state yields.
    float x = static_cast<float>(Random::Range(a, b));
    float y = static_cast<float>(Random::Range(a, b));
    return {x, y};
}
Vector2 Vec2::RandomRange(float a, float b) {
    float x = Random::Range(a, b);
    float y = Random::Range(a, b);
    return {x, y};
}
Vector2 Vec2::RandomRangeDonut(float range, float minDist) {
    float d = Random::Range(minDist, range);
    float a = Random::Range(0.0f, kFullTurn);
    // Angle 0 points along the second component, which is z on the map: d = 2 at a quarter turn
    // gives (2, 0).
    return {d * std::sin(a), d * std::cos(a)};
}

float Vec3::Distance(const Vector3& a, const Vector3& b) {
    // From (0, 0, 0) to (3, 9, 4) the result is 5, as the height of 9 plays no part.
    float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}
Vector3 Vec3::FromAngle(float degrees) {
    // 0 degrees faces +z and 90 degrees faces +x.
    float t = degrees * engine::Mathf::Deg2Rad;
    return {std::sin(t), 0, std::cos(t)};
}
Vector3 Vec3::RandomRange(float a, float b) {
    float x = Random::Range(a, b);
    float y = Random::Range(a, b);
    float z = Random::Range(a, b);
    return {x, y, z};
}
Vector3 Vec3::RandomRange(int a, int b) {
    float x = static_cast<float>(Random::Range(a, b));
    float y = static_cast<float>(Random::Range(a, b));
    float z = static_cast<float>(Random::Range(a, b));
    return {x, y, z};
}
Vector3 Vec3::RandomRangeDonut(float range, float minDist) { return Vec2::XYZ(Vec2::RandomRangeDonut(range, minDist)); }

void Vec3::Print(std::span<const Vector3> vectors) {
    std::ostringstream s;
    s << "Vector3 Length: " << vectors.size() << "\n";
    for (auto& v : vectors) s << "( " << v.x << " , " << v.y << " , " << v.z << " ) ";
    engine::Log::Message(s.str());
}

}  // namespace florimo
