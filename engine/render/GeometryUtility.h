#pragma once
// View-volume tests: the six planes of a camera's view and box-against-planes tests.
#include <array>

#include "engine/core/Math.h"

namespace engine {

class Camera;

// Planes face inwards: a point p is inside when every plane's GetDistanceToPoint(p) >= 0.
// Order: left, right, bottom, top, near, far.
using FrustumPlanes = std::array<Plane, 6>;

namespace GeometryUtility {
[[nodiscard]] FrustumPlanes CalculateFrustumPlanes(const Camera& camera);
// From a world-to-clip matrix (OpenGL clip space).
[[nodiscard]] FrustumPlanes CalculateFrustumPlanes(const Matrix4x4& worldToClip);
// True when the box is inside or crosses the volume (conservative: a box near a corner may pass).
[[nodiscard]] bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds);
}  // namespace GeometryUtility

}  // namespace engine
