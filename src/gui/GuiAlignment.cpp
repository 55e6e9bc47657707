/*
 * Places interface elements on the screen at start-up and slides each GuiElement between a shown
 * and a hidden position. Awake measures the element, Start turns its alignment into a world
 * position and fixes the final bounds, and GuiElement's LateStart derives the two slide ends from
 * those. From then on Update writes the position each frame from a running animation time. Where
 * an inset depends on the screen's orientation, a coroutine polls for changes and shifts the
 * element.
 */
#include "src/gui/GuiAlignment.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "src/device/DeviceLockFilter.h"
#include "src/gui/GuiController.h"

namespace florimo {
using namespace engine;

Vector2 AlignmentFraction(GuiAlignmentPoint a) {
    switch (a) {
        case GuiAlignmentPoint::Center: return {0.5f, 0.5f};
        case GuiAlignmentPoint::TopLeft: return {0, 1};
        case GuiAlignmentPoint::TopCenter: return {0.5f, 1};
        case GuiAlignmentPoint::TopRight: return {1, 1};
        case GuiAlignmentPoint::LeftCenter: return {0, 0.5f};
        case GuiAlignmentPoint::RightCenter: return {1, 0.5f};
        case GuiAlignmentPoint::BottomLeft: return {0, 0};
        case GuiAlignmentPoint::BottomCenter: return {0.5f, 0};
        case GuiAlignmentPoint::BottomRight: return {1, 0};
        // Only the anchor step uses this value for Custom, where it adds nothing to AnchorOffset;
        // the placing step skips Custom.
        case GuiAlignmentPoint::Custom: return {0, 0};
    }
    return {0, 0};
}

namespace {

// The first box seeds, every later one grows it.
void GuiGrow(Bounds& into, bool& any, const Bounds& b) {
    if (!any) {
        into = b;
        any = true;
    } else {
        into.Encapsulate(b);
    }
}

// Without a collider it returns false and leaves out untouched, so ComputeBounds can try the
// renderers on the same box.
bool GuiColliderBounds(const GameObject& go, Bounds& out) {
    bool any = false;
    for (Collider* c : go.GetComponentsInChildren<Collider>(true)) GuiGrow(out, any, c->WorldBounds());
    return any;
}

bool GuiRendererBounds(const GameObject& go, Bounds& out) {
    bool any = false;
    for (Renderer* r : go.GetComponentsInChildren<Renderer>(true)) {
        // Particles spill far past the element; the first renderer still seeds the box.
        if (any && r->GetComponent<ParticleSystem>()) continue;
        GuiGrow(out, any, r->WorldBounds());
    }
    return any;
}

}  // namespace

// p counts in box sizes, not units: for a box 2 wide and 1 high, (1, 0, 0) lies 2 units right of
// originalPosition and (0, -1.5, 0) lies 1.5 below it.
Vector3 GuiAlignment::LocalToGlobalPosition(const Vector3& p) const {
    const Vector3 size = bounds.Size();
    return originalPosition + Vector3(p.x * size.x, p.y * size.y, p.z * size.z);
}

Bounds GuiAlignment::ComputeBounds() const {
    // Remains a point at the element's position if no box is found; otherwise the first box
    // replaces it, so the point itself does not stretch the result.
    Bounds b(transform().Position(), Vector3(0));
    if (BoundComputationPriority == CheckBoundPriority::COLLIDER) {
        if (!GuiColliderBounds(gameObject(), b)) (void)GuiRendererBounds(gameObject(), b);
    } else {
        if (!GuiRendererBounds(gameObject(), b)) (void)GuiColliderBounds(gameObject(), b);
    }
    return b;
}

Camera* GuiAlignment::PlacementCamera() const {
    if (const GuiController* gui = GuiController::Instance())
        if (Camera* c = gui->GuiCamera.Get()) return c;
    return BackupCamera.Get();
}

// With 10 layers, near 1 and far 12, layer 0 lies at depth 2 and layer 9 at 11.
float GuiAlignment::LayerDepth(float layer, float nearPlane, float farPlane) {
    // Layer 0 just beyond the near plane, layer 9 just before the far one: n + 1 gaps for n layers.
    return nearPlane + (layer + 1) * (farPlane - nearPlane) / (NUM_GUI_LAYERS + 1);
}

void GuiAlignment::Awake() {
    trans = &transform();
    bounds = ComputeBounds();
    applyInset = InsetOnIphoneX && ApplyInsetDeviceFilter && ApplyInsetDeviceFilter->passed;
    if (applyInset) {
        // Scaled in place, so this must run once per element. A screen twice InsetReferenceWidth
        // wide doubles the inset.
        Inset *= static_cast<float>(Screen::width) / InsetReferenceWidth;
        // A filter of -1 keeps the inset in every orientation and needs no watcher. Otherwise the
        // flag starts true, because ApplyAlignment puts the inset in whatever the orientation, and
        // the watcher takes it out if it does not apply.
        appliedInset = ApplyInsetOrientationFilter != -1;
    }
}

void GuiAlignment::Start() {
    ApplyAlignment();
    LateStart();
    // Sequences run from the first frame on; the inset is applied by then.
    if (applyInset && ApplyInsetOrientationFilter != -1) StartCoroutine(OrientationWatcher());
}

void GuiAlignment::ApplyAlignment() {
    Camera* cam = PlacementCamera();
    if (!cam) return;
    // Unless SkipZ is set, this z is a layer number. It is replaced below by a world depth, so a
    // second run would take that depth for a layer.
    const float z0 = trans->Position().z;
    if (Alignment != GuiAlignmentPoint::Custom) {
        const Vector2 a = AlignmentFraction(Alignment);
        Vector3 screen(a.x * VirtualScreenWidth * static_cast<float>(Screen::width), a.y * static_cast<float>(Screen::height),
                       cam->nearClipPlane);
        // Going through the screen and back lets the pixel inset be added to an element that keeps
        // its own place.
        if (skipAlignment) screen = cam->WorldToScreenPoint(trans->Position());
        const Vector3 plain = cam->ScreenToWorldPoint(screen);
        Vector3 w = applyInset ? cam->ScreenToWorldPoint(screen + Vector3(Inset, 0)) : plain;
        // The world step that takes the inset out again, measured before AlignmentOffset so that
        // it holds the inset alone. With plain x 10 and inset x 9.5 it is 0.5.
        appliedInsetOffset = plain - w;
        if (!skipAlignment) {
            const Vector3 size = bounds.Size();
            w += Vector3(AlignmentOffset.x * size.x, AlignmentOffset.y * size.y, 0);
        }
        trans->SetPosition(w);
    }
    if (Anchor != GuiAlignmentPoint::Custom) {
        bounds = ComputeBounds();
        const Vector2 a = AlignmentFraction(Alignment);
        const Vector3 size = bounds.Size();
        const Vector3 p = trans->Position();
        // Shifts the box so that its own point at the Alignment fraction lands where the pivot
        // was. For TopRight with a centred pivot, size (2, 1) and no AnchorOffset, the move is (1,
        // 0.5) - (2, 1) = (-1, -0.5), which brings the top right corner to p. The z is overwritten
        // below.
        trans->SetPosition(p + (p - bounds.Min()) -
                           Vector3((a.x + AnchorOffset.x) * size.x, (a.y + AnchorOffset.y) * size.y, 0));
    }
    Vector3 p = trans->Position();
    p.z = SkipZ ? z0 : cam->ScreenToWorldPoint({0, 0, LayerDepth(z0, cam->nearClipPlane, cam->farClipPlane)}).z;
    trans->SetPosition(p);
    bounds = ComputeBounds();
    originalPosition = p;
}

void GuiAlignment::OnInsetChange(const Vector3& offset) { trans->SetPosition(trans->Position() + offset); }

void GuiAlignment::WatchOrientation(int orientation) {
    if (orientation == 0 || orientation == screenOrientation) return;
    screenOrientation = orientation;
    // The filter holds one bit per orientation number: a filter of 8 applies the inset for
    // orientation 3 (1 << 3) and removes it for 1.
    const bool applies = (ApplyInsetOrientationFilter & (1 << orientation)) != 0;
    if (applies == appliedInset) return;
    appliedInset = applies;
    OnInsetChange(applies ? -appliedInsetOffset : appliedInsetOffset);
}

Sequence GuiAlignment::OrientationWatcher() {
    for (;;) {
        WatchOrientation(static_cast<int>(Screen::orientation));
        co_await NextFrame{};
    }
}

// --- GuiElement ---

void GuiElement::LateStart() {
    showWorldPosition = LocalToGlobalPosition(ShowPosition);
    hideWorldPosition = LocalToGlobalPosition(HidePosition);
}

// The slide ends must move as well, or the next Slide would put the element back.
void GuiElement::OnInsetChange(const Vector3& offset) {
    showWorldPosition += offset;
    hideWorldPosition += offset;
    trans->SetPosition(trans->Position() + offset);
}

void GuiElement::Show() {
    direction = showingDirection;
    animationSpeed = 1;
}

// Hiding takes two thirds of the showing time. animationTime is kept, so a turn midway goes on
// from the place reached.
void GuiElement::Hide() {
    direction = hidingDirection;
    animationSpeed = 1.5f;
}

void GuiElement::Update() {
    if (!started) {
        started = true;
        LatestStart();
    }
    Slide();
}

void GuiElement::Slide() {
    animationTime = std::clamp(animationTime + Time::deltaTime * static_cast<float>(direction) * animationSpeed, 0.0f,
                               AnimationDuration);
    // Avoids dividing by zero; with no duration the element stands at its show position.
    const float f = AnimationDuration > 0 ? animationTime / AnimationDuration : 1.0f;
    // Squaring makes a show start slowly, a quarter of the way at half time; a hide runs the same
    // curve backwards and starts fast.
    const float k = std::clamp(f * f, 0.0f, 1.0f);
    trans->SetPosition(hideWorldPosition + (showWorldPosition - hideWorldPosition) * k);
}

}  // namespace florimo
