// The effects that sound: the new animal's burst at its place after its delay, the empty food box.
#include <gtest/gtest.h>

#include "engine/fx/ParticleSystem.h"
#include "src/animals/effects/AnimalParticleEffects.h"
#include "src/animals/effects/FoodParticleEffects.h"
#include "src/ecosystem/EcosystemEffects.h"
#include "src/light_sound/AudioHub.h"
#include "tests/audio/ServiceFixture.h"

using namespace engine;
using namespace florimo;
using florimo::testing::ServiceScene;
using florimo::testing::Sound;

namespace {

// Two particle effects are made in a scene with an AudioHub whose two sound clips are filled in
// here, and the tests read back from the audio service which effect source played last. The burst
// is fired through its EcosystemEffects hook, the food box dust by a direct call. The destructor
// clears the hooks, which are global and would otherwise outlast the effects of this scene.
class EffectSounds : public ServiceScene {
protected:
    EffectSounds() {
        hub = &runtime.ActiveScene().CreateGameObject("hub").AddComponent<AudioHub>();
        hub->NewAnimalAppeardBoom = Sound<SAEffect>("boom");
        hub->NoFoodLeft = Sound<SAEffect>("empty");
    }
    ~EffectSounds() override { EcosystemEffects::Reset(); }

    template <class E>
    E& Make() {
        GameObject& go = runtime.ActiveScene().CreateGameObject("effect");
        go.AddComponent<ParticleSystem>().main.playOnAwake = false;
        return go.AddComponent<E>();
    }

    AudioHub* hub = nullptr;
};

}  // namespace

TEST_F(EffectSounds, TheSpawnBurstSoundsAtTheNewAnimalAfterItsDelay) {
    Make<BoomEffect>();
    ASSERT_TRUE(EcosystemEffects::Boom);
    EcosystemEffects::Boom(Vector3(12, 3, 40), 1.0f);  // as a habitat area fires it
    Run(0.95f);
    // 0.95 s have passed of the 1 s delay; the next 0.1 s carries the time to 1.05 s, past it.
    EXPECT_EQ(service->LastEffectSource(), 0) << "silent during the delay";
    Run(0.1f);
    ASSERT_EQ(service->LastEffectSource(), 1);
    EXPECT_TRUE(EffectSource(1).isPlaying());
    EXPECT_EQ(service->EffectSources()[1]->transform().Position(), Vector3(12, 3, 40));
}

TEST_F(EffectSounds, AnEmptyFoodBoxSoundsAtOnceWithoutAPlace) {
    auto& dust = Make<FoodBoxDust>();
    dust.Fire(Vector3(5, 0, 5));
    Run(0.02f);
    ASSERT_EQ(service->LastEffectSource(), 1);
    EXPECT_TRUE(EffectSource(1).isPlaying());
    // A spatial blend of 0 is fully 2D, so the distance to the listener changes nothing.
    EXPECT_EQ(EffectSource(1).spatialBlend, 0.0f) << "heard as a sound of the interface";
}
