/*
 * Turns the day position into a point on a circle around the holder, then shows or hides the moon
 * by its height.
 */
#include "src/light_sound/Moon.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "src/light_sound/LightController.h"

namespace florimo {
using namespace engine;

void Moon::Start() {
    trans = &transform();
    lc = LightController::Instance();
    rend = GetComponent<Renderer>();
    mid = -115;
}

void Moon::UpdateHolder(const Vector3& p) {
    if (!trans) Start();
    GameObject* holder = Holder.Get();
    if (!holder) return;
    holder->transform().SetPosition(p);

    const float normalized = lc ? lc->NormalizedDayTime : 0;
    const float midnight = lc ? lc->MidNightTimeNormalized : 0;
    const float angle = (normalized - midnight) * 2 * Mathf::PI;
    // With mid at -115 the height runs from -65 at angle 0 to -125 half a day later. It falls
    // below mid, and the moon is hidden, beyond about 132 degrees either way.
    const float h = 30 * std::cos(angle) + mid + 20;
    trans->SetLocalPosition({225 * std::sin(angle), h, 225 * std::cos(angle)});

    if (rend) {
        if (h < mid) {
            rend->SetEnabled(false);
        } else {
            rend->SetEnabled(true);
            if (Material* material = rend->GetMaterial()) material->SetFloat("_YLimit", p.y + mid + 10);
        }
    }
    trans->SetLocalRotation(trans->LocalRotation() * Quat::AngleAxis(RotSpeed, Vec::Up));
}

}  // namespace florimo
