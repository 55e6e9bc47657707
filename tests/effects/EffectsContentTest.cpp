// The effects' content: every effect is built with its systems, and a system's JSON is read with its
// units (degrees to radians, fade keys, bursts); bad values are logged and change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/effects/EffectsContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/fx/ParticleSystem.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/animals/effects/FoodParticleEffects.h"
#include "src/animals/effects/SwimEffects.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/effects/HabitatEffects.h"
#include "src/food/FoodEffects.h"

using namespace engine;
using namespace florimo;
using nlohmann::json;

namespace {

// Each test starts with an empty scene and an empty error list. The subscriber keeps the texts of
// error entries and drops other log types, so a test can count what went wrong. Echo is off
// because some tests provoke errors on purpose.
class EffectsContent : public ::testing::Test {
protected:
    EffectsContent() {
        Log::SetEcho(false);
        sub = Log::Subscribe([this](const LogEntry& e) {
            if (e.type == LogType::Error) errors.push_back(e.text);
        });
    }
    // The subscriber holds a pointer to this fixture, so it must be removed before the error list
    // is destroyed. The static hooks of food and ecosystem outlive a test and are reset here too,
    // while the scene still exists, so that the next test finds none left over.
    ~EffectsContent() override {
        Log::Unsubscribe(sub);
        FoodEffects::Reset();
        EcosystemEffects::Reset();
        Log::SetEcho(true);
    }
    // A new object and system at every call. The bad-value cases rely on this: what they compare
    // afterwards are the untouched defaults.
    ParticleSystem& System() { return scene.CreateGameObject("ps").AddComponent<ParticleSystem>(); }

    // Declared before the scene reference, which is initialised from it.
    Runtime runtime;
    Scene& scene = runtime.ActiveScene();
    std::vector<std::string> errors;
    int sub = 0;
};

// True when the effect has registered its instance, lists at least one system and has a live main
// system. The null check comes first, so an effect that was never built gives false instead of a
// crash.
template <class E>
bool Built() {
    const E* e = E::Instance();
    return e && !e->parts.empty() && e->part.Get();
}

}  // namespace

TEST_F(EffectsContent, EveryEffectIsBuiltOnceWithItsSystems) {
    Transform& root = content::BuildEffects(scene);
    EXPECT_EQ(&content::BuildEffects(scene), &root) << "a second call builds nothing";
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(Built<AnimalGlow>() && Built<AnimalSwimFoam>() && Built<AnimalSwimRipple>() && Built<BigDirtEffect>() &&
                Built<BoomEffect>() && Built<BubblesEffect>() && Built<DropFoodEffect>() && Built<EatEffect>() &&
                Built<EatIntenceEffect>() && Built<FallingLeafs>() && Built<FoodBoxDust>() && Built<FoodGlow>() &&
                Built<ForestParticles>() && Built<HabitatBoom>() && Built<PickFoodEffect>() &&
                Built<PickWaterFoodEffect>() && Built<SleepEffect>() && Built<SnoreEffect>() &&
                Built<SnoreEndEffect>() && Built<SnowEffect>() && Built<SurpriseEffect>() && Built<WaterBackTrail>() &&
                Built<WaterDiveSplash>() && Built<WaterDripleBubbles>() && Built<WaterPaddlingEffect>() &&
                Built<WaterRingEffect>() && Built<WaterSurcfaceEffect>());
    // The systems kept apart from the others.
    EXPECT_TRUE(WaterDiveSplash::Instance()->myPart.Get());
    EXPECT_TRUE(PickWaterFoodEffect::Instance()->myPart.Get());
    // For the dive splash the separate system must be a different one from the main system, not a
    // second reference to it.
    EXPECT_NE(WaterDiveSplash::Instance()->myPart.Get(), WaterDiveSplash::Instance()->part.Get());
    // Every system lives in world space, so what was emitted stays where it was born.
    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>())
        EXPECT_EQ(ps->main.simulationSpace, ParticleSystemSimulationSpace::World) << ps->gameObject().Name();
}

TEST_F(EffectsContent, ASystemIsReadWithItsUnits) {
    ParticleSystem& ps = System();
    // A pair gives a minimum and a maximum, as in burst; spin and grow are given as single
    // numbers. Angles are written in degrees and checked below in radians.
    content::ApplyEffectSystem(ps, json::parse(R"({
        "burst": [8, 14], "rotation": [0, 90], "spin": 180, "fade": [0.25, 0.75], "grow": 2,
        "colors": [[1, 0, 0, 1]], "lifetime": [0.5, 1.5], "maxParticles": 40, "blend": "Additive"})"),
                               "test");
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(ps.emission.bursts.size(), 1u);
    EXPECT_EQ(ps.emission.bursts[0].minCount, 8);
    EXPECT_EQ(ps.emission.bursts[0].maxCount, 14);
    // The upper end of the rotation range: 90 degrees become half of pi. A spin of 180 gives a
    // whole pi.
    EXPECT_NEAR(ps.main.startRotation.constantMax, Mathf::PI / 2, 1e-6f);
    EXPECT_NEAR(ps.rotationOverLifetime.angularVelocity.constantMax, Mathf::PI, 1e-6f);
    // Alpha ramps in to a quarter of the life, holds, and ramps out after three quarters.
    const MinMaxGradient& fade = ps.colorOverLifetime.color;
    // Halfway through the ramp, 0.125 / 0.25 = 0.5. On the way out it is the same: (1 - 0.875) /
    // 0.25 = 0.5.
    EXPECT_NEAR(fade.Evaluate(0.125f).a, 0.5f, 1e-4f);
    EXPECT_NEAR(fade.Evaluate(0.5f).a, 1.0f, 1e-4f);
    EXPECT_NEAR(fade.Evaluate(0.875f).a, 0.5f, 1e-4f);
    // Growing to 2 is a straight line from 1 over the life: 1 + 0.75 * (2 - 1) = 1.75.
    EXPECT_NEAR(ps.sizeOverLifetime.size.Evaluate(0.75f), 1.75f, 1e-4f);
    // With a single colour in the list the result must not depend on the arguments, so arbitrary
    // ones are used.
    EXPECT_EQ(ps.main.startColor.Evaluate(0.3f, 0.6f), Color(1, 0, 0, 1));
    EXPECT_EQ(ps.main.maxParticles, 40);
    EXPECT_EQ(ps.renderer.blendMode, ParticleBlendMode::Additive);
    // The JSON mentions neither setting. Both must be off, or an effect would emit without being
    // fired.
    EXPECT_FALSE(ps.main.playOnAwake);
    EXPECT_FALSE(ps.main.loop);
}

TEST_F(EffectsContent, BadValuesAreLoggedAndChangeNothing) {
    struct Case {
        const char* setup;
        const char* key;  // named in the error
    };
    // One bad value per case: a negative number, a list of the wrong length, a wrong type, a fade
    // that ends before it starts, a colour channel above 1, unknown names and an excessive count.
    // For an unknown texture or shape the error must quote the bad name itself.
    const Case cases[] = {
        {R"({"lifetime": -1})", "lifetime"},
        {R"({"size": [1, 2, 3]})", "size"},
        {R"({"burst": "many"})", "burst"},
        {R"({"fade": [0.8, 0.2]})", "fade"},
        {R"({"colors": [[1, 2, 0, 1]]})", "colors"},
        {R"({"blend": "Glitter"})", "blend"},
        {R"({"texture": "Unicorn"})", "Unicorn"},
        {R"({"shape": {"type": "Star"}})", "Star"},
        {R"({"maxParticles": 1e9})", "maxParticles"},
    };
    for (const Case& c : cases) {
        // The subscription runs through the whole test, so without this the second case would
        // already count two errors.
        errors.clear();
        ParticleSystem& ps = System();
        content::ApplyEffectSystem(ps, json::parse(c.setup), "test");
        // Exactly one error, and an assertion that ends the test, because the next line reads the
        // first entry.
        ASSERT_EQ(errors.size(), 1u) << c.setup;
        EXPECT_NE(errors[0].find(c.key), std::string::npos) << errors[0];
        // From here on the expected values are a new system's defaults, and all of them are
        // checked in every case, so a bad value may not disturb a neighbouring setting either.
        EXPECT_EQ(ps.main.startLifetime.constantMax, 1.0f) << c.setup;
        EXPECT_EQ(ps.main.startSize.constantMax, 1.0f) << c.setup;
        EXPECT_TRUE(ps.emission.bursts.empty()) << c.setup;
        EXPECT_FALSE(ps.colorOverLifetime.enabled) << c.setup;
        EXPECT_EQ(ps.main.maxParticles, 100) << c.setup;
        EXPECT_EQ(ps.shape.shapeType, ParticleSystemShapeType::Cone) << c.setup;
    }
}
