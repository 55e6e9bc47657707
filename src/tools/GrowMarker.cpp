/*
 * Moves the sparkle object to each marked point and switches its particle systems on and off,
 * adding a puff when a new marking starts.
 */
#include "src/tools/GrowMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"

namespace florimo {

void GrowMarker::Start() {
    trans = &transform();
    parts.clear();
    for (auto* p : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) parts.emplace_back(p);
}

void GrowMarker::MarkAtPos(const engine::Vector3& position) {
    transform().SetPosition(position);
    // Emitting() reads false from here until LateUpdate consumes the mark.
    turnOffFalg = false;
    turnOnFalg = true;
}

void GrowMarker::SetEmission(bool on) {
    // Compared before lastMarked is renewed: marks 0.3 s apart count as one marking, 0.6 s apart
    // start a new puff.
    const bool starting = on && engine::Time::time - lastMarked > 0.5f;
    if (on) lastMarked = engine::Time::time;
    for (auto& p : parts) SetMarkerEmission(p.Get(), on, false);
    if (starting && MarkBurst > 0 && !parts.empty() && parts.front()) {
        engine::ParticleEmitParams puff;
        puff.startSize = MarkBurstSize;
        puff.startLifetime = MarkBurstLifetime;
        parts.front()->Emit(puff, MarkBurst);
    }
}

}  // namespace florimo
