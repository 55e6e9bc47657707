/*
 * Turns three moments of the bird's animation into AudioHub sounds; the pick also emits a particle
 * when an effect is set.
 */
#include "src/light_sound/LogoBirdSoundController.h"

#include "engine/fx/ParticleSystem.h"
#include "src/light_sound/AudioHub.h"

namespace florimo {

void LogoBirdSoundController::OnPick() {
    if (PickEffect) PickEffect->Emit(1);
    AudioHub::Play(&AudioHub::LogoBirdPick);
}

void LogoBirdSoundController::OnFlyOff() { AudioHub::Play(&AudioHub::LogoBirdFlyOff); }
void LogoBirdSoundController::OnFlyIn() { AudioHub::Play(&AudioHub::LogoBirdFlyIn); }

}  // namespace florimo
