/*
 * Runs a particle effect on the CPU and turns its live particles into one quad mesh per frame.
 * LateUpdate drives it: Simulate cuts the frame into short steps, and each Step bakes the lifetime
 * tables, moves the existing particles and then emits new ones. Rate, distance, burst and manual
 * emission all end in Spawn, which fills the next slot of a set of parallel arrays. Live particles
 * occupy the first particleCount slots, so the arrays must grow, move and shrink together. The
 * state and emissionDone together tell an emitting system from one that is only letting its last
 * particles die.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/FxResources.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kMaxStep = 1.0f / 30.0f;
// Upper bound on maxParticles: 1,048,576 particles need 6,291,456 indices, which still fits the
// int arithmetic in BuildMesh.
constexpr int kHardParticleCap = 1 << 20;

// Corners of a quad in the order of its two triangles (0, 1, 2) and (0, 2, 3), clockwise from the front.
constexpr Vector2 kCorners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
// Must stay in the same order as kCorners, since both are indexed by the vertex number within a
// quad.
constexpr Vector2 kCornerUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// Float bits of a non-negative number sort like the number.
uint32_t SortableBits(float f) {
    uint32_t u;
    // Copying the bytes reads the float's bits without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

// The state must not be zero: shifts and xors would keep it zero, and each result would then be 0.
uint32_t ParticleSystem::Rng::Next() {
    // xorshift64*: small, fast and good enough for visual noise.
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return static_cast<uint32_t>((s * 0x2545F4914F6CDD1Dull) >> 32);
}

float ParticleSystem::Rng::Value() {
    // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 /
    // 16777216, so 1 is never returned, and callers that scale by a count rely on that.
    return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

// --- Lifecycle ---

void ParticleSystem::SetRandomSeed(uint32_t seed) {
    // Multiplying spreads neighbouring seeds over the 64 bits. Only the random stream is reset;
    // live particles keep the values they have already drawn.
    rng.s = 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(seed) * 0xBF58476D1CE4E5B9ull + 1);
}

void ParticleSystem::Awake() {
    // Replaces whatever seed was set before Awake, so a repeatable effect has to call
    // SetRandomSeed after it.
    SetRandomSeed(static_cast<uint32_t>(Random::Range(0, 0x7fffffff)));
    emitterMatrix = previousEmitterMatrix = transform().LocalToWorldMatrix();
}

void ParticleSystem::Start() {
    // The Stopped test leaves alone a system that game code has already started or paused.
    if (main.playOnAwake && state == State::Stopped) PlaySelf();
}

void ParticleSystem::LateUpdate() {
    const float dt = main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    Simulate(dt);
    // Tested after Simulate, so a hidden system still ages its particles and keeps its timing.
    if (!renderer.enabled || particleCount == 0) return;
    const Camera* cam = Camera::main();
    // Without a main camera, a point 10 units down the world z axis from the emitter stands in as
    // the eye, so sorting still has a reference.
    const Vector3 eye = cam ? cam->transform().Position() : transform().Position() - Vector3(0, 0, 10);
    BuildMesh(eye);
    // May be null when there is no shader; the frame's draw is then skipped while the simulation
    // carries on.
    auto material = GetRenderMaterial();
    // The shadow pass knows nothing of camera-facing quads: particles neither cast nor receive shadows.
    if (material)
        Graphics::DrawMesh(mesh, SimToWorld(), material, gameObject().Layer(), nullptr, nullptr, 0, false,
                           false);
}

// --- Control ---

void ParticleSystem::ForSelfAndChildren(bool withChildren, void (ParticleSystem::*fn)()) {
    (this->*fn)();
    if (!withChildren) return;
    // The function passed in is one of the Self variants, which do not visit children, so no
    // nested system is handled twice. The comparison with this prevents the same for the system
    // itself.
    for (ParticleSystem* child : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        if (child != this) (child->*fn)();
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, &ParticleSystem::PlaySelf);
}
void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, &ParticleSystem::PauseSelf);
}
void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, &ParticleSystem::ClearSelf);
}
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, behavior == ParticleSystemStopBehavior::StopEmitting
                                         ? &ParticleSystem::StopSelf
                                         : &ParticleSystem::StopAndClearSelf);
}

// Resuming from pause keeps the clock, the accumulators and emissionDone. A system still emitting
// is left alone; one that is stopped or only finishing its particles restarts, and those particles
// live on because Restart does not clear them.
void ParticleSystem::PlaySelf() {
    if (state == State::Paused) {
        state = State::Playing;
        return;
    }
    if (state == State::Playing && !emissionDone) return;
    Restart();
}

void ParticleSystem::Restart() {
    state = State::Playing;
    emissionDone = false;
    // The delay is stored as negative time: a delay of 2 s starts the clock at -2, and
    // EmitOverTime emits nothing until it passes 0.
    systemTime = -std::max(0.0f, main.startDelay.Evaluate(0, rng.Value()));
    rateAccumulator = 0;
    distanceAccumulator = 0;
    burstStates.assign(emission.bursts.size(), {});
    // Forgets the old pose, so a move made while the system was stopped is not counted as distance
    // travelled.
    hasPreviousPose = false;
}

void ParticleSystem::StopSelf() {
    if (state == State::Stopped) return;
    emissionDone = true;
    // A paused system has to run again, or its remaining particles would stay frozen and it would
    // never reach Stopped.
    if (state == State::Paused) state = State::Playing;
    if (particleCount == 0) state = State::Stopped;
}

void ParticleSystem::StopAndClearSelf() {
    ClearSelf();
    state = State::Stopped;
    emissionDone = true;
}

void ParticleSystem::PauseSelf() {
    if (state == State::Playing) state = State::Paused;
}

void ParticleSystem::ClearSelf() {
    particleCount = 0;
    // With emission over and no particles left there is nothing to wait for. A system that is
    // still emitting keeps playing, and a paused one stays paused.
    if (state == State::Playing && emissionDone) state = State::Stopped;
}

void ParticleSystem::Emit(int count) {
    Emit(ParticleEmitParams{}, count);
}

void ParticleSystem::Emit(const ParticleEmitParams& params, int count) {
    if (count <= 0) return;
    // The emitter may have moved since the last simulation, so its pose is read again here. Age 0
    // and move fraction 1 then place the new particles at this current pose.
    emitterMatrix = transform().LocalToWorldMatrix();
    if (!hasPreviousPose) previousEmitterMatrix = emitterMatrix;
    for (int i = 0; i < count; ++i) Spawn(&params, 0, 1);
    // Simulate ignores a stopped, empty system, so it is set to playing with emission already
    // done: the particles move and die, and Step then returns it to Stopped. In the paused state
    // they are added but stay frozen.
    if (state == State::Stopped) {
        state = State::Playing;
        emissionDone = true;
    }
}

void ParticleSystem::Simulate(float seconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative times.
    if (!(seconds > 0) || state == State::Paused) return;
    if (state == State::Stopped && particleCount == 0) return;
    seconds *= std::max(0.0f, main.simulationSpeed);
    emitterMatrix = transform().LocalToWorldMatrix();
    if (!hasPreviousPose) previousEmitterMatrix = emitterMatrix;
    // Long frames go in steps, so bursts, loops and gravity stay right.
    const int steps = std::min(1000, static_cast<int>(std::ceil(seconds / kMaxStep)));
    // With 0.05 s, 0.05 * 30 = 1.5 rounds up to 2 steps of 0.025 s. Past the limit of 1000 steps,
    // about 33 s, the steps grow longer instead. A simulation speed of 0 gives no steps, and the
    // max avoids dividing by zero.
    const float dt = seconds / static_cast<float>(std::max(steps, 1));
    const Matrix4x4 from = previousEmitterMatrix, to = emitterMatrix;
    for (int i = 0; i < steps; ++i) {
        const float u = static_cast<float>(i + 1) / static_cast<float>(steps);
        // Each step begins where the previous one ended, so the distances measured in EmitOverTime
        // add up over the frame without counting a stretch twice.
        previousEmitterMatrix = i == 0 ? from : emitterMatrix;
        // Positions in between are interpolated (enough for spreading emission along the path).
        emitterMatrix = steps == 1 ? to : from + (to - from) * u;
        Step(dt);
    }
    // Done even when no step ran, so movement during zero simulation speed is not turned into
    // distance emission later.
    emitterMatrix = to;
    previousEmitterMatrix = to;
    hasPreviousPose = true;
}

// Existing particles are updated before new ones are emitted, because a new particle already
// carries its age within this step and would otherwise be advanced twice. The last check ends the
// system in the same step in which its final particle dies.
void ParticleSystem::Step(float dt) {
    BakeTables();
    UpdateParticles(dt);
    if (state == State::Playing && !emissionDone) EmitOverTime(dt);
    if (state == State::Playing && emissionDone && particleCount == 0) state = State::Stopped;
}

// --- Simulation ---

void ParticleSystem::Reserve(int capacity) {
    // The size of position stands for the capacity of all the arrays, so a new per-particle array
    // must be resized here, moved in RemoveParticle and filled in Spawn.
    if (static_cast<int>(position.size()) >= capacity) return;
    const size_t n = static_cast<size_t>(capacity);
    position.resize(n);
    velocity.resize(n);
    age.resize(n);
    lifetime.resize(n);
    startSize.resize(n);
    rotation.resize(n);
    angularVelocity.resize(n);
    randomValue.resize(n);
    startColor.resize(n);
}

// Fills the gap with the last live particle, which takes constant time but changes the order. Slot
// i then holds a different particle, so a caller looping forwards has to look at i again.
void ParticleSystem::RemoveParticle(int i) {
    const int last = --particleCount;
    if (i == last) return;
    position[i] = position[last];
    velocity[i] = velocity[last];
    age[i] = age[last];
    lifetime[i] = lifetime[last];
    startSize[i] = startSize[last];
    rotation[i] = rotation[last];
    angularVelocity[i] = angularVelocity[last];
    randomValue[i] = randomValue[last];
    startColor[i] = startColor[last];
}

Matrix4x4 ParticleSystem::SimToWorld() const {
    // World-space particles are already in world coordinates and need no transform; local ones
    // follow the emitter through its current matrix.
    return main.simulationSpace == ParticleSystemSimulationSpace::World ? Matrix4x4(1)
                                                                        : transform().LocalToWorldMatrix();
}

void ParticleSystem::UpdateParticles(float dt) {
    Vector3 gravity(0, -kGravity * main.gravityModifier, 0);
    // Local velocities live in the emitter's frame, so world down is turned into that frame.
    // Otherwise a tilted emitter would make its particles fall sideways.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local && gravity != Vector3(0))
        gravity = glm::inverse(transform().Rotation()) * gravity;
    const Vector3 dv = gravity * dt;
    // The fraction of velocity kept in this step: drag 3 over 0.02 s keeps 0.94. The floor at 0
    // stops strong drag from reversing the motion.
    const float keep =
        limitVelocityOverLifetime.enabled ? std::max(0.0f, 1.0f - limitVelocityOverLifetime.drag * dt) : 1.0f;
    const bool spin = rotationOverLifetime.enabled;
    for (int i = 0; i < particleCount;) {
        age[i] += dt;
        if (age[i] >= lifetime[i]) {
            // The particle moved into slot i comes from the end and has not been updated in this
            // step, so i is not advanced.
            RemoveParticle(i);
            continue;
        }
        // Velocity changes first and the new value moves the particle, so the result depends on
        // the step length; the order matters to how effects look.
        velocity[i] = (velocity[i] + dv) * keep;
        position[i] += velocity[i] * dt;
        if (spin) rotation[i] += angularVelocity[i] * dt;
        ++i;
    }
}

void ParticleSystem::EmitOverTime(float dt) {
    // Bursts may be added or removed while playing; counters of the remaining indices are kept and
    // new ones start at zero.
    if (burstStates.size() != emission.bursts.size()) burstStates.resize(emission.bursts.size());
    float t0 = systemTime;
    float t1 = systemTime + dt;
    // The start delay passes first.
    if (t1 <= 0) {
        systemTime = t1;
        return;
    }
    float consumed = 0;  // seconds of this step already handled
    // The step crosses the end of the delay. From -0.01 with dt 0.03, the first 0.01 s is skipped
    // and the cycle covers 0 to 0.02.
    if (t0 < 0) {
        consumed = -t0;
        t0 = 0;
    }
    // The minimum prevents division by zero and ensures that the cycle loop below makes progress.
    const float duration = std::max(main.duration, 0.01f);
    // Distance emission counts the whole step's movement once.
    if (emission.enabled) {
        // Column 3 of the matrix is the translation, so turning or scaling the emitter on the spot
        // counts as no movement.
        const float moved = glm::length(Vector3(emitterMatrix[3]) - Vector3(previousEmitterMatrix[3]));
        const float rate = emission.rateOverDistance.Evaluate(t0 / duration, rng.Value());
        if (rate > 0 && moved > 0) {
            distanceAccumulator += rate * moved;
            const int n = static_cast<int>(distanceAccumulator);
            // The fraction is carried over: rate 2 and 0.7 units give 1.4, so one particle is born
            // and 0.4 waits for later movement.
            distanceAccumulator -= static_cast<float>(n);
            SpawnAlongFrame(n, 0, dt, dt);
        }
    }
    // Splits the step at cycle ends. With duration 1, time 0.98 and dt 0.03, it emits for 0.98 to
    // 1, then wraps and emits for 0 to 0.01 with consumed at 0.02, leaving the clock at 0.01.
    while (true) {
        const float end = std::min(t1, duration);
        EmitFromCycle(t0, end, dt, consumed);
        consumed += end - t0;
        if (t1 < duration) {
            systemTime = t1;
            return;
        }
        if (!main.loop) {
            systemTime = duration;
            emissionDone = true;
            return;
        }
        // Next cycle.
        t1 -= duration;
        t0 = 0;
        // Clears the burst counters, or bursts limited by cycleCount would fire in the first cycle
        // only.
        burstStates.assign(emission.bursts.size(), {});
        // The step ended exactly on the cycle's end; the new cycle, with any burst at time 0,
        // begins in the next step.
        if (t1 <= 0) {
            systemTime = 0;
            return;
        }
    }
}

// Emission over the part [t0, t1) of the current cycle; spanStart is where that part begins within the
// step (for the sub-step age of new particles).
void ParticleSystem::EmitFromCycle(float t0, float t1, float dt, float spanStart) {
    if (!emission.enabled || t1 <= t0) return;
    const float duration = std::max(main.duration, 0.01f);
    const float rate = std::max(0.0f, emission.rateOverTime.Evaluate(t0 / duration, rng.Value()));
    rateAccumulator += rate * (t1 - t0);
    const int n = static_cast<int>(rateAccumulator);
    // Carries the fraction between steps, so low rates still emit: 10 per second over 0.025 s adds
    // 0.25, which makes a particle about every fourth step.
    rateAccumulator -= static_cast<float>(n);
    SpawnAlongFrame(n, spanStart, t1 - t0, dt);

    for (size_t b = 0; b < emission.bursts.size(); ++b) {
        const ParticleBurst& burst = emission.bursts[b];
        BurstState& bs = burstStates[b];
        // An interval of 0 with unlimited repetitions would never move past t1, so a small minimum
        // keeps the loop finite.
        const float interval = std::max(burst.repeatInterval, 0.0001f);
        while (burst.cycleCount <= 0 || bs.cyclesDone < burst.cycleCount) {
            const float at = burst.time + static_cast<float>(bs.cyclesDone) * interval;
            // The end is exclusive: a burst exactly at t1 belongs to the next span, and one at or
            // beyond the duration does not fire.
            if (at >= t1 || at >= duration) break;
            // Counted before the probability roll, so a repetition that fails its roll is used up
            // and not tried again.
            ++bs.cyclesDone;
            if (burst.probability < 1 && rng.Value() >= burst.probability) continue;
            // Accepts the two counts in either order. Both ends are possible: for 2 to 4, three
            // equal shares of the random value give 2, 3 or 4, and the min guards against rounding
            // up past hi.
            const int lo = std::min(burst.minCount, burst.maxCount),
                      hi = std::max(burst.minCount, burst.maxCount);
            const int count =
                std::min(hi, lo + static_cast<int>(rng.Value() * static_cast<float>(hi - lo + 1)));
            // A burst happens at its moment; its particles have lived for the rest of the step.
            const float inStep = spanStart + (at - t0);
            // With dt 0.03, spanStart 0.01 and a burst 0.005 s into the span, inStep is 0.015: the
            // particles start 0.015 s old, at the emitter's pose halfway through the step.
            const float preAge = std::max(0.0f, dt - inStep);
            const float fraction = dt > 0 ? Mathf::Clamp01(inStep / dt) : 1.0f;
            for (int i = 0; i < count; ++i) Spawn(nullptr, preAge, fraction);
        }
    }
}

// count particles born evenly over [start, start + length) of a step of dt seconds; each has lived the
// rest of the step and starts where the emitter was at its moment of birth.
void ParticleSystem::SpawnAlongFrame(int count, float start, float length, float dt) {
    if (count <= 0) return;
    for (int k = 0; k < count; ++k) {
        // Births sit in the middle of equal slices: two particles over 0.03 s are born at 0.0075
        // and 0.0225, so consecutive steps join without doubled particles at the seam.
        const float at = start + length * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
        Spawn(nullptr, std::max(0.0f, dt - at), dt > 0 ? Mathf::Clamp01(at / dt) : 1.0f);
    }
}

// Draws a start point and a unit direction in the emitter's frame. The number and order of random
// draws here and in Spawn decide what a given seed produces, so changing them alters seeded
// effects.
void ParticleSystem::ShapePoint(Vector3& p, Vector3& dir) {
    p = Vector3(0);
    dir = Vector3(0, 0, 1);
    if (!shape.enabled) return;
    const float thickness = Mathf::Clamp01(shape.radiusThickness);
    auto unitSphere = [&] {
        // Uniform direction from two uniform numbers.
        const float z = rng.Range(-1, 1), a = rng.Range(0, 2 * Mathf::PI);
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        return Vector3(r * std::cos(a), r * std::sin(a), z);
    };
    // Radius fraction uniform in the shell [1 - thickness, 1], by area (2-D) or volume (3-D).
    auto shell = [&](float power) {
        // Thickness 0.5 in 2-D gives inner 0.25, so the result runs from 0.5 up to 1. Thickness 0
        // gives inner 1 and the surface alone.
        const float inner = std::pow(1 - thickness, power);
        return std::pow(inner + (1 - inner) * rng.Value(), 1.0f / power);
    };
    const float arc = std::clamp(shape.arc, 0.0f, 360.0f) * Mathf::Deg2Rad;
    switch (shape.shapeType) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            dir = unitSphere();
            // Mirrors the lower half upwards, which keeps the distribution even.
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
            p = dir * (shape.radius * shell(3));
            break;
        }
        case ParticleSystemShapeType::Cone: {
            const float a = rng.Value() * arc;
            // One fraction sets both distance from the axis and tilt, so centre particles fly
            // straight and rim ones lean fully: at 25 degrees, f = 0.4 tilts by 10.
            const float f = shell(2);
            const Vector2 radial(std::cos(a), std::sin(a));
            const float tilt = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad * f;
            p = Vector3(radial * (shape.radius * f), 0);
            dir = Vector3(radial * std::sin(tilt), std::cos(tilt));
            break;
        }
        case ParticleSystemShapeType::Box: {
            // A unit cube around the origin, which gets its real size from shape.scale below.
            p = Vector3(rng.Value() - 0.5f, rng.Value() - 0.5f, rng.Value() - 0.5f);
            dir = Vector3(0, 0, 1);
            break;
        }
        case ParticleSystemShapeType::Circle: {
            const float a = rng.Value() * arc;
            const Vector2 radial(std::cos(a), std::sin(a));
            p = Vector3(radial * (shape.radius * shell(2)), 0);
            dir = Vector3(radial, 0);
            break;
        }
    }
    if (shape.randomDirectionAmount > 0)
        dir = Vec::Normalized(glm::mix(dir, unitSphere(), Mathf::Clamp01(shape.randomDirectionAmount)));
    // Scale comes first, then rotation, then offset, so the scale acts along the shape's own axes.
    // Direction is only rotated, which leaves startSpeed independent of the scale.
    p *= shape.scale;
    if (shape.rotation != Vector3(0)) {
        const Quaternion q = Quat::Euler(shape.rotation);
        p = q * p;
        dir = q * dir;
    }
    p += shape.position;
}

void ParticleSystem::Spawn(const ParticleEmitParams* params, float preAge, float moveFraction) {
    const int cap = std::clamp(main.maxParticles, 0, kHardParticleCap);
    // At the limit new particles are dropped. Lowering maxParticles below the live count removes
    // none; it blocks births until enough have died.
    if (particleCount >= cap) return;
    // Storage doubles from 64 up to the cap, so growing costs few reallocations.
    if (static_cast<int>(position.size()) <= particleCount)
        Reserve(std::min(cap, std::max(64, particleCount * 2)));
    const float duration = std::max(main.duration, 0.01f);
    // systemTime still holds the start of the step here, because EmitOverTime stores the new time
    // only after spawning. During the delay, curves are read at 0.
    const float t = Mathf::Clamp01(std::max(systemTime, 0.0f) / duration);

    Vector3 p, dir;
    ShapePoint(p, dir);
    const float speed = main.startSpeed.Evaluate(t, rng.Value());
    Vector3 v = dir * speed;
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        // The emitter's pose at the moment within the step the particle was born.
        const Matrix4x4 m = previousEmitterMatrix + (emitterMatrix - previousEmitterMatrix) * moveFraction;
        p = Vector3(m * Vector4(p, 1));
        // Only the rotation is applied, so an emitter's scale moves the birth points but does not
        // change the speed.
        v = transform().Rotation() * v;
    }
    // Overrides come after the conversion to world space, so the caller's values are used
    // unchanged in the simulation space.
    if (params && params->position) p = *params->position;
    if (params && params->velocity) v = *params->velocity;

    const int i = particleCount++;
    const float life = params && params->startLifetime ? *params->startLifetime
                                                       : main.startLifetime.Evaluate(t, rng.Value());
    // The minimum keeps age / lifetime, used for the table lookups, from dividing by zero.
    lifetime[i] = std::max(life, 1e-4f);
    // Stays just under the lifetime, so a particle shorter-lived than the rest of its step still
    // exists when this step is drawn.
    age[i] = std::min(preAge, lifetime[i] * 0.999f);
    velocity[i] = v;
    // Catches up on the part of the step since birth at constant velocity; gravity and drag act
    // from the next step.
    position[i] = p + v * age[i];
    startSize[i] = params && params->startSize ? *params->startSize : main.startSize.Evaluate(t, rng.Value());
    rotation[i] =
        params && params->rotation ? *params->rotation : main.startRotation.Evaluate(t, rng.Value());
    // Drawn once at birth, so particles born while the module is off keep a spin of 0 even if it
    // is enabled later.
    angularVelocity[i] =
        rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Evaluate(0, rng.Value()) : 0.0f;
    // Fixed for the particle's life: it picks one place between the minimum and maximum tables, so
    // colour and size change smoothly instead of flickering.
    randomValue[i] = rng.Value();
    startColor[i] =
        params && params->startColor ? *params->startColor : main.startColor.Evaluate(t, rng.Value());
}

// --- Over-lifetime tables ---

void ParticleSystem::BakeTables() {
    auto bake = [](auto& table, auto&& fn) {
        table.resize(kTableSize);
        // Dividing by kTableSize - 1 makes the first sample fall on 0 and the last on 1.
        for (int i = 0; i < kTableSize; ++i) table[i] = fn(static_cast<float>(i) / (kTableSize - 1));
    };
    // The modules are public and can be edited at any time, so a copy of the sampled gradient is
    // compared on each step to notice changes.
    if (colorOverLifetime.enabled && (!bakedColor || !(*bakedColor == colorOverLifetime.color))) {
        const MinMaxGradient& g = colorOverLifetime.color;
        bake(colorTableMin, [&](float t) { return g.Evaluate(t, 0); });
        bake(colorTableMax, [&](float t) { return g.Evaluate(t, 1); });
        bakedColor = g;
        ++tableBakes;
    }
    if (sizeOverLifetime.enabled && (!bakedSize || !(*bakedSize == sizeOverLifetime.size))) {
        const MinMaxCurve& c = sizeOverLifetime.size;
        bake(sizeTableMin, [&](float t) { return c.Evaluate(t, 0); });
        bake(sizeTableMax, [&](float t) { return c.Evaluate(t, 1); });
        bakedSize = c;
        ++tableBakes;
    }
}

Color ParticleSystem::ParticleColor(int i) const {
    Color c = startColor[i];
    // The size check covers a module enabled before the next Step has baked its tables; the start
    // colour is then used alone.
    if (colorOverLifetime.enabled && colorTableMax.size() == kTableSize) {
        // Rounds to the nearest sample: halfway through life gives 31.5 + 0.5, entry 32. BuildMesh
        // repeats this formula, so the two must change together.
        const int k =
            std::min(kTableSize - 1, static_cast<int>(age[i] / lifetime[i] * (kTableSize - 1) + 0.5f));
        const Color lo = colorTableMin[k], hi = colorTableMax[k];
        c *= lo + (hi - lo) * randomValue[i];
    }
    return c;
}

float ParticleSystem::ParticleSize(int i) const {
    float s = startSize[i];
    if (sizeOverLifetime.enabled && sizeTableMax.size() == kTableSize) {
        const int k =
            std::min(kTableSize - 1, static_cast<int>(age[i] / lifetime[i] * (kTableSize - 1) + 0.5f));
        s *= sizeTableMin[k] + (sizeTableMax[k] - sizeTableMin[k]) * randomValue[i];
    }
    return s;
}

// --- Drawing ---

bool ParticleSystem::Sorts() const {
    switch (renderer.sortMode) {
        case ParticleSortMode::None:
            return false;
        case ParticleSortMode::Distance:
            return true;
        case ParticleSortMode::Auto:
            break;
    }
    // A custom material's own shader decides, whatever renderer.blendMode says; without a shader
    // there is no sorting.
    if (renderer.material) {
        const auto& sh = renderer.material->GetShader();
        return sh && sh->State().blend == BlendMode::Alpha;
    }
    return renderer.blendMode == ParticleBlendMode::Alpha;
}

// Back to front: a radix sort of the squared distances, far first, into `order`.
void ParticleSystem::SortForEye(const Vector3& eye) {
    const size_t n = static_cast<size_t>(particleCount);
    sortKeys.resize(n);
    sortKeysScratch.resize(n);
    order.resize(n);
    orderScratch.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Squared distances order the same as distances, so no square root is needed.
        const Vector3 d = position[i] - eye;
        sortKeys[i] = ~SortableBits(glm::dot(d, d));  // inverted: larger distances first
        order[i] = static_cast<int>(i);
    }
    // Three passes of 11 bits.
    uint32_t* keys = sortKeys.data();
    uint32_t* keysOut = sortKeysScratch.data();
    int* idx = order.data();
    int* idxOut = orderScratch.data();
    // Shifts of 0, 11 and 22 cover all 32 bits, the last pass having only 10 left. Going from low
    // to high bits works because each pass keeps the order of equal digits.
    for (int shift = 0; shift < 32; shift += 11) {
        uint32_t counts[2048] = {};
        for (size_t i = 0; i < n; ++i) ++counts[(keys[i] >> shift) & 2047];
        uint32_t sum = 0;
        // Turns counts into starting slots: 3, 0, 2 becomes 0, 3, 3.
        for (uint32_t& c : counts) {
            const uint32_t v = c;
            c = sum;
            sum += v;
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t slot = counts[(keys[i] >> shift) & 2047]++;
            keysOut[slot] = keys[i];
            idxOut[slot] = idx[i];
        }
        std::swap(keys, keysOut);
        std::swap(idx, idxOut);
    }
    // Three passes leave the result in the scratch arrays.
    if (idx != order.data()) std::copy(idx, idx + n, order.data());
}

void ParticleSystem::BuildMesh(const Vector3& eyeWorld) {
    if (!mesh) {
        mesh = std::make_shared<Mesh>("Particles");
        mesh->MarkDynamic();
    }
    const int n = particleCount;
    const bool sorted = Sorts() && n > 1;
    if (sorted) {
        // Positions and eye must share a frame, so for local simulation the eye is brought into
        // the emitter's space.
        Vector3 eye = eyeWorld;
        if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
            eye = transform().InverseTransformPoint(eyeWorld);
        SortForEye(eye);
    }

    const size_t vertexCount = static_cast<size_t>(n) * 4;
    auto& verts = mesh->EditVertices();
    auto& offsets = mesh->EditNormals();
    auto& uvs = mesh->EditUv();
    auto& colors = mesh->EditColors();
    const size_t oldUv = uvs.size();
    verts.resize(vertexCount);
    offsets.resize(vertexCount);
    uvs.resize(vertexCount);
    colors.resize(vertexCount);
    // Texture coordinates depend only on the corner, not on the particle, so only newly added
    // vertices are written.
    for (size_t v = oldUv; v < vertexCount; ++v) uvs[v] = kCornerUv[v & 3];

    Vector3 lo(Mathf::Infinity), hi(-Mathf::Infinity);
    float maxSize = 0;
    const bool sizeCurve = sizeOverLifetime.enabled && sizeTableMax.size() == kTableSize;
    const bool colorCurve = colorOverLifetime.enabled && colorTableMax.size() == kTableSize;
    const bool rotates = rotationOverLifetime.enabled;
    // Looks for a rotated particle first, so that sine and cosine are skipped when every quad is
    // upright.
    bool anyRotation = rotates;
    for (int i = 0; i < n && !anyRotation; ++i) anyRotation = rotation[i] != 0;
    for (int q = 0; q < n; ++q) {
        const int i = sorted ? order[q] : q;
        const float t = age[i] / lifetime[i];
        const int k = std::min(kTableSize - 1, static_cast<int>(t * (kTableSize - 1) + 0.5f));
        float size = startSize[i];
        if (sizeCurve) size *= sizeTableMin[k] + (sizeTableMax[k] - sizeTableMin[k]) * randomValue[i];
        Color c = startColor[i];
        if (colorCurve) c *= colorTableMin[k] + (colorTableMax[k] - colorTableMin[k]) * randomValue[i];
        const Vector3 p = position[i];
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        maxSize = std::max(maxSize, size);
        const size_t base = static_cast<size_t>(q) * 4;
        // Size is folded into the cosine and sine: unrotated at size 2, corner (0.5, 0.5) becomes
        // the offset (1, 1).
        float cs = size, sn = 0;
        if (anyRotation) {
            cs = std::cos(rotation[i]) * size;
            sn = std::sin(rotation[i]) * size;
        }
        for (int v = 0; v < 4; ++v) {
            const Vector2 corner = kCorners[v];
            // All four corners get the centre; the shader adds the offset in view space, which
            // turns the quad to the camera without a rebuild per camera.
            verts[base + v] = p;
            offsets[base + v] = Vector3(corner.x * cs - corner.y * sn, corner.x * sn + corner.y * cs, 0);
            colors[base + v] = c;
        }
    }

    // The index pattern depends only on the number of quads. Sorting reorders vertices rather than
    // indices, so an unchanged count needs no upload.
    if (meshQuads != n) {
        if (static_cast<int>(quadIndices.size()) < n * 6) {
            const int have = static_cast<int>(quadIndices.size()) / 6;
            // Extends to the storage capacity at once, so a slowly rising particle count does not
            // grow the list each frame.
            const int want = std::max(n, static_cast<int>(position.size()));
            quadIndices.resize(static_cast<size_t>(want) * 6);
            for (int q = have; q < want; ++q) {
                const int b = q * 4;
                int* d = &quadIndices[static_cast<size_t>(q) * 6];
                d[0] = b, d[1] = b + 1, d[2] = b + 2, d[3] = b, d[4] = b + 2, d[5] = b + 3;
            }
        }
        mesh->SetTriangles(std::span<const int>(quadIndices.data(), static_cast<size_t>(n) * 6), 0, false);
        meshQuads = n;
    }
    Bounds b;
    if (n > 0) {
        b.SetMinMax(lo, hi);
        b.Expand(maxSize * 1.415f);  // a rotated quad's corner reaches size / sqrt(2) from its centre
    }
    mesh->SetBounds(b);
}

std::shared_ptr<Material> ParticleSystem::GetRenderMaterial() {
    // Returned as it is: renderer.texture, blendMode and renderQueue are not applied to a custom
    // material.
    if (renderer.material) return renderer.material;
    std::shared_ptr<Texture> tex =
        renderer.texture ? renderer.texture : FxResources::DefaultParticleTexture();
    // The built material is kept until texture or blend mode changes, and the two remembered
    // values below are what reveals such a change.
    if (!ownMaterial || ownMaterialTexture != tex || ownMaterialBlend != renderer.blendMode) {
        auto shader = FxResources::ParticleShader(renderer.blendMode);
        if (!shader) return nullptr;
        ownMaterial = std::make_shared<Material>(shader, gameObject().Name() + " particles");
        ownMaterial->SetMainTexture(tex);
        ownMaterial->SetColor(Colors::White);
        ownMaterialTexture = tex;
        ownMaterialBlend = renderer.blendMode;
    }
    // Set on each call, so a changed queue takes effect without building a new material.
    ownMaterial->SetRenderQueue(renderer.renderQueue);
    return ownMaterial;
}

}  // namespace engine
