/*
 * Switches emission through one null-tolerant helper; live particles are not cleared when it goes
 * off.
 */
#include "src/tools/ParticleMarker.h"

#include "engine/fx/ParticleSystem.h"

namespace florimo {

void SetMarkerEmission(engine::ParticleSystem* ps, bool on, bool play) {
    if (!ps) return;
    ps->emission.enabled = on;
    if (on && play && !ps->IsPlaying()) ps->Play(false);
}

}  // namespace florimo
