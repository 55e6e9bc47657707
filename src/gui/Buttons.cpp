/*
 * Gives the special buttons their own showing, hiding and icon movement on top of Button. Shows
 * and fades that take time run as coroutines, and a request that starts one first stops its
 * predecessor, so two do not work against each other. Icon movement is worked out afresh in each
 * ButtonUpdate from the current tool or press, with nothing queued, so it can turn round midway.
 * The Start overrides run Button::Start before their own set-up.
 */
#include "src/gui/Buttons.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/cameras/CameraController.h"
#include "src/foundation/Ease.h"
#include "src/gui/GuiAlignment.h"
#include "src/gui/GuiController.h"
#include "src/gui/MagnifyingGlass.h"
#include "src/gui/ToolBar.h"
#include "src/input/STColliderButton.h"
#include "src/input/SimplyTouch.h"
#include "src/light_sound/Ambience.h"
#include "src/light_sound/AudioHub.h"
#include "src/tools/ToolController.h"
#include "src/tools/TreeTool.h"

namespace florimo {
using namespace engine;

namespace {
void SetViewRenderers(Button& b, bool on) {
    if (ButtonView* v = b.view.Get())
        for (Renderer* r : v->gameObject().GetComponentsInChildren<Renderer>(true)) r->SetEnabled(on);
}
}  // namespace

// --- HomeButton ---

void HomeButton::Show() {
    // Asking again restarts the 0.4 s wait instead of leaving two shows to run.
    StopCoroutine(showing);
    showing = StartCoroutine(ShowCO());
}

Sequence HomeButton::ShowCO() {
    co_await WaitSeconds{0.4f};
    if (GuiElement* e = guiElem.Get()) e->Show();
    co_await EndOfFrame{};
    SetViewRenderers(*this, true);
}

void HomeButton::Hide() {
    // A show still waiting would bring the button back after this hide.
    StopCoroutine(showing);
    showing = {};
    if (GuiElement* e = guiElem.Get()) e->Hide();
    Disable();
}

// --- BackButton ---

void BackButton::Start() {
    Button::Start();
    // This subscription stands from Start on, while the back-key one is held only between Show and
    // Hide; both end in OnBack.
    if (STColliderButton* b = TouchButton.Get())
        release = b->OnSTColliderButtonRelease.Subscribe(*this, [this](STColliderButton&, const std::shared_ptr<STTouch>&) { OnBack(); });
}

void BackButton::Show() {
    back = OnDoBack.Subscribe(*this, [this] { OnBack(); });
    if (GuiElement* e = guiElem.Get()) e->Show();
    Enable();
}

void BackButton::Hide() {
    back.Reset();
    if (GuiElement* e = guiElem.Get()) e->Hide();
    Disable();
}

void BackButton::OnBack() {
    const SimplyTouch* st = SimplyTouch::Instance();
    if (!st || !st->IsRunning()) return;
    if (CameraController* cc = CameraController::Instance()) cc->SwtichToOverView();
    if (Ambience* a = Ambience::Instance()) a->ViewChanged(true);
    AudioHub::Play(&AudioHub::ZoomBack);
}

// --- FadeButton ---

void FadeButton::Start() {
    Button::Start();
    if (Renderer* r = GetComponentInChildren<Renderer>(true)) mat = r->GetMaterial();
    alpha = 0;
    Write();
}

void FadeButton::Write() {
    SetInterfaceAlpha(mat, alpha);
}

void FadeButton::Show() {
    if (!Enabled()) return;
    Enable();
    StopAllCoroutines();
    StartCoroutine(Fade(2.8f, 0, 1, true));
}

void FadeButton::Hide() {
    Showing = false;
    if (!Enabled()) return;
    Disable();
    StopAllCoroutines();
    // Starts from the alpha reached so far, so a hide in the middle of a fade-in does not jump.
    StartCoroutine(Fade(0, alpha, 0, false));
}

Sequence FadeButton::Fade(float delay, float from, float to, bool easeIn) {
    constexpr float duration = 0.42f;
    if (delay > 0) co_await WaitSeconds{delay};
    alpha = from;
    Write();
    float t = 0;
    // At 60 frames a second t passes 0.42 on the 26th step (26 / 60 = 0.433). That step writes the
    // end value itself, so the easing is not asked for a time past its duration.
    while (t < duration) {
        co_await EndOfFrame{};
        t += Time::deltaTime;
        alpha = t >= duration ? to : (easeIn ? Ease::CircEaseIn(t, from, to - from, duration) : Ease::CircEaseOut(t, from, to - from, duration));
        Write();
    }
    // The end values are passed as literal 0 or 1, so the exact comparison holds. Showing turns
    // true about 3.2 s after Show (2.8 + 0.42), and stays false if Hide stops the fade first.
    if (to == 1) Showing = true;
}

// --- TreeToolButton ---

void TreeToolButton::Start() {
    Button::Start();
    if (!currentIcon) currentIcon = spruceIcon;
    if (!toolController) toolController = ToolController::Instance();
}

// Swaps icons by scale: the shown one shrinks until it is nearly gone, then the wanted one takes
// over at that tiny scale and grows in the following frames.
void TreeToolButton::ButtonUpdate() {
    BaseStep();
    ToolController* tc = toolController ? toolController.Get() : ToolController::Instance();
    const auto* tree = tc ? dynamic_cast<const TreeTool*>(tc->CurrentTool()) : nullptr;
    if (!tree) return;
    GameObject* wanted = nullptr;
    switch (tree->SelectedBrush()) {
        case TreeCategory::Pine: wanted = pineIcon.Get(); break;
        case TreeCategory::Birch: wanted = birchIcon.Get(); break;
        case TreeCategory::Spruce: wanted = spruceIcon.Get(); break;
        case TreeCategory::Alder: wanted = aspenIcon.Get(); break;
        case TreeCategory::Oak: wanted = oakIcon.Get(); break;
        case TreeCategory::None: break;
    }
    GameObject* shown = currentIcon.Get();
    if (!shown) return;
    Transform& t = shown->transform();
    const float s = t.LocalScale().x;
    // No wanted icon, as for TreeCategory::None, counts as no change, and the icon grows back to
    // 1. So does an icon whose brush is chosen again while it is shrinking.
    if (wanted == shown || !wanted) {
        // At 60 frames a second this closes 50 / 60, about 0.83, of the gap to 1 each frame. The
        // clamp prevents an overshoot in frames longer than 0.02 s.
        t.SetLocalScale(Vector3(s + (1 - s) * std::clamp(50 * Time::deltaTime, 0.0f, 1.0f)));
        return;
    }
    // Loses 25 / 60, about 0.42, of its scale a frame at 60 frames a second: 1, 0.58, 0.34 and so
    // on, below 0.01 on the ninth frame. A frame of 0.04 s or more takes it to 0 at once.
    const float next = s + (0 - s) * std::clamp(25 * Time::deltaTime, 0.0f, 1.0f);
    t.SetLocalScale(Vector3(next));
    if (next < 0.01f) {
        shown->SetActive(false);
        wanted->SetActive(true);
        wanted->transform().SetLocalScale(Vector3(next));
        currentIcon = wanted;
    }
}

// --- ZoomToolButton ---

void ZoomToolButton::Start() {
    Button::Start();
    // The pose found here becomes the rest pose, so the icon must be at rest when Start runs.
    if (Transform* t = SelectedTarget.Get()) {
        originalToolPosition = t->LocalPosition();
        originalToolRotation = t->LocalRotation();
    }
    pressedToolPosition = originalToolPosition + Vector3(0.11f, 0.18f, 0);
    if (const GuiController* gui = GuiController::Instance()) magnifier = gui->magnifyingGlass;
    if (MagnifyingGlass* m = magnifier.Get()) m->ZoomToolButton = this;
}

void ZoomToolButton::ButtonUpdate() {
    Transform* t = SelectedTarget.Get();
    if (!t) return;
    // Being selected with the icon hidden also counts as lifted. The lerp thus stays at 1 after
    // HideIcon, and when ShowIcon brings the icon back it starts raised and sinks into place.
    const bool lifted = Pressed() || (Selected && !t->gameObject().ActiveSelf());
    // The full travel takes 1 / 5 = 0.2 s.
    const float step = 5 * Time::deltaTime;
    pressedLerp = std::clamp(pressedLerp + (lifted ? step : -step), 0.0f, 1.0f);
    t->SetLocalRotation(Quat::Slerp(originalToolRotation, pressedRotation, pressedLerp));
    t->SetLocalPosition(originalToolPosition + (pressedToolPosition - originalToolPosition) * pressedLerp);
}

void ZoomToolButton::ShowIcon() {
    if (Transform* t = SelectedTarget.Get()) t->gameObject().SetActive(true);
}

void ZoomToolButton::HideIcon() {
    if (Transform* t = SelectedTarget.Get()) t->gameObject().SetActive(false);
}

}  // namespace florimo
