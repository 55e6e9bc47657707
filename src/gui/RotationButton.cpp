/*
 * Moves the tab by setting targetPos and letting Update close in on it. Measure derives the stops
 * from the aligned place and the tab's width, so it must run after alignment; LateStart and Show
 * both call it. During a drag, Update recomputes the target from dragP.
 */
#include "src/gui/RotationButton.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/foundation/Ease.h"

namespace florimo {
using namespace engine;

void RotationButton::Measure() {
    flipX = FlipX ? 1 : -1;
    const float w = ComputeBounds().Size().x;
    const float f = static_cast<float>(flipX);
    // With FlipX, width 2 and original x -5: hidden -7, peek -6.76, drag from -6.3 to -5.5.
    hiddenPos = originalPosition - Vector3(w * f, 0, 0);
    showPos = hiddenPos + Vector3(0.12f * w * f, 0, 0);
    dragMin = hiddenPos.x + 0.35f * w * f;
    dragMax = dragMin + 0.4f * w * f;
    dragC = dragMax - dragMin;
}

void RotationButton::Awake() {
    layerZ = transform().Position().z;
    GuiAlignment::Awake();
}

void RotationButton::LateStart() {
    if (started) return;
    started = true;
    Measure();
    trans->SetPosition(hiddenPos);
    targetPos = hiddenPos;
}

void RotationButton::Update() {
    if (!started) return;
    if (dragging) targetPos.x = Ease::SineEaseOut(dragP, dragMin, dragC, 1);
    trans->SetPosition(Vec::Lerp(trans->Position(), targetPos, Mathf::Clamp01(10 * Time::deltaTime)));
}

void RotationButton::Show() {
    if (started) {
        // Placed again (the screen may have changed), from where it is now.
        const Vector3 at = trans->Position();
        trans->SetPosition({originalPosition.x, originalPosition.y, layerZ});
        ApplyAlignment();
        Measure();
        trans->SetPosition(at);
    }
    targetPos = showPos;
}

void RotationButton::Hide() {
    dragging = false;
    targetPos = hiddenPos;
}

void RotationButton::StartDrag(float p) {
    dragging = true;
    UpdateDrag(p);
}

// Mirrored at the right edge, so pulling inwards raises dragP on both sides: there p = 0.8 gives
// 0.2.
void RotationButton::UpdateDrag(float p) { dragP = FlipX ? p : 1 - p; }

void RotationButton::EndDrag() {
    dragging = false;
    dragP = 0;
    targetPos = showPos;
}

}  // namespace florimo
