/*
 * Puts the splash at water height and passes emission switches on to the particle systems that
 * Start collects. Awake must run before MarkAtPos, which uses the cached transform.
 */
#include "src/tools/WaterMarker.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "src/world/NatureController.h"

namespace florimo {
using namespace engine;

void WaterMarker::Awake() { trans = &transform(); }

void WaterMarker::Start() {
    parts.clear();
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) parts.emplace_back(ps);
}

void WaterMarker::MarkAtPos(const Vector3& pos) {
    const NatureController* world = NatureController::Instance();
    // Without a nature controller the caller's own height is kept.
    trans->SetPosition(Vector3(pos.x, world ? world->WaterLevel : pos.y, pos.z));
    turnOnFalg = true;
}

void WaterMarker::SetEmission(bool on) {
    for (const auto& ref : parts) SetMarkerEmission(ref.Get(), on, true);
}

}  // namespace florimo
