#pragma once
// A particle system component: emits, simulates and draws camera-facing particles.
//
//   auto& ps = go.AddComponent<ParticleSystem>();
//   ps.main.loop = false;
//   ps.main.startLifetime = {0.6f, 1.2f};          // random in the range
//   ps.main.startColor = Color{1, 0.9f, 0.4f, 1};
//   ps.emission.rateOverTime = 0;
//   ps.emission.bursts = {{0.0f, 30}};              // 30 particles at the start of each cycle
//   ps.shape.shapeType = ParticleSystemShapeType::Sphere;
//   ps.Play();  ...  ps.Emit(5);  ...  ps.Stop();
//
// When it runs: each frame in its LateUpdate (after animation and game code moved the emitter), it
// simulates the frame's time, emits, and queues its mesh with Graphics::DrawMesh for this frame's cameras.
// Particles emitted at other moments (an Emit call in an end-of-frame sequence) are drawn from the next
// frame on. A system on an inactive object neither simulates nor draws.
//
// States: Stopped -> Play() -> Playing (emitting while its duration runs or it loops) -> Stop() or the end
// of a non-looping duration: still Playing but no longer emitting, until the last particle has died ->
// Stopped. Pause() freezes everything until Play(). Emit(n) works in any state; on a stopped system the
// emitted particles are simulated (IsPlaying() is true) until they die.
//
// Memory: particle storage and mesh arrays grow to main.maxParticles at most and are then reused; a
// running system does not allocate per frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/fx/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box, Circle };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
// How the particle texture is blended over the scene.
enum class ParticleBlendMode { Alpha, Additive };
// Draw order within one system: Auto sorts back to front for alpha blending and not for additive.
enum class ParticleSortMode { Auto, None, Distance };

struct ParticleBurst {
    float time = 0;     // seconds into each cycle of the system
    int minCount = 30;  // random count in [minCount, maxCount]
    int maxCount = 30;
    int cycleCount = 1;  // repetitions within a cycle; 0 repeats until the cycle ends
    float repeatInterval = 0.01f;
    float probability = 1;  // chance that each repetition emits at all

    ParticleBurst() = default;
    ParticleBurst(float t, int count) : time(t), minCount(count), maxCount(count) {}
    ParticleBurst(float t, int min, int max, int cycles = 1, float interval = 0.01f)
        : time(t), minCount(min), maxCount(max), cycleCount(cycles), repeatInterval(interval) {}
};

// Values that every particle starts with, and the system's timing. Curves are read at the system's
// normalised time in its cycle; ranges pick a random value per particle.
struct ParticleSystemMainModule {
    float duration = 5;  // seconds of one cycle
    bool loop = true;
    MinMaxCurve startDelay{0};  // seconds before the first cycle, drawn at Play
    MinMaxCurve startLifetime{5};
    MinMaxCurve startSpeed{5};
    MinMaxCurve startSize{1};      // world units, edge of the quad
    MinMaxCurve startRotation{0};  // radians, about the view axis
    MinMaxGradient startColor{Colors::White};
    float gravityModifier = 0;  // times 9.81 downwards (world -y)
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
};

struct ParticleSystemEmissionModule {
    bool enabled = true;              // off: no rate or burst emission (Emit still works)
    MinMaxCurve rateOverTime{10};     // particles per second
    MinMaxCurve rateOverDistance{0};  // particles per world unit the emitter moves
    std::vector<ParticleBurst> bursts;
};

// Where particles start and which way they fly. The shape sits at `position`, turned by `rotation`
// (Euler degrees) and scaled by `scale`, in the emitter's frame. Shapes emit along their +z axis
// (Cone, Hemisphere, Box), outwards from the centre (Sphere, Circle in its xy plane).
struct ParticleSystemShapeModule {
    bool enabled = true;  // off: every particle starts at the centre flying along +z
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;
    float radiusThickness = 1;        // 1 fills the volume, 0 emits from the surface only
    float angle = 25;                 // cone half-angle, degrees
    float arc = 360;                  // degrees of the circle or cone base used
    float randomDirectionAmount = 0;  // 0 keeps the shape's direction, 1 flies in random directions
    Vector3 position{0};
    Vector3 rotation{0};
    Vector3 scale{1};  // the box's size
};

struct ParticleSystemColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color{Colors::White};  // multiplies the start colour, read at age / lifetime
};

struct ParticleSystemSizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size{1};  // multiplies the start size, read at age / lifetime
};

struct ParticleSystemRotationOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve angularVelocity{0};  // radians per second, drawn per particle
};

struct ParticleSystemLimitVelocityModule {
    bool enabled = false;
    float drag = 0;  // fraction of the speed lost per second
};

struct ParticleSystemRendererModule {
    bool enabled = true;
    // The soft round default texture when null.
    std::shared_ptr<Texture> texture;
    ParticleBlendMode blendMode = ParticleBlendMode::Alpha;
    ParticleSortMode sortMode = ParticleSortMode::Auto;
    // A material of one's own replaces the one made from texture and blend mode; its shader must expand
    // particle quads like the built-in "Particles/*" shaders.
    std::shared_ptr<Material> material;
    int renderQueue = -1;  // the shader's queue when -1
};

// Overrides for one Emit call; unset fields take the main module's values.
struct ParticleEmitParams {
    std::optional<Vector3> position;  // in the simulation space
    std::optional<Vector3> velocity;  // in the simulation space
    std::optional<float> startSize;
    std::optional<float> startLifetime;
    std::optional<float> rotation;  // radians
    std::optional<Color> startColor;
};

class ParticleSystem : public Component {
  public:
    ParticleSystem();
    ~ParticleSystem() override;

    ParticleSystemMainModule main;
    ParticleSystemEmissionModule emission;
    ParticleSystemShapeModule shape;
    ParticleSystemColorOverLifetimeModule colorOverLifetime;
    ParticleSystemSizeOverLifetimeModule sizeOverLifetime;
    ParticleSystemRotationOverLifetimeModule rotationOverLifetime;
    ParticleSystemLimitVelocityModule limitVelocityOverLifetime;
    ParticleSystemRendererModule renderer;
    // The system's own random stream (so effects never disturb the game's): seeded from the game's
    // stream at creation; SetRandomSeed makes a system repeat itself exactly.
    void SetRandomSeed(uint32_t seed);

    // --- Control (withChildren: also the particle systems on child objects) ---
    // Starts from the beginning when stopped or finished emitting; resumes when paused.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Emits count particles now, at the shape, with the current main values (or the overrides).
    void Emit(int count);
    void Emit(const ParticleEmitParams& params, int count);
    // Advances the system by seconds now (in steps of at most 1/30 s); for warm-up and tests.
    void Simulate(float seconds);

    // --- State ---
    [[nodiscard]] bool IsPlaying() const { return state == State::Playing; }
    [[nodiscard]] bool IsEmitting() const { return state == State::Playing && !emissionDone; }
    [[nodiscard]] bool IsPaused() const { return state == State::Paused; }
    [[nodiscard]] bool IsStopped() const { return state == State::Stopped; }
    [[nodiscard]] int ParticleCount() const { return particleCount; }
    // Seconds into the current cycle (negative during the start delay).
    [[nodiscard]] float SystemTime() const { return systemTime; }

    // --- Particle data, valid until the next simulation step ---
    // Positions are in the simulation space (world, or the emitter's local frame).
    [[nodiscard]] Vector3 ParticlePosition(int i) const { return position[i]; }
    [[nodiscard]] Vector3 ParticleVelocity(int i) const { return velocity[i]; }
    [[nodiscard]] float ParticleAge(int i) const { return age[i]; }
    [[nodiscard]] float ParticleLifetime(int i) const { return lifetime[i]; }
    [[nodiscard]] Color ParticleColor(int i) const;
    [[nodiscard]] float ParticleSize(int i) const;

    // The mesh of the last BuildMesh: four vertices per particle (centre in `vertices`, the quad corner's
    // offset in view space in `normals`, texture coordinates, colour). Null before the first build.
    [[nodiscard]] const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }
    // Fills the mesh from the live particles, sorted for the given eye (in world space) when sorting
    // applies. LateUpdate calls it with the main camera's position.
    void BuildMesh(const Vector3& eyeWorld);
    // The material drawn with: renderer.material, or one made for the texture and blend mode.
    [[nodiscard]] std::shared_ptr<Material> GetRenderMaterial();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

  private:
    enum class State { Stopped, Playing, Paused };
    struct BurstState {
        int cyclesDone = 0;
    };
    struct Rng {
        uint64_t s = 0x9E3779B97F4A7C15ull;
        uint32_t Next();
        float Value();  // [0, 1)
        float Range(float a, float b) { return a + (b - a) * Value(); }
    };

    void ForSelfAndChildren(bool withChildren, void (ParticleSystem::*fn)());
    void PlaySelf();
    void StopSelf();
    void StopAndClearSelf();
    void PauseSelf();
    void ClearSelf();
    void Restart();
    void Step(float dt);
    void UpdateParticles(float dt);
    void EmitOverTime(float dt);
    void EmitFromCycle(float t0, float t1, float dt, float spanStart);
    void SpawnAlongFrame(int count, float start, float length, float dt);
    void Spawn(const ParticleEmitParams* params, float preAge, float moveFraction);
    void ShapePoint(Vector3& localPos, Vector3& localDir);
    void Reserve(int capacity);
    void RemoveParticle(int i);
    void BakeTables();
    void SortForEye(const Vector3& eyeInSimSpace);
    [[nodiscard]] bool Sorts() const;
    [[nodiscard]] Matrix4x4 SimToWorld() const;

    State state = State::Stopped;
    bool emissionDone = false;
    float systemTime = 0;
    float rateAccumulator = 0;
    float distanceAccumulator = 0;
    std::vector<BurstState> burstStates;
    Rng rng;

    // Emitter pose this frame and last frame (world), for rate over distance and spreading emission.
    Matrix4x4 emitterMatrix{1};
    Matrix4x4 previousEmitterMatrix{1};
    bool hasPreviousPose = false;

    // Particles, structure of arrays; the first particleCount entries are alive.
    int particleCount = 0;
    std::vector<Vector3> position, velocity;
    std::vector<float> age, lifetime, startSize, rotation, angularVelocity, randomValue;
    std::vector<Color> startColor;

    // Over-lifetime curves sampled into tables, again only when a curve changed.
    static constexpr int kTableSize = 64;
    std::vector<Color> colorTableMin, colorTableMax;
    std::vector<float> sizeTableMin, sizeTableMax;
    std::optional<MinMaxGradient> bakedColor;  // what the tables were sampled from
    std::optional<MinMaxCurve> bakedSize;
    int tableBakes = 0;

  public:
    // How often the over-lifetime tables were sampled (they are only when their curves change).
    [[nodiscard]] int TableBakes() const { return tableBakes; }

  private:

    // Sorting scratch.
    std::vector<uint32_t> sortKeys, sortKeysScratch;
    std::vector<int> order, orderScratch;

    std::shared_ptr<Mesh> mesh;
    std::vector<int> quadIndices;  // 6 per particle up to capacity
    int meshQuads = -1;
    std::shared_ptr<Material> ownMaterial;
    std::shared_ptr<Texture> ownMaterialTexture;
    ParticleBlendMode ownMaterialBlend = ParticleBlendMode::Alpha;
};

}  // namespace engine
