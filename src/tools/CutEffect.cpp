/*
 * Moves and turns an emitter to a cut, plays the cutting sound there and emits particles.
 */
#include "src/tools/CutEffect.h"

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "src/light_sound/AudioHub.h"

namespace florimo {

void CutEffect::Start() {
    if (!Holder) Holder = &transform();
    part = Holder->gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
}

void CutEffect::Fire(const engine::Vector3& position, const engine::Vector3& direction) {
    // Covers a call before Start; the sound still plays if no particle system is found.
    if (!part) Start();
    Holder->SetPosition(position);
    Holder->SetRotation(engine::Quat::FromToRotation(engine::Vec::Up, direction));
    AudioHub::Play(&AudioHub::CutTree, Holder->Position());
    if (part) part->Emit(10);
}

}  // namespace florimo
