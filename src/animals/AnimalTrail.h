#pragma once
// One of the three arcs that fly from where something grew to a newly spawned animal: a trail object
// that follows a quadratic Bezier curve over `duration` seconds, shaped by `curve`, and destroys itself
// at the end. MakeTrails makes the three (sides 0, 1, 2: straight up, and rolled 45 degrees either way).
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Prefab;
class Scene;
class TrailRenderer;
}  // namespace engine

namespace florimo {

class AnimalTrail : public engine::Component {
public:
    static constexpr float ArcHeight = 40;
    static constexpr float SideRoll = 45;

    // --- Template value ---
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    // --- State ---
    engine::Transform* trans = nullptr;
    engine::TrailRenderer* trailRenderer = nullptr;
    bool started = false;
    engine::Vector3 from{0}, mid{0}, to{0};
    float timer = 0;
    float duration = 1;

    // Three trails from the template (the animal controller's TrailPrefab) and the swish at `from`.
    static void MakeTrails(engine::Scene& scene, const engine::Prefab& trailPrefab, const engine::Vector3& from,
                           const engine::Vector3& to, float duration);
    void Init(const engine::Vector3& from, const engine::Vector3& to, float duration, int side);
    // The arc's middle control point for a side.
    [[nodiscard]] static engine::Vector3 MidPoint(const engine::Vector3& from, const engine::Vector3& to, int side);

    void Start() override { StartOnce(); }
    void Update() override;

private:
    void StartOnce();
};

// Fires the spawn trails of the habitat areas (EcosystemEffects::Trail) while it is enabled, from the
// animal controller's TrailPrefab.
class AnimalTrailSpawner : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace florimo
