// The effects' firing rules: when the emitter is placed, how many frame ends they wait, what they set
// before they emit, and the hooks through which the food and the habitat areas fire them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "src/animals/AnimalEffects.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/animals/effects/FoodParticleEffects.h"
#include "src/animals/effects/SwimEffects.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/effects/HabitatEffects.h"
#include "src/food/FoodEffects.h"
#include "src/world/NatureController.h"

using namespace engine;
using namespace florimo;

namespace {

// Every simulated frame lasts this long, so waits in seconds turn into frame counts: 0.5 s is 30
// frames, 1 s is 60.
constexpr float kStep = 1.0f / 60;

// Scene and helpers for firing an effect and looking at its particles. A test makes an effect,
// fires it, steps whole frames and then counts particles or compares their positions. The members
// are public because the table of cases calls Make through a plain reference to this class, which
// protected access would not allow.
class EffectScene : public ::testing::Test {
public:
    EffectScene() { Log::SetEcho(false); }
    // Firing hooks are static and would otherwise carry over into the next test. They are cleared
    // here, before the members, and with them the runtime and its scene, are destroyed.
    ~EffectScene() override {
        FoodEffects::Reset();
        EcosystemEffects::Reset();
        AnimalEffects::Reset();
        Log::SetEcho(true);
    }

    // A still particle: born where the emitter is, it stays there for a minute.
    static void Still(ParticleSystem& ps) {
        // With no emission rate, particles come from an explicit emit or a burst, never by
        // themselves. No speed and no shape put them exactly at the emitter, and the long life
        // means that a count taken later still includes everything emitted.
        ps.main.playOnAwake = false;
        ps.main.loop = false;
        // World space keeps a particle at its birthplace when the emitter moves on, which is what
        // lets a test tell two places apart.
        ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps.main.startSpeed = 0;
        ps.main.startLifetime = 60;
        ps.emission.rateOverTime = 0;
        ps.shape.enabled = false;
    }

    // An effect on an object with one still system, and `children` more still systems below it that
    // each burst 3 particles when played.
    template <class E>
    E& Make(int children = 0) {
        // The effect component is added last, when its own system and those of the children
        // already exist. The tests rely on finding all of them in its list of parts: with one
        // child a played effect gives 2 * 3 = 6 particles, with two children 9.
        GameObject& go = scene.CreateGameObject("effect");
        Still(go.AddComponent<ParticleSystem>());
        go.GetComponent<ParticleSystem>()->emission.bursts = {ParticleBurst(0, 3)};
        for (int i = 0; i < children; ++i) {
            auto& ps = scene.CreateGameObject("child", &go.transform()).AddComponent<ParticleSystem>();
            Still(ps);
            ps.emission.bursts = {ParticleBurst(0, 3)};
        }
        return go.AddComponent<E>();
    }

    // Particles alive over all the systems of the effect. A part that no longer exists counts as
    // none, whereas Positions below needs every part alive.
    template <class E>
    static int Count(const E& e) {
        int n = 0;
        for (const auto& ref : e.parts) n += ref.Get() ? ref.Get()->ParticleCount() : 0;
        return n;
    }
    // Every live particle's position, over all the effect's systems.
    template <class E>
    static std::vector<Vector3> Positions(const E& e) {
        std::vector<Vector3> out;
        for (const auto& ref : e.parts)
            for (int i = 0; i < ref.Get()->ParticleCount(); ++i) out.push_back(ref.Get()->ParticlePosition(i));
        return out;
    }
    // How many positions lie within a thousandth of the point. Each comparison adds 0 or 1.
    static int Near(const std::vector<Vector3>& ps, const Vector3& at) {
        int n = 0;
        for (const Vector3& p : ps) n += glm::length(p - at) < 1e-3f;
        return n;
    }

    // One whole frame, including the late steps and the frame end that waiting effects count.
    void Frame() { runtime.Step(kStep); }

    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
};

// Two places about 6.6 units apart, so no particle can count as near both.
const Vector3 A(1, 2, 3), B(-4, 0.5f, 7);

}  // namespace

// --- Timing and placement ---

TEST_F(EffectScene, EachEffectEmitsAfterItsFrameEndsAndNotBefore) {
    // Each case builds and fires its own effect, so effects whose Fire takes different arguments
    // fit into one table.
    struct Case {
        const char* name;
        int frameEnds;  // frame ends waited before emitting
        int minCount, maxCount;
        std::function<ParticleSystem&(EffectScene&)> fire;  // makes the effect, fires it at A, returns its part
    };
    // Effects that emit a fixed number have equal limits, while the two bubble effects may give
    // anything from 1 to 4. The leaves are set to 7 to show that their number comes from the
    // field.
    const Case cases[] = {
        {"AnimalGlow", 1, 1, 1, [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<AnimalGlow>(); e.Fire(A); return *e.part; }},
        {"FoodGlow", 1, 1, 1, [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<FoodGlow>(); e.Fire(A); return *e.part; }},
        {"SnowEffect", 1, 4, 4, [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<SnowEffect>(); e.Fire(A); return *e.part; }},
        {"FallingLeafs x7", 1, 7, 7,
         [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<FallingLeafs>(); e.EmitAmount = 7; e.Fire(A); return *e.part; }},
        {"ForestParticles", 1, 4, 4, [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<ForestParticles>(); e.Fire(A); return *e.part; }},
        {"AnimalSwimRipple", 2, 1, 1,
         [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<AnimalSwimRipple>(); e.Fire(A, 1, 0); return *e.part; }},
        {"BubblesEffect", 2, 1, 4, [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<BubblesEffect>(); e.Fire(A); return *e.part; }},
        {"WaterDripleBubbles", 2, 1, 4,
         [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<WaterDripleBubbles>(); e.Fire(A); return *e.part; }},
        {"EatEffect", 2, 10, 10,
         [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<EatEffect>(); e.Fire(A, Colors::White); return *e.part; }},
        {"EatIntenceEffect", 2, 10, 10,
         [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<EatIntenceEffect>(); e.Fire(A, Colors::White); return *e.part; }},
        {"FoodBoxDust", 2, 10, 10, [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<FoodBoxDust>(); e.Fire(A); return *e.part; }},
        {"SnoreEffect", 2, 1, 1,
         [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<SnoreEffect>(); e.Fire(A, {0, 0, 1}); return *e.part; }},
        {"SurpriseEffect", 2, 1, 1, [](EffectScene& s) -> ParticleSystem& { auto& e = s.Make<SurpriseEffect>(); e.Fire(A); return *e.part; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& ps = c.fire(*this);
        // Checks that nothing appears too early. For a wait of 2 it runs once; for a wait of 1 it
        // does not run, and the single frame below is the whole wait.
        for (int f = 1; f < c.frameEnds; ++f) {
            Frame();
            EXPECT_EQ(ps.ParticleCount(), 0) << "after " << f << " frame end(s)";
        }
        Frame();
        EXPECT_GE(ps.ParticleCount(), c.minCount);
        EXPECT_LE(ps.ParticleCount(), c.maxCount);
        // Whatever the number, every particle must have been born at the place given to Fire.
        for (int i = 0; i < ps.ParticleCount(); ++i) EXPECT_LT(glm::length(ps.ParticlePosition(i) - A), 1e-3f);
        // Switches the finished effect off, so it takes no part in the frames of later cases.
        ps.gameObject().SetActive(false);
    }
}

TEST_F(EffectScene, FiredTwiceInOneFrameTheLateToPlaceBurstAtBothPlacesTheOthersAtTheSecond) {
    // Placed after the waits: each burst at its own place.
    auto& ripple = Make<AnimalSwimRipple>();
    // Both fires wait side by side, each keeping its own place until its wait ends.
    ripple.Fire(A, 1, 0);
    ripple.Fire(B, 1, 0);
    auto& bubbles = Make<BubblesEffect>();
    bubbles.Fire(A);
    bubbles.Fire(B);
    // Placed when fired, then waiting: the second fire moves the emitter before the first burst.
    auto& drop = Make<DropFoodEffect>(1);
    // Here the place is written to the emitter at once, so the second fire overwrites the first
    // before anything has been emitted.
    drop.Fire(A);
    drop.Fire(B);
    auto& glow = Make<AnimalGlow>();
    glow.Fire(A);
    glow.Fire(B);
    // Three frames cover the slowest effect here: two frame ends of waiting, then one more frame
    // for a system that is played rather than told to emit.
    Frame();
    Frame();
    Frame();  // a played burst system bursts in the next late step

    const auto r = Positions(ripple);
    EXPECT_EQ(r.size(), 2u);
    EXPECT_EQ(Near(r, A), 1);
    EXPECT_EQ(Near(r, B), 1);
    const auto b = Positions(bubbles);
    // The amount varies, so the test asks for at least one bubble at each place and, below, that
    // none lies anywhere else.
    EXPECT_GE(Near(b, A), 1);
    EXPECT_GE(Near(b, B), 1);
    EXPECT_EQ(Near(b, A) + Near(b, B), static_cast<int>(b.size()));

    const auto d = Positions(drop);
    // Two systems of three particles make 6, not 12: firing twice within the frame still gives one
    // burst per system.
    EXPECT_EQ(d.size(), 6u) << "both systems burst";
    EXPECT_EQ(Near(d, B), 6) << "all at the second place";
    const auto g = Positions(glow);
    // The glow does emit once per fire, so there are two particles, but both at the later place.
    EXPECT_EQ(g.size(), 2u);
    EXPECT_EQ(Near(g, B), 2);
}

TEST_F(EffectScene, SwimStrokesTurnAndSizeTheirParticles) {
    auto& ripple = Make<AnimalSwimRipple>();
    // The arguments after the place are the radius and the heading in degrees. Radius 2 gives a
    // size of 1.5 * 2 = 3, and 90 degrees give half of pi.
    ripple.Fire(A, 2, 90);
    Frame();
    Frame();
    ASSERT_EQ(ripple.part->ParticleCount(), 1);
    EXPECT_FLOAT_EQ(ripple.part->ParticleSize(0), 3.0f) << "1.5 x radius";
    EXPECT_NEAR(ripple.part->main.startRotation.constantMax, Mathf::PI / 2, 1e-5f);

    auto& foam = Make<AnimalSwimFoam>();
    foam.Fire(B, 2, -45);
    // One frame more than the ripple needs, because the foam plays its burst, which is why three
    // particles are expected instead of one.
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(foam.part->ParticleCount(), 3);
    // Size 0.2 * 2 = 0.4. A negative heading keeps its sign, so -45 degrees become minus a quarter
    // of pi.
    EXPECT_FLOAT_EQ(foam.part->ParticleSize(0), 0.4f) << "0.2 x radius";
    EXPECT_NEAR(foam.part->main.startRotation.constantMax, -Mathf::PI / 4, 1e-5f);
    EXPECT_EQ(Near(Positions(foam), B), 3);
}

TEST_F(EffectScene, SnoresTurnToTheHeadingOfTheirDirection) {
    struct Case {
        Vector3 direction;
        float radians;
    };
    auto& snore = Make<SnoreEffect>();
    // The heading is measured from +z towards +x, as atan2(x, z). Straight ahead gives 0, +x gives
    // half of pi, and (-1, 0, -1) gives -135 degrees, expected as a negative angle and not as
    // +225.
    for (const Case& c : {Case{{0, 0, 1}, 0}, Case{{1, 0, 0}, Mathf::PI / 2}, Case{{-1, 0, -1}, -3 * Mathf::PI / 4}}) {
        // The same effect is fired again for each direction, so every fire has to replace the
        // rotation left by the one before.
        snore.Fire(A, c.direction);
        Frame();
        Frame();
        EXPECT_NEAR(snore.part->main.startRotation.constantMax, c.radians, 1e-5f) << c.direction.x << "," << c.direction.z;
    }
    snore.Stop();
    EXPECT_FALSE(snore.part->IsEmitting());
}

TEST_F(EffectScene, TheLastSnoreBubbleWaitsItsTimeAndTakesItsSize) {
    auto& end = Make<SnoreEndEffect>();
    end.WaitAndFire(0.5f, A, 0.7f);
    // These 30 frames add up to the wait itself, and the bubble must still be absent. The three
    // that follow leave room for rounding and for the frame in which it emits.
    for (int f = 0; f < 30; ++f) Frame();  // 0.5 s
    EXPECT_EQ(end.part->ParticleCount(), 0);
    for (int f = 0; f < 3; ++f) Frame();
    ASSERT_EQ(end.part->ParticleCount(), 1);
    EXPECT_FLOAT_EQ(end.part->ParticleSize(0), 0.7f);
    EXPECT_EQ(Near(Positions(end), A), 1);
}

TEST_F(EffectScene, EatingCrumbsTakeTheFoodsColour) {
    auto& eat = Make<EatEffect>();
    const Color berry(0.8f, 0.1f, 0.3f, 1);
    eat.Fire(A, berry);
    Frame();
    Frame();
    ASSERT_EQ(eat.part->ParticleCount(), 10);
    // Index 9 is the last of the ten crumbs, so the colour has to reach the end of the burst and
    // not just its first particle.
    EXPECT_EQ(eat.part->ParticleColor(9), berry);
}

TEST_F(EffectScene, TheSpawnBurstWaitsItsDelayThenBurstsEverySystemAtTheAnimal) {
    auto& boom = Make<BoomEffect>(2);
    boom.Fire(A, 1.0f);
    // 55 frames are about 0.92 s, safely short of the delay. With ten more, about 1.08 s have
    // passed, enough for the delay and for the burst that follows it.
    for (int f = 0; f < 55; ++f) Frame();
    EXPECT_EQ(Count(boom), 0) << "nothing before the delay";
    for (int f = 0; f < 10; ++f) Frame();
    EXPECT_EQ(Count(boom), 9) << "three systems, three each";
    EXPECT_EQ(Near(Positions(boom), A), 9);
}

TEST_F(EffectScene, APickedWaterFoodSplashPlaysOnTheFrameAfterItsWait) {
    auto& splash = Make<PickWaterFoodEffect>(1);
    // Set by hand to the child's system, since this effect is put together by the fixture.
    splash.myPart = splash.parts[1].Get();
    splash.Fire(A);
    // The child is checked here, not the root: its world position has to match as well, before any
    // frame has run.
    EXPECT_EQ(splash.parts[1]->transform().Position(), A) << "every system is placed at once";
    // The flag carries the request from the wait to the per-frame step. It is raised at the end of
    // the second frame, after that frame's step has passed, so the third frame is the first that
    // can see it; it then plays the systems and lowers the flag.
    Frame();
    EXPECT_FALSE(splash.playFlag);
    Frame();
    EXPECT_TRUE(splash.playFlag) << "set at the second frame end";
    Frame();  // the per-frame step plays all; their late steps burst
    EXPECT_FALSE(splash.playFlag);
    EXPECT_EQ(Count(splash), 6);
}

TEST_F(EffectScene, TheDiveSplashBurstsAtTheDiveAlsoWhenTheBeaverMovedOn) {
    auto& dive = Make<WaterDiveSplash>(1);
    // The effect is given a place, not an animal to follow. The three frames are the wait plus the
    // burst, and all 6 particles must still be at the place of the dive.
    dive.Fire(A, 1);
    EXPECT_EQ(dive.Position(), A) << "placed when fired";
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Near(Positions(dive), A), 6);
}

// --- Sleep puffs ---

TEST_F(EffectScene, SleepPuffsShowOnlyInTheZoomViewNearAndInFrontOfTheCamera) {
    auto& world = scene.CreateGameObject("world").AddComponent<NatureController>();
    auto& cam = scene.CreateGameObject("zoom camera").transform();
    cam.SetPosition({0, 0, 0});  // looking along +z
    auto& sleep = Make<SleepEffect>();
    // The view mode and the camera decide whether a puff is shown, so both are wired up by hand
    // before the first fire.
    sleep.natureController = &world;
    sleep.zoomCam = &cam;
    struct Case {
        const char* name;
        NatureViewMode view;
        Vector3 at;
        bool shown;
    };
    // Each hidden case breaks one condition. The distance must be below 10: 9.9 passes and exactly
    // 10 does not. The point (8, 0, 7) is ahead but about 10.6 away, while (6, 1, 3) is well to
    // the side yet only about 6.8 away and is shown.
    const Case cases[] = {
        {"zoom view, 9.9 in front", NatureViewMode::ZoomView, {0, 0, 9.9f}, true},
        {"zoom view, to the side and ahead", NatureViewMode::ZoomView, {6, 1, 3}, true},
        {"overview", NatureViewMode::OverView, {0, 0, 5}, false},
        {"behind the camera", NatureViewMode::ZoomView, {0, 0, -2}, false},
        {"10 units away", NatureViewMode::ZoomView, {0, 0, 10}, false},
        {"far to the side", NatureViewMode::ZoomView, {8, 0, 7}, false},
    };
    for (const Case& c : cases) {
        world.ViewMode = c.view;
        // Puffs of earlier cases are still alive, so each case is judged by the increase, not by
        // the total.
        const int before = sleep.part->ParticleCount();
        sleep.Fire(c.at);
        Frame();
        Frame();
        EXPECT_EQ(sleep.part->ParticleCount() - before, c.shown ? 1 : 0) << c.name;
    }
}

// --- Water markers ---

TEST_F(EffectScene, AWaterMarkerSitsOnTheWaterAndStopsOneFrameAfterTheLastMark) {
    auto& world = scene.CreateGameObject("world").AddComponent<NatureController>();
    // The marks below are made at height -2, so a marker found at 3.5 took its height from the
    // water and not from the mark.
    world.WaterLevel = 3.5f;
    auto& marker = Make<WaterRingEffect>(1);
    for (auto& ref : marker.parts) {
        // Looping keeps the systems emitting for as long as they are switched on, so a stop can
        // only come from the marker itself.
        ref->main.loop = true;
        ref->emission.rateOverTime = 600;  // ten a frame while it emits
    }
    Frame();
    EXPECT_EQ(Count(marker), 0) << "a marker starts silent";

    std::vector<int> emitted;
    for (int f = 0; f < 6; ++f) {
        // A mark counts for its own frame and has to be repeated to keep the marker going. It is
        // made before the step, so that frame's late step already sees it.
        if (f < 3) marker.MarkAtPos({10, -2, 20});
        const int before = Count(marker);
        Frame();
        emitted.push_back(Count(marker) - before);
    }
    // The marker stays at its last place after it has gone silent.
    EXPECT_EQ(marker.Position(), Vector3(10, 3.5f, 20));
    // Marked on frames 0-2: switched on in the late step of frame 0, emitting from frame 1; the late step
    // of frame 3 (no mark) switches it off, so frame 4 emits nothing.
    EXPECT_EQ(emitted[0], 0);
    EXPECT_GT(emitted[1], 0);
    // Frame 3 has no mark but still emits, because the systems run before the late step that
    // switches them off.
    EXPECT_GT(emitted[3], 0);
    EXPECT_EQ(emitted[4], 0);
    EXPECT_EQ(emitted[5], 0);
    EXPECT_FALSE(marker.Emitting());
}

// --- Hooks ---

TEST_F(EffectScene, EnabledEffectsFillTheFoodAndHabitatHooksAndTheLastOneOutClearsThem) {
    auto& glow = Make<FoodGlow>();
    auto& boom = Make<BoomEffect>();
    auto& snow = Make<SnowEffect>();
    auto& ripple = Make<AnimalSwimRipple>();
    // These hooks are called or relied on below, so a missing one ends the test here.
    ASSERT_TRUE(FoodEffects::FoodGlow);
    ASSERT_TRUE(AnimalEffects::SwimRipple);
    ASSERT_TRUE(EcosystemEffects::Boom);
    ASSERT_TRUE(EcosystemEffects::Snow);
    EXPECT_EQ(FoodEffects::FoodGlowFrameEmission, 4);
    EXPECT_EQ(EcosystemEffects::SnowOffsetY, 1.0f);

    // Food and animals fire effects through these hooks without knowing the effect. The glow
    // appears after one frame end and the ripple after two, hence the separate checks.
    FoodEffects::FoodGlow(B);
    AnimalEffects::SwimRipple(A, 2, 0);  // as a swimming stroke fires it
    Frame();
    EXPECT_EQ(Near(Positions(glow), B), 1) << "the hook fires the effect";
    Frame();
    ASSERT_EQ(ripple.part->ParticleCount(), 1);
    // Radius 2 again gives 1.5 * 2 = 3, which shows that the hook passes its arguments on.
    EXPECT_FLOAT_EQ(ripple.part->ParticleSize(0), 3.0f);

    // A second glow takes over; the first one going leaves the hook to it.
    auto& second = Make<FoodGlow>();
    // The hook now belongs to the second glow, so switching off the first must not clear it. An
    // effect may remove a hook only while it is still its own.
    glow.gameObject().SetActive(false);
    ASSERT_TRUE(FoodEffects::FoodGlow);
    FoodEffects::FoodGlow(A);
    Frame();
    // Counted on the second glow alone, which shows who answered the call.
    EXPECT_EQ(Near(Positions(second), A), 1);
    // With no glow left to take over, the hook must become empty, so that callers can test it
    // before firing.
    second.gameObject().SetActive(false);
    EXPECT_FALSE(FoodEffects::FoodGlow);

    // The other effects were alone on their hooks, so switching each one off has to empty its hook
    // straight away, without a frame in between.
    boom.gameObject().SetActive(false);
    snow.gameObject().SetActive(false);
    ripple.gameObject().SetActive(false);
    EXPECT_FALSE(AnimalEffects::SwimRipple);
    EXPECT_FALSE(EcosystemEffects::Boom);
    EXPECT_FALSE(EcosystemEffects::Snow);
}
