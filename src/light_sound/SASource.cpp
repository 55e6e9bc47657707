/*
 * Creates its audio source on first use and, while a loop plays, derives the volume from the times
 * of its start and last request.
 */
#include "src/light_sound/SASource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "src/light_sound/SimplyAudio.h"

namespace florimo {
using namespace engine;

AudioSource& SASource::GetSource() {
    if (!Source) {
        Source = &gameObject().AddComponent<AudioSource>();
        Trans = &transform();
    }
    return *Source;
}

void SASource::Start() {
    (void)GetSource();
    started = true;
}

void SASource::Update() {
    if (!PlayingLoop || !CurrentLoop) return;
    const float now = Time::time;
    const float sinceRequest = now - LastLoopTime;
    // The floor keeps the division below from dividing by zero.
    const float fallOff = std::max(CurrentLoop->LoopFallOff, 1e-4f);
    if (sinceRequest > fallOff) {
        EndLoop();
        return;
    }
    const float fallIn = CurrentLoop->LoopFallIn;
    const float in = fallIn > 0 ? Mathf::Clamp01((now - FirstLoopTime) / fallIn) : 1.0f;
    // Halfway through the fade-in and a quarter into the fall-off: 0.75 * 0.5 = 0.375 of the base
    // volume.
    GetSource().volume = (1 - sinceRequest / fallOff) * in * LoopBaseVolume;
}

void SASource::EndLoop() {
    GetSource().Stop();
    PlayingLoop = false;
    CurrentLoop.reset();
    // Comes last, so a source is no longer marked as playing once it is free.
    if (service) service->ReturnLoopSource(*this);
}

}  // namespace florimo
