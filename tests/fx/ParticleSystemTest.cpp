/*
 * Drives particle systems through emission, ageing, motion and mesh building, and checks how many
 * particles live, where they are and how they look. Quiet supplies a system that does nothing by
 * itself; a test then turns on the feature it measures, which keeps the expected counts and
 * positions easy to work out. Time passes in two ways: Run and runtime.Step advance whole frames,
 * while Simulate advances one system directly. Emit adds particles at once, without Play and
 * without a frame. Particles are read by index, so an index must be below the current
 * ParticleCount.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fx/FxResources.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/DrawQueue.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so no system outlives its test. Cases looped
// inside one test do share the runtime.
class ParticleSystemTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetEcho(false); }

    // A stopped system whose particles live long, fly nowhere and are emitted only when asked.
    ParticleSystem& Quiet(float lifetime = 100) {
        auto& go = runtime.ActiveScene().CreateGameObject("fx");
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.main.playOnAwake = false;
        ps.main.startLifetime = lifetime;
        // With no speed, a particle stays where it was emitted unless a test adds motion.
        ps.main.startSpeed = 0;
        // With no rate and a lifetime of 100 seconds, the particle count equals the number emitted
        // by bursts and Emit.
        ps.emission.rateOverTime = 0;
        return ps;
    }
    // Steps until the given time is reached, rounding up to a whole step. The small tolerance
    // keeps float error in the sum from adding a step: Run(0.1f, 0.05f) steps at t = 0 and 0.05,
    // then stops because 0.1 is not below 0.0999.
    void Run(float seconds, float step = 1.0f / 60) {
        for (float t = 0; t < seconds - 1e-4f; t += step) runtime.Step(step);
    }

    Runtime runtime;
};

}  // namespace

TEST_F(ParticleSystemTest, BurstCounts) {
    struct Case {
        const char* what;
        std::vector<ParticleBurst> bursts;
        bool loop;
        float duration;
        float runFor;
        int expected;
    };
    // The long burst form gives time, minimum, maximum, cycles and interval; zero cycles repeats
    // without limit. Three cycles from 0.1 fire at 0.1, 0.3 and 0.5, so 3 x 5 = 15. Ten cycles
    // from 0.5 fit only 0.5, 0.7 and 0.9 into a duration of 1, so 3 x 4 = 12. The looping case
    // starts cycles at 0, 0.5 and 1.0 within 1.2 seconds, again 12. The endless one fires at 0,
    // 0.1, 0.2, 0.3 and 0.4, giving 5.
    const Case cases[] = {
        {"one burst at the start", {{0.0f, 30}}, false, 1, 0.5f, 30},
        {"burst later in the cycle, not reached yet", {{0.8f, 10}}, false, 1, 0.5f, 0},
        {"burst later in the cycle, reached", {{0.8f, 10}}, false, 1, 0.9f, 10},
        {"three cycles of a burst", {ParticleBurst(0.1f, 5, 5, 3, 0.2f)}, false, 1, 0.95f, 15},
        {"cycles past the duration are dropped", {ParticleBurst(0.5f, 4, 4, 10, 0.2f)}, false, 1, 2, 12},
        {"two bursts", {{0.0f, 3}, {0.2f, 7}}, false, 1, 0.5f, 10},
        {"looping repeats each cycle", {{0.0f, 4}}, true, 0.5f, 1.2f, 12},
        {"endless repetitions until the cycle ends", {ParticleBurst(0, 1, 1, 0, 0.1f)}, false, 0.5f, 1, 5},
    };
    for (const Case& c : cases) {
        ParticleSystem& ps = Quiet();
        ps.main.loop = c.loop;
        ps.main.duration = c.duration;
        ps.emission.bursts = c.bursts;
        ps.Play();
        Run(c.runFor);
        EXPECT_EQ(ps.ParticleCount(), c.expected) << c.what;
        // Removes this case's system, so it does not go on running beside the next one.
        Destroy(&ps.gameObject());
    }
}

TEST_F(ParticleSystemTest, BurstRangesStayWithinTheirBounds) {
    ParticleSystem& ps = Quiet();
    ps.main.loop = true;
    ps.main.duration = 0.1f;
    ps.emission.bursts = {ParticleBurst(0, 2, 5)};
    ps.Play();
    // Both extremes start outside the possible range, so the first burst replaces them.
    int previous = 0, seenLow = 99, seenHigh = 0;
    for (int cycle = 0; cycle < 60; ++cycle) {
        // Two steps of 0.05 make up one 0.1-second cycle, so each pass sees exactly one burst. If
        // the four counts 2 to 5 are equally likely, the chance that 60 bursts miss a given end is
        // 0.75^60, about 3 in 100 million.
        Run(0.1f, 0.05f);
        // Particles from earlier cycles are still alive, so the size of this burst is the growth
        // of the count.
        const int added = ps.ParticleCount() - previous;
        previous = ps.ParticleCount();
        seenLow = std::min(seenLow, added);
        seenHigh = std::max(seenHigh, added);
    }
    EXPECT_EQ(seenLow, 2);
    EXPECT_EQ(seenHigh, 5);
}

TEST_F(ParticleSystemTest, EmissionSwitchRateAndEmit) {
    ParticleSystem& ps = Quiet();
    ps.emission.rateOverTime = 100;
    ps.Play();
    Run(1);
    EXPECT_NEAR(ps.ParticleCount(), 100, 2);
    EXPECT_TRUE(ps.IsEmitting());

    // The switch stops the automatic emission only; the system itself keeps playing.
    ps.emission.enabled = false;
    const int before = ps.ParticleCount();
    Run(0.5f);
    EXPECT_EQ(ps.ParticleCount(), before);
    EXPECT_TRUE(ps.IsPlaying());
    ps.Emit(5);  // works with the switch off
    EXPECT_EQ(ps.ParticleCount(), before + 5);

    ps.emission.enabled = true;
    Run(0.5f);
    // Half a second at 100 per second adds 50. The half second spent switched off is not made up
    // for, or there would be about 100 more.
    EXPECT_NEAR(ps.ParticleCount(), before + 5 + 50, 2);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsParticlesDie) {
    ParticleSystem& ps = Quiet(0.5f);
    ps.emission.rateOverTime = 50;
    ps.Play();
    // Shorter than the lifetime of 0.5, so about 20 particles are out and none has died yet.
    Run(0.4f);
    ASSERT_GT(ps.ParticleCount(), 0);
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());  // its particles still live
    const int left = ps.ParticleCount();
    Run(0.1f);
    // The oldest particles are just reaching 0.5 seconds here, so some may or may not be gone.
    EXPECT_LE(ps.ParticleCount(), left);
    // Now 0.6 seconds have passed since Stop, longer than even the youngest particle can live.
    Run(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsStopped());
    EXPECT_FALSE(ps.IsPlaying());

    // Play starts over; stop-and-clear ends at once.
    ps.Play();
    Run(0.2f);
    EXPECT_GT(ps.ParticleCount(), 0);
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.ParticleCount(), 0);
    // No step lies between the call and this check: with its particles cleared, the system counts
    // as stopped immediately.
    EXPECT_TRUE(ps.IsStopped());
}

TEST_F(ParticleSystemTest, LifetimesExpire) {
    ParticleSystem& ps = Quiet(0.5f);
    ps.main.loop = false;
    ps.main.duration = 0.1f;
    ps.emission.bursts = {{0.0f, 20}};
    ps.Play();
    // Past the 0.1-second duration but short of the 0.5-second lifetime: emission is over while
    // the burst still lives.
    Run(0.4f);
    EXPECT_EQ(ps.ParticleCount(), 20);
    EXPECT_FALSE(ps.IsEmitting());  // the short duration is over
    EXPECT_TRUE(ps.IsPlaying());
    for (int i = 0; i < ps.ParticleCount(); ++i) EXPECT_LT(ps.ParticleAge(i), ps.ParticleLifetime(i));
    Run(0.2f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsStopped());

    // Random lifetimes: every particle dies within the range's end.
    ps.main.startLifetime = {0.2f, 0.6f};
    ps.Emit(200);
    // At 0.3 seconds the shorter lives of the 0.2 to 0.6 range are over and the longer ones are
    // not, so the count must lie strictly between 0 and 200.
    Run(0.3f);
    EXPECT_GT(ps.ParticleCount(), 0);
    EXPECT_LT(ps.ParticleCount(), 200);
    // Brings the total to 0.65 seconds, past the longest possible life of 0.6.
    Run(0.35f);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitOnAStoppedSystemSimulatesUntilTheParticlesDie) {
    ParticleSystem& ps = Quiet(0.3f);
    EXPECT_TRUE(ps.IsStopped());
    ps.Emit(3);
    EXPECT_EQ(ps.ParticleCount(), 3);
    // Live particles are enough to count as playing, although Play was never called and nothing is
    // being emitted.
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsEmitting());
    Run(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsStopped());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEveryWayOfEmitting) {
    ParticleSystem& ps = Quiet();
    ps.main.maxParticles = 50;
    ps.emission.rateOverTime = 1000;
    ps.emission.bursts = {{0.0f, 40}};
    ps.Play();
    Run(0.5f);
    // Uncapped, the burst and half a second of the rate would give about 40 + 500 particles. None
    // dies in this time, so no room comes free for the Emit below.
    EXPECT_EQ(ps.ParticleCount(), 50);
    ps.Emit(10);
    EXPECT_EQ(ps.ParticleCount(), 50);
}

TEST_F(ParticleSystemTest, PauseFreezesAndClearEmpties) {
    ParticleSystem& ps = Quiet(1);
    ps.emission.bursts = {{0.0f, 10}};
    ps.Play();
    Run(0.2f);
    ps.Pause();
    EXPECT_TRUE(ps.IsPaused());
    const float age = ps.ParticleAge(0);
    // Twice the lifetime of 1 second: had the particles aged during the pause, all ten would be
    // gone.
    Run(2);
    EXPECT_EQ(ps.ParticleCount(), 10);
    EXPECT_FLOAT_EQ(ps.ParticleAge(0), age);
    // Play after Pause carries on from where the system stood, so the particle's age grows on from
    // the saved value.
    ps.Play();
    Run(0.1f);
    EXPECT_GT(ps.ParticleAge(0), age);
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ChildrenFollowPlayAndStop) {
    ParticleSystem& parent = Quiet();
    auto& childGo = runtime.ActiveScene().CreateGameObject("child", &parent.transform());
    auto& child = childGo.AddComponent<ParticleSystem>();
    child.main.playOnAwake = false;
    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    // False limits the call to the parent; without an argument, Stop reaches the children too.
    parent.Stop(false);
    EXPECT_TRUE(child.IsEmitting());
    // The parent has already stopped, yet the call must still be passed on to the child.
    parent.Stop();
    EXPECT_FALSE(child.IsEmitting());
}

TEST_F(ParticleSystemTest, SimulationSpaceDecidesWhetherParticlesFollowTheEmitter) {
    for (auto space : {ParticleSystemSimulationSpace::World, ParticleSystemSimulationSpace::Local}) {
        ParticleSystem& ps = Quiet();
        ps.main.simulationSpace = space;
        // Without a shape the particle starts exactly at the emitter, so its x is known: 5 in
        // world space, 0 in the emitter's own space.
        ps.shape.enabled = false;
        ps.transform().SetPosition({5, 0, 0});
        ps.Emit(1);
        ps.transform().SetPosition({0, 0, 0});
        runtime.Step(0.1f);
        if (space == ParticleSystemSimulationSpace::World) {
            EXPECT_NEAR(ps.ParticlePosition(0).x, 5, 1e-4f);  // stays where it was emitted
        } else {
            EXPECT_NEAR(ps.ParticlePosition(0).x, 0, 1e-4f);  // local to the emitter, which moved
            EXPECT_TRUE(ps.GetMesh() != nullptr);
        }
        Destroy(&ps.gameObject());
        runtime.Step(0.01f);
    }
}

TEST_F(ParticleSystemTest, GravityAndSpeed) {
    ParticleSystem& ps = Quiet();
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.main.gravityModifier = 1;
    ps.main.startSpeed = 2;
    ps.shape.enabled = false;  // straight along +z
    ps.Emit(1);
    // One second at speed 2 gives z = 2, and the exact fall is 9.81 / 2 = 4.905. Simulate has to
    // split the second into small steps: a single simple Euler step would give a fall of 0 or
    // 9.81, far outside the tolerance of 0.2.
    ps.Simulate(1);
    const Vector3 p = ps.ParticlePosition(0);
    EXPECT_NEAR(p.z, 2, 1e-3f);
    EXPECT_NEAR(p.y, -9.81f / 2, 0.2f);  // stepped integration, close to the exact fall
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
    struct Case {
        ParticleSystemShapeType type;
        float maxDistance;  // from the emitter
    };
    const Case cases[] = {
        {ParticleSystemShapeType::Sphere, 2},  {ParticleSystemShapeType::Hemisphere, 2},
        {ParticleSystemShapeType::Cone, 2},    {ParticleSystemShapeType::Circle, 2},
        {ParticleSystemShapeType::Box, 1.74f},  // half the diagonal of a 2-unit cube
    };
    for (const Case& c : cases) {
        ParticleSystem& ps = Quiet();
        ps.main.startSpeed = 1;
        ps.shape.shapeType = c.type;
        ps.shape.radius = 2;
        // For the box the scale is its edge length, so a corner lies sqrt(3) = 1.732 from the
        // centre, just under the limit of 1.74. The other shapes keep scale 1 and take their size
        // from the radius.
        ps.shape.scale = Vector3(c.type == ParticleSystemShapeType::Box ? 2.0f : 1.0f);
        // Nothing is simulated afterwards, so the loop reads the positions and velocities the
        // particles were born with.
        ps.Emit(300);
        for (int i = 0; i < ps.ParticleCount(); ++i) {
            const Vector3 p = ps.ParticlePosition(i), v = ps.ParticleVelocity(i);
            EXPECT_LE(glm::length(p), c.maxDistance + 1e-4f);
            EXPECT_NEAR(glm::length(v), 1, 1e-4f);
            if (c.type == ParticleSystemShapeType::Hemisphere || c.type == ParticleSystemShapeType::Cone) {
                // These two shapes open towards +z, so no particle may start backwards.
                EXPECT_GE(v.z, 0) << static_cast<int>(c.type);
            }
            if (c.type == ParticleSystemShapeType::Circle) {
                EXPECT_NEAR(p.z, 0, 1e-5f);
            }
            if (c.type == ParticleSystemShapeType::Cone) {
                EXPECT_LE(Vec::Angle(v, Vec::Forward), ps.shape.angle + 0.01f);
            }
        }
        Destroy(&ps.gameObject());
    }
}

TEST_F(ParticleSystemTest, ColourAndSizeOverLifetime) {
    ParticleSystem& ps = Quiet(1);
    ps.main.startColor = Color(1, 1, 1, 1);
    ps.main.startSize = 2;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient::TwoColors({1, 0, 0, 1}, {0, 0, 1, 0});
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, 0));
    ps.Emit(1);
    // Half of the 1-second life. Red and alpha have fallen from 1 to 0.5 and blue has risen from 0
    // to 0.5; the white start colour leaves them unchanged. The size is 2 x 0.5 = 1.
    ps.Simulate(0.5f);
    const Color c = ps.ParticleColor(0);
    EXPECT_NEAR(c.r, 0.5f, 0.03f);
    EXPECT_NEAR(c.b, 0.5f, 0.03f);
    EXPECT_NEAR(c.a, 0.5f, 0.03f);
    EXPECT_NEAR(ps.ParticleSize(0), 1.0f, 0.05f);
}

TEST_F(ParticleSystemTest, LifetimeTablesAreSampledAgainOnlyWhenTheirCurvesChange) {
    ParticleSystem& ps = Quiet(1);
    // Replaces the lifetime of 1 given to Quiet, so the ten steps of 0.1 below reach a quarter of
    // the life.
    ps.main.startLifetime = 4;
    ps.main.startSize = 0.5f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient::TwoColors({1, 0, 0, 1}, {0, 0, 1, 1});
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, 0));
    ps.Emit(1);
    for (int i = 0; i < 10; ++i) ps.Simulate(0.1f);
    EXPECT_EQ(ps.TableBakes(), 2) << "the colour and the size table, once each";
    // A quarter of the way: red three quarters, blue a quarter.
    EXPECT_NEAR(ps.ParticleColor(0).r, 0.75f, 0.03f);
    ps.colorOverLifetime.color = Gradient::TwoColors({0, 1, 0, 1}, {0, 1, 0, 1});
    ps.Simulate(0.1f);
    // Only the colour changed, so one table is sampled again and the size table is kept.
    EXPECT_EQ(ps.TableBakes(), 3);
    EXPECT_NEAR(ps.ParticleColor(0).g, 1.0f, 0.03f) << "the new curve is used at once";
    ps.sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 2, 1, 2));
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.TableBakes(), 4);
    EXPECT_NEAR(ps.ParticleSize(0), 1.0f, 0.02f) << "twice its start size of 0.5";
}

TEST_F(ParticleSystemTest, RateOverDistanceFollowsTheEmittersPath) {
    ParticleSystem& ps = Quiet();
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.shape.enabled = false;
    ps.emission.rateOverDistance = 2;  // per unit
    ps.Play();
    // A first frame at the origin gives the emitter a starting position to measure its path from.
    runtime.Step(1.0f / 60);
    for (int i = 1; i <= 10; ++i) {
        ps.transform().SetPosition({static_cast<float>(i), 0, 0});
        runtime.Step(1.0f / 60);
    }
    // Ten moves of one unit at 2 particles per unit.
    EXPECT_EQ(ps.ParticleCount(), 20);
    // Spread along the path, not piled up at the frames' end points.
    float minX = 99, maxX = -99;
    for (int i = 0; i < ps.ParticleCount(); ++i) {
        minX = std::min(minX, ps.ParticlePosition(i).x);
        maxX = std::max(maxX, ps.ParticlePosition(i).x);
    }
    // Particles placed just at the frames' end points would begin at x = 1 and fail here; placed
    // just at their starting points they would end at x = 9 and fail the next check.
    EXPECT_LT(minX, 0.5f);
    EXPECT_GT(maxX, 9.5f);
}

TEST_F(ParticleSystemTest, MeshHasFourVerticesPerParticleSortedBackToFront) {
    ParticleSystem& ps = Quiet();
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps.shape.shapeType = ParticleSystemShapeType::Box;
    ps.shape.scale = Vector3(10);
    ps.main.startSize = {0.5f, 1.5f};
    ps.Emit(100);
    const Vector3 eye(0, 0, -20);
    // The sort order depends on the eye position passed in, so the distances below must be
    // measured from the same point.
    ps.BuildMesh(eye);
    const Mesh& m = *ps.GetMesh();
    ASSERT_EQ(m.VertexCount(), 400);
    // Two triangles per particle, so six indices each.
    EXPECT_EQ(m.GetIndices(0).size(), 600u);
    float last = Mathf::Infinity;
    for (int q = 0; q < 100; ++q) {
        // The position of a quad's vertex is the particle's centre; the corner offset is kept in
        // the normal. One vertex per quad is therefore enough to check the order.
        const Vector3 c = m.Vertices()[q * 4];
        const float d = glm::length(c - eye);
        EXPECT_LE(d, last + 1e-4f) << "quad " << q;
        last = d;
        EXPECT_TRUE(m.GetBounds().Contains(c));
        // The corner offsets span the particle's size.
        const float size = glm::length(m.Normals()[q * 4] - m.Normals()[q * 4 + 2]) / std::sqrt(2.0f);
        // Corners 0 and 2 lie opposite each other, so their offsets differ by the diagonal, which
        // is the size times sqrt(2). For size 1 that is 1.414, and the division gives back 1.
        EXPECT_GE(size, 0.5f - 1e-4f);
        EXPECT_LE(size, 1.5f + 1e-4f);
    }
    // Fewer particles: the mesh shrinks with them.
    ps.Clear();
    ps.Emit(3);
    ps.BuildMesh(eye);
    EXPECT_EQ(ps.GetMesh()->VertexCount(), 12);
    EXPECT_EQ(ps.GetMesh()->GetIndices(0).size(), 18u);
}

TEST_F(ParticleSystemTest, DrawsItsMeshWithAParticleMaterial) {
    ParticleSystem& ps = Quiet();
    ps.renderer.blendMode = ParticleBlendMode::Additive;
    ps.Emit(4);
    // A frame has to run before the draw queue holds the system's mesh.
    runtime.Step(1.0f / 60);
    bool found = false;
    for (const QueuedDraw& d : DrawQueue::Instance().Draws())
        if (d.mesh.get() == ps.GetMesh().get()) {
            found = true;
            EXPECT_EQ(d.material->GetShader()->Name(), "Particles/Additive");
            EXPECT_EQ(d.material->GetShader()->State().blend, BlendMode::Additive);
            EXPECT_EQ(d.material->mainTexture(), FxResources::DefaultParticleTexture());
        }
    // Without this the test would pass with no draw at all, since the checks above run only for a
    // matching mesh.
    EXPECT_TRUE(found);
}

TEST(ParticleTextureTest, DefaultTextureIsASoftDisc) {
    const auto& tex = FxResources::DefaultParticleTexture();
    ASSERT_TRUE(tex);
    const int n = tex->Width();
    EXPECT_GT(tex->GetPixel(n / 2, n / 2).a, 0.95f);
    EXPECT_EQ(tex->GetPixel(0, 0).a, 0);
    EXPECT_EQ(tex->GetPixel(n / 2, 0).a, 0.0f) << "rim";
    // Above any possible alpha, so the first pixel passes.
    float previous = 2;
    // Walks from the centre to the right edge, where alpha may stay level or fall but never rise.
    for (int x = n / 2; x < n; ++x) {
        const float a = tex->GetPixel(x, n / 2).a;
        EXPECT_LE(a, previous + 1e-6f);
        previous = a;
    }
    EXPECT_GT(tex->GetPixel(n * 3 / 4, n / 2).a, 0.3f);  // soft, not a hard dot
}

TEST_F(ParticleSystemTest, SeededSystemsRepeatThemselves) {
    auto positions = [&](uint32_t seed) {
        ParticleSystem& ps = Quiet();
        ps.main.startSpeed = {1.0f, 3.0f};
        ps.shape.shapeType = ParticleSystemShapeType::Sphere;
        // The seed is set before Emit, because the random speeds and directions are drawn as
        // particles are made.
        ps.SetRandomSeed(seed);
        ps.Emit(20);
        ps.Simulate(0.5f);
        std::vector<Vector3> out;
        for (int i = 0; i < ps.ParticleCount(); ++i) out.push_back(ps.ParticlePosition(i));
        return out;
    };
    // Each call builds a new system, so equal results come from the seed and not from shared
    // state. The comparison is exact, with no tolerance.
    EXPECT_EQ(positions(42), positions(42));
    EXPECT_NE(positions(42), positions(43));
}
