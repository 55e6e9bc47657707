/*
 * Turns named animation events into sounds, water effects and breath calls on the animal's
 * behaviour. The handlers call Ensure first, so they also work when an event arrives before Start.
 * Footsteps are filtered by the behaviour's walk and run blends and change to the snow sound above
 * the mountain level. A swimming stroke can add ripples, foam and a paddling effect, the last at
 * the paw whose turn it is.
 */
#include "src/animals/AnimationSoundFx.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "src/animals/AnimalBehaviour.h"
#include "src/animals/AnimalEffects.h"
#include "src/animals/AnimalGameObject.h"
#include "src/animals/Movement.h"
#include "src/world/NatureController.h"

namespace florimo {
using engine::Vector3;

namespace {
constexpr float GaitShare = 0.8f;   // a footstep of one gait is silent while the other gait takes more
// These three are multiples of the animal's Radius: with Radius 2 the ripple starts 0.5 behind the
// body, the foam 2 ahead of it, and both get size 1.5.
constexpr float RippleBehind = 0.25f;
constexpr float FoamAhead = 1;
constexpr float SplashSize = 0.75f;
}  // namespace

void AnimationSoundFx::Start() { Ensure(); }

// Fills only references that are still null, so a behaviour set in the template is kept. The
// parents are searched for the animal only when the behaviour has none.
void AnimationSoundFx::Ensure() {
    if (!natureController) natureController = NatureController::Instance();
    if (!behaviour) behaviour = GetComponentInParent<AnimalBehaviour>();
    if (!animalGameObject && behaviour) animalGameObject = behaviour->animalGameObject;
    if (!animalGameObject) animalGameObject = GetComponentInParent<AnimalGameObject>();
}

void AnimationSoundFx::OnAnimationEvent(const engine::AnimationEvent& event) {
    const std::string& f = event.functionName;
    if (f == "HeavyFootStep") HeavyFootStep();
    else if (f == "LightFootStep") LightFootStep();
    else if (f == "WaterFootStep") WaterFootStep();
    else if (f == "BreathIn") BreathIn();
    else if (f == "BreathOut") BreathOut();
}

Vector3 AnimationSoundFx::Position() const { return transform().Position(); }

void AnimationSoundFx::Step(std::string_view sound) {
    const Vector3 at = Position();
    const bool snow = natureController && at.y > natureController->MountainLevel;
    AnimalEffects::Global(snow ? "FootStepSnow" : sound, at);
}

void AnimationSoundFx::HeavyFootStep() {
    Ensure();
    // Blended clips both send events: at walk 0.85 and run 0.15 this step is silent and the light
    // one sounds, while at 0.5 each both sound.
    if (behaviour && behaviour->runBlend > 0 && behaviour->walkBlend < GaitShare) Step("FootStepHeavy");
}

void AnimationSoundFx::LightFootStep() {
    Ensure();
    if (behaviour && behaviour->walkBlend > 0 && behaviour->runBlend < GaitShare) Step("FootStepLight");
}

void AnimationSoundFx::WaterFootStep() {
    Ensure();
    // Leaving here while diving also keeps currentPaw where it is.
    if (!behaviour || !(behaviour->swimingBlend > 0) || behaviour->IsDiving()) return;
    const Vector3 at = Position();
    AnimalEffects::Global("AnimalSwim", at);
    const AnimalGameObject* animal = animalGameObject;
    const Movement* m = behaviour->movement.Get();
    if (animal && animal->AnimateFx && natureController && m) {
        const float water = natureController->WaterLevel;
        const Vector3 body = animal->transform().Position();
        // Movement's depth is the height of the ground, not a distance. With water at 10, ground
        // at 6 and the body at 9, both tests pass (4 > 3 and 1 <= 1.5).
        if (water - m->depth > DeepWater && water - body.y <= NearSurface) {
            const float r = animal->Radius;
            const Vector3 f = m->forward;
            const float yaw = m->eulerAngles.y;
            const Vector3 surface(body.x, water, body.z);
            if (AnimalEffects::SwimRipple)
                AnimalEffects::SwimRipple(surface - f * (RippleBehind * r), SplashSize * r, yaw);
            if (AnimalEffects::SwimFoam) AnimalEffects::SwimFoam(surface + f * (FoamAhead * r), SplashSize * r, yaw);
        }
        const Bones* bones = animal->ActiveBones.Get();
        if (bones && !bones->Paws.empty() && !SwimPawOrder.empty()) {
            const auto paw = static_cast<size_t>(SwimPawOrder[static_cast<size_t>(currentPaw) % SwimPawOrder.size()]);
            if (paw < bones->Paws.size())
                if (const engine::Transform* p = bones->Paws[paw].Get(); p && AnimalEffects::Paddling)
                    AnimalEffects::Paddling(p->Position());
        }
    }
    // The turn advances even when no effect was fired, so it keeps step with the strokes of the
    // clip.
    if (!SwimPawOrder.empty()) currentPaw = (currentPaw + 1) % static_cast<int>(SwimPawOrder.size());
}

void AnimationSoundFx::BreathIn() {
    Ensure();
    if (behaviour) behaviour->OnBreathIn();
}

void AnimationSoundFx::BreathOut() {
    Ensure();
    if (behaviour) behaviour->OnBreathOut();
}

}  // namespace florimo
