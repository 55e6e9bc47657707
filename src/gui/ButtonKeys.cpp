/*
 * Turns key presses into made-up fingers and passes them to the on-screen buttons. Each frame,
 * Update first moves on the fingers it already holds and only then starts new ones, so a finger
 * spends one frame as Press before it turns to Hold or Release. The held list ties key, button and
 * finger together from press to lift.
 */
#include "src/gui/ButtonKeys.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "src/gui/Button.h"
#include "src/input/STColliderButton.h"

namespace florimo {
using namespace engine;

namespace {
// Finger ids of the keys' fingers, apart from any the platform gives.
constexpr int kKeyFingerBase = 1 << 20;

Button* FindIn(Transform& t, const std::string& name) {
    // A hidden or disabled match does not end the search: its children and then its siblings are
    // still tried, so a usable namesake elsewhere is found.
    if (t.gameObject().Name() == name && t.gameObject().ActiveInHierarchy())
        if (Button* b = t.gameObject().GetComponent<Button>(); b && b->IsEnabled()) return b;
    for (Transform* child : t.Children())
        if (Button* b = FindIn(*child, name)) return b;
    return nullptr;
}
}  // namespace

Button* ButtonKeys::FindButton(const std::string& name) const {
    for (GameObject* root : gameObject().scene().RootObjects())
        if (Button* b = FindIn(root->transform(), name)) return b;
    return nullptr;
}

void ButtonKeys::Update() {
    // Fingers already down: held on, or lifted with their key.
    for (auto it = held.begin(); it != held.end();) {
        Button* b = it->button.Get();
        if (Input::GetKeyUp(it->key) || !b) {
            it->finger->State = STTouchState::Release;
            if (b) b->CaptureTouch(it->finger);
            it = held.erase(it);
            continue;
        }
        it->finger->State = STTouchState::Hold;
        ++it->finger->FramesDown;
        b->CaptureTouch(it->finger);
        ++it;
    }
    // Comes after the loop above, so a finger already down is still held and lifted while the gate
    // is up.
    if (GateShown()) return;  // keys press buttons, and those rest while the parental gate is up
    for (const Binding& binding : Bindings) {
        if (!Input::GetKeyDown(binding.key)) continue;
        // When two bindings share a key, the first whose button can take a finger wins; the later
        // one finds the key held and is skipped.
        if (std::any_of(held.begin(), held.end(), [&](const Held& h) { return h.key == binding.key; })) continue;
        Button* b = FindButton(binding.button);
        STColliderButton* cb = b ? b->TouchButton.Get() : nullptr;
        const Camera* cam = cb ? cb->MainCamera.Get() : nullptr;
        const Collider* coll = cb ? cb->Collider() : nullptr;
        if (!cam || !coll) continue;
        const Vector3 s = cam->WorldToScreenPoint(coll->WorldBounds().center);
        auto finger = std::make_shared<STTouch>();
        finger->Index = kKeyFingerBase + static_cast<int>(binding.key);
        finger->Position = finger->StartPosition = {s.x, s.y};
        finger->State = STTouchState::Press;
        b->CaptureTouch(finger);
        held.push_back({binding.key, b, std::move(finger)});
    }
}

}  // namespace florimo
