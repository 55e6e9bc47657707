/*
 * Copies a camera's view planes, position and forward axis into fields through Refresh and
 * SetView, and answers the visibility tests from those copies alone.
 */
#include "src/world/CullableCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace florimo {
using namespace engine;

void CullableCamera::Awake() {
    cam = GetComponent<Camera>();
    trans = &transform();
    Refresh();
}

void CullableCamera::Refresh() {
    // Looked up again while the reference is empty, so a camera added after Awake is still found.
    if (!cam) cam = GetComponent<Camera>();
    if (!cam || !trans) return;
    SetView(cam->ViewProjectionMatrix(), trans->Position(), trans->Forward());
}

void CullableCamera::SetView(const Matrix4x4& worldToClip, const Vector3& position, const Vector3& fwd) {
    frustumPlanes = GeometryUtility::CalculateFrustumPlanes(worldToClip);
    Position = position;
    forward = fwd;
}

bool CullableCamera::CullTestBounds(const Bounds& bounds) const {
    return GeometryUtility::TestPlanesAABB(frustumPlanes, bounds);
}

bool CullableCamera::CullTestPlane(const Vector3& normal) const { return glm::dot(forward, normal) < 0; }

// Distances are positive inside. With radius 2, a centre at -1.5 from a plane still passes, one at
// -2.5 fails.
bool CullableCamera::CullCircle(const Vector3& position, float radius) const {
    for (const Plane& p : frustumPlanes)
        if (p.GetDistanceToPoint(position) < -radius) return false;
    return true;
}

}  // namespace florimo
