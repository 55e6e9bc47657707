/*
 * Builds the six view planes by adding or subtracting the matrix's first three rows and its
 * fourth, then rejects a box that lies wholly behind one plane.
 */
#include "engine/render/GeometryUtility.h"

#include <glm/gtc/matrix_access.hpp>

#include "engine/render/Camera.h"

namespace engine::GeometryUtility {
namespace {
Plane FromRow(const Vector4& r) {
    const Vector3 n(r);
    const float len = glm::length(n);
    if (len < 1e-12f) return Plane(Vec::Up, 0.0f);
    Plane p;
    p.normal = n / len;
    p.distance = r.w / len;
    return p;
}
}  // namespace

FrustumPlanes CalculateFrustumPlanes(const Matrix4x4& m) {
    const Vector4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
    return {FromRow(r3 + r0), FromRow(r3 - r0), FromRow(r3 + r1), FromRow(r3 - r1), FromRow(r3 + r2), FromRow(r3 - r2)};
}

FrustumPlanes CalculateFrustumPlanes(const Camera& camera) { return CalculateFrustumPlanes(camera.ViewProjectionMatrix()); }

bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // With normal (0, 1, 0) and extents (1, 2, 3) the reach is 2: a centre 1.5 behind the
        // plane passes, 2.5 behind fails.
        const float reach = glm::dot(glm::abs(p.normal), b.extents);
        if (p.GetDistanceToPoint(b.center) + reach < 0) return false;
    }
    return true;
}

}  // namespace engine::GeometryUtility
