#include "src/tools/GrowMarker.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"

namespace florimo {

void GrowMarker::Start() {
    trans = &transform();
    parts.clear();
    for (auto* p : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) parts.emplace_back(p);
}

void GrowMarker::MarkAtPos(const engine::Vector3& position) {
    transform().SetPosition(position);
    turnOffFalg = false;
    turnOnFalg = true;
}

void GrowMarker::SetEmission(bool on) {
    for (auto& p : parts) SetMarkerEmission(p.Get(), on, false);
}

}  // namespace florimo
