/*
 * Creates the trail objects and flies each along its arc. MakeTrails instantiates them and passes
 * the end points to Init, which fixes the control points; Update then moves the object until its
 * curve completes. The spawner component publishes MakeTrails through the EcosystemEffects::Trail
 * hook while it is enabled.
 */
#include "src/animals/AnimalTrail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/fx/TrailRenderer.h"
#include "src/animals/AnimalEffects.h"
#include "src/ecosystem/AnimalController.h"
#include "src/ecosystem/EcosystemEffects.h"

namespace florimo {
using engine::Vector3;
namespace Quat = engine::Quat;
namespace Vec = engine::Vec;

void AnimalTrail::MakeTrails(engine::Scene& scene, const engine::Prefab& trailPrefab, const Vector3& from,
                             const Vector3& to, float duration) {
    if (!trailPrefab.Valid()) return;
    for (int side = 0; side < 3; ++side) {
        engine::GameObject& go = scene.Instantiate(trailPrefab, from);
        AnimalTrail* trail = go.GetComponent<AnimalTrail>();
        if (!trail) trail = &go.AddComponent<AnimalTrail>();
        trail->Init(from, to, duration, side);
    }
    AnimalEffects::Global("NewAnimalAppeardSwish", from);
}

Vector3 AnimalTrail::MidPoint(const Vector3& from, const Vector3& to, int side) {
    if (side == 0) return to + Vec::Up * ArcHeight;
    const Vector3 along = to - from;
    // With from equal to to there is no direction to look along, so forward stands in.
    const engine::Quaternion frame = Quat::LookRotation(glm::length(along) > 0 ? along : Vec::Forward);
    const float roll = side == 1 ? SideRoll : -SideRoll;
    const engine::Quaternion rolled = frame * Quat::AngleAxis(roll, Vec::Forward);
    // Rolling about the travel direction tilts the arc sideways: on a level path the 40 units
    // become about 28 up and 28 to the side.
    return to + rolled * Vec::Up * ArcHeight;
}

void AnimalTrail::StartOnce() {
    if (started) return;
    started = true;
    trans = &transform();
    trailRenderer = GetComponent<engine::TrailRenderer>();
}

void AnimalTrail::Init(const Vector3& f, const Vector3& t, float d, int side) {
    // Init can run before Start, and trans is needed below.
    StartOnce();
    from = f;
    to = t;
    mid = MidPoint(f, t, side);
    trans->SetPosition(from);
    if (trailRenderer) trailRenderer->Clear();
    timer = 0;
    // Update divides by this, so zero or less becomes 1 s.
    duration = d > 0 ? d : 1;
}

void AnimalTrail::Update() {
    timer += engine::Time::deltaTime;
    const float a = curve.Evaluate(timer / duration);
    const float t = engine::Mathf::Clamp01(a);
    // Nested lerps evaluate the Bezier: at t = 0.5 the position is a quarter from, half mid and a
    // quarter to.
    trans->SetPosition(Vec::Lerp(Vec::Lerp(from, mid, t), Vec::Lerp(mid, to, t), t));
    // The curve must reach 1, or the object stays alive.
    if (a >= 1) engine::Destroy(&gameObject());
}

void AnimalTrailSpawner::OnEnable() {
    engine::Scene* scene = &gameObject().scene();
    EcosystemEffects::Trail = [scene](const Vector3& from, const Vector3& to, float duration) {
        if (const AnimalController* controller = AnimalController::Instance())
            AnimalTrail::MakeTrails(*scene, controller->TrailPrefab, from, to, duration);
    };
}

void AnimalTrailSpawner::OnDisable() { EcosystemEffects::Trail = {}; }

}  // namespace florimo
