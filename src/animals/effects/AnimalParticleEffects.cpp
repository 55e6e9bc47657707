/*
 * Turns a request at a world position into particles from one shared emitter per effect. Fire
 * starts a FireCO coroutine, which moves the emitter, waits for frame ends and emits. Where Place
 * comes before the wait, a second Fire during the wait moves the emitter for both requests; where
 * it comes after, each request is placed just before it emits. AnimalGlow and BoomEffect are
 * reached through hooks set while they are enabled.
 */
#include "src/animals/effects/AnimalParticleEffects.h"

#include <cmath>

#include "src/animals/AnimalEffects.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/ZoomViewCameraController.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/light_sound/AudioHub.h"
#include "src/world/NatureController.h"

namespace florimo {
using namespace engine;

Sequence AnimalGlow::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(1);
    EmitPart(1);
}

void AnimalGlow::OnEnable() {
    ParticleEffect::OnEnable();
    // The hook looks up the instance on each call instead of capturing this, so a call made when
    // there is none does nothing.
    AnimalEffects::Glow = [](const Vector3& p) {
        if (auto* e = Instance()) e->Fire(p);
    };
}

void AnimalGlow::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) AnimalEffects::Glow = {};
}

Sequence BigDirtEffect::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(2);
    PlayPart();
}

Sequence BoomEffect::FireCO(Vector3 p, float delay) {
    // A delay of zero or less skips the wait, so the boom sounds at once and the burst follows at
    // the next frame end.
    if (delay > 0) co_await WaitSeconds{delay};
    AudioHub::Play(&AudioHub::NewAnimalAppeardBoom, p);
    Place(p);
    co_await FrameEnds(1);
    PlayAll();
}

void BoomEffect::OnEnable() {
    ParticleEffect::OnEnable();
    EcosystemEffects::Boom = [](const Vector3& p, float delay) {
        if (auto* e = Instance()) e->Fire(p, delay);
    };
}

void BoomEffect::OnDisable() {
    ParticleEffect::OnDisable();
    if (!Instance()) EcosystemEffects::Boom = {};
}

Sequence HabitatBoom::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(2);
    PlayAll();
}

void SleepEffect::Start() {
    if (!natureController) natureController = NatureController::Instance();
}

bool SleepEffect::Visible(const Vector3& p) {
    if (!natureController) natureController = NatureController::Instance();
    if (!natureController || natureController->ViewMode != NatureViewMode::ZoomView) return false;
    if (!zoomCam) {
        const CameraController* cameras = CameraController::Instance();
        if (cameras && cameras->zoomviewCamera) zoomCam = &cameras->zoomviewCamera->transform();
    }
    const Transform* cam = zoomCam.Get();
    if (!cam) return false;
    const Vector3 toP = p - cam->Position();
    // The dot product tests for the half-space ahead, not the edges of the picture. With the
    // camera at the origin looking along +z, (5, 0, 1) passes (length about 5.1, dot 1), while (0,
    // 0, -6) fails with dot -6.
    return glm::length(toP) < MaxDistanceEffect && glm::dot(toP, cam->Forward()) > 0;
}

void SleepEffect::Fire(const Vector3& p) {
    if (Visible(p)) StartCoroutine(FireCO(p));
}

Sequence SleepEffect::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(2);
    EmitPart(1);
}

Sequence SnoreEffect::FireCO(Vector3 p, Vector3 direction) {
    // The heading is measured from +z towards +x: direction (1, 0, 0) gives 90 degrees and (0, 0,
    // 1) gives 0.
    const float rotY = std::atan2(direction.x, direction.z) * Mathf::Rad2Deg;
    co_await FrameEnds(2);
    Place(p);
    if (ParticleSystem* ps = part.Get()) ps->main.startRotation = rotY * Mathf::Deg2Rad;
    EmitPart(1);
}

void SnoreEffect::Stop() {
    if (ParticleSystem* ps = part.Get()) ps->Stop(false);
}

Sequence SnoreEndEffect::FireCO(float time, Vector3 p, float bubbleSize) {
    if (time > 0) co_await WaitSeconds{time};
    co_await FrameEnds(2);
    Place(p);
    // The start size is shared by all requests, so it is set after the waits, right before the
    // emission that uses it.
    if (ParticleSystem* ps = part.Get()) ps->main.startSize = bubbleSize;
    EmitPart(1);
}

Sequence SurpriseEffect::FireCO(Vector3 p) {
    Place(p);
    co_await FrameEnds(2);
    // The sound uses the emitter's position after the wait, so it stays with the burst even if a
    // later Fire has moved the emitter.
    AudioHub::Play(&AudioHub::AnimalSuprised, Position());
    EmitPart(1);
}

}  // namespace florimo
