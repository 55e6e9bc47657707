/*
 * Keeps the list of enabled cameras and works out their pixel rectangles, matrices and point
 * conversions. Derived values are not cached, so a change to the transform, the settings or the
 * target size shows at the next call. Screen conversions go through viewport space by way of
 * PixelRect, and rays come from unprojecting points on the near and far planes. Render hands the
 * camera to the current render system.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {
namespace {
// Holds enabled cameras without owning them, in the order they were enabled; that order decides
// which tagged camera main() finds first.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
Ref<Camera> mainOverride;
uint64_t nextOrder = 0;

// Takes a clip-space point back to the world. A w close to 0 is replaced by 1e-12, giving huge
// coordinates instead of a division by zero.
Vector3 Unproject(const Matrix4x4& inverseViewProjection, const Vector3& ndc) {
    Vector4 p = inverseViewProjection * Vector4(ndc, 1);
    return Vector3(p) / (std::fabs(p.w) > 1e-12f ? p.w : 1e-12f);
}
}  // namespace

Camera::Camera() : order(nextOrder++) {}

void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

Rect Camera::PixelRect() const {
    float tw = static_cast<float>(Screen::width), th = static_cast<float>(Screen::height);
    if (targetTexture) {
        tw = static_cast<float>(targetTexture->Width());
        th = static_cast<float>(targetTexture->Height());
    }
    // The edges are clamped, not the size: x -0.25 with width 0.5 gives edges 0 and 0.25, which is
    // 320 pixels of a 1280-pixel target.
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * tw, y0 * th, std::max(0.0f, x1 - x0) * tw, std::max(0.0f, y1 - y0) * th};
}

int Camera::PixelWidth() const { return static_cast<int>(std::lround(PixelRect().width)); }
int Camera::PixelHeight() const { return static_cast<int>(std::lround(PixelRect().height)); }

float Camera::Aspect() const {
    if (aspectOverride > 0) return aspectOverride;
    const Rect r = PixelRect();
    // An empty rectangle gives 1, so the projection does not divide by zero.
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform& t = transform();
    // The transform's scale is left out, so scaling the camera's own object does not stretch the
    // view.
    return glm::translate(Matrix4x4(1), t.Position()) * glm::mat4_cast(t.Rotation());
}

Matrix4x4 Camera::WorldToCameraMatrix() const { return glm::inverse(CameraToWorldMatrix()); }

Matrix4x4 Camera::ProjectionMatrix() const {
    if (hasCustomProjection) return customProjection;
    // Keeps 0 < near < far, which the projection divides by: 0 and 0 become 0.0001 and 0.0011.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    const float a = Aspect();
    if (orthographic) return glm::orthoLH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f);
    return glm::perspectiveLH_NO(glm::radians(Mathf::Clamp(fieldOfView, 0.01f, 179.0f)), a, n, f);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    customProjection = m;
    hasCustomProjection = true;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = PixelRect();
    // Points outside the rectangle are not clamped and land outside 0..1.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 clip = ViewProjectionMatrix() * Vector4(world, 1);
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Measured along the view axis instead of read from clip depth, so it is in world units and
    // negative behind the camera.
    const float distance = glm::dot(world - transform().Position(), transform().Forward());
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, distance};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Matrix4x4 inv = glm::inverse(ViewProjectionMatrix());
    // The viewport centre (0.5, 0.5) becomes (0, 0). v.z plays no part; the ray starts on the near
    // plane.
    const Vector2 ndc(v.x * 2 - 1, v.y * 2 - 1);
    const Vector3 nearPoint = Unproject(inv, {ndc, -1});
    const Vector3 farPoint = Unproject(inv, {ndc, 1});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Ray ray = ViewportPointToRay(v);
    const Vector3 forward = transform().Forward();
    const Vector3 eye = transform().Position();
    // Along the ray to the plane v.z in front of the camera.
    const float along = glm::dot(ray.direction, forward);
    // A ray parallel to the plane never meets it, so the near-plane point is returned.
    if (std::fabs(along) < 1e-9f) return ray.origin;
    // v.z counts from the eye but the ray starts at the near plane: with near 0.3 and v.z 10, 9.7
    // remain. Dividing by along corrects for slanted rays.
    const float t = (v.z - glm::dot(ray.origin - eye, forward)) / along;
    return ray.origin + ray.direction * t;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

void Camera::Render() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->RenderCamera(*this);
}

Camera* Camera::main() {
    // A disabled override is passed over but kept, so it takes over again once enabled.
    if (Camera* c = mainOverride.Get(); c && c->IsActiveAndEnabled()) return c;
    for (Camera* c : Cameras())
        if (c->gameObject().Tag() == "MainCamera") return c;
    return nullptr;
}

void Camera::SetMain(Camera* camera) { mainOverride = camera; }

std::vector<Camera*> Camera::allCameras() {
    // Sorts a copy, because main() depends on the enabling order of the original.
    std::vector<Camera*> out = Cameras();
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->order < b->order;
    });
    return out;
}

}  // namespace engine
