// Clip events turned into sounds and water effects, the spawn trails' arcs, random clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/animals/AnimalTrail.h"
#include "src/animals/AnimationSoundFx.h"
#include "src/animals/Bones.h"
#include "src/animals/RandomAnimation.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector3;

// Feeds clip events and swim strokes straight into an animal's sound component and checks what
// comes out, with the global AnimalEffects hooks replaced by lambdas that append to the fixture's
// lists. The hooks must be set after the base SetUp, which resets them, and the base TearDown
// resets them again because they capture the fixture. The trail and random-clip tests need no
// animal: the arc is plain arithmetic, and the other two run a bare Runtime whose shared clock
// they reset first.
class SoundFxTest : public AnimalWorld {
protected:
    void SetUp() override {
        AnimalWorld::SetUp();
        Build();
        AnimalEffects::PlayGlobal = [this](std::string_view name, const Vector3&) { sounds.emplace_back(name); };
        AnimalEffects::SwimRipple = [this](const Vector3& at, float, float) { ripples.push_back(at); };
        AnimalEffects::SwimFoam = [this](const Vector3&, float, float) { ++foams; };
        AnimalEffects::Paddling = [this](const Vector3& at) { paddles.push_back(at); };
        animal = SpawnStarted(AnimalCategory::Beaver, {50, 50});
        ASSERT_TRUE(animal);
        // With the behaviour and the movement off, the blends, depth and position that the tests
        // write by hand stay as written.
        animal->animalBehaviour->SetEnabled(false);
        animal->Movement->SetEnabled(false);
        fx = animal->LODAnimalGO->GetComponent<AnimationSoundFx>();
        ASSERT_TRUE(fx);
        // Spawning runs a frame with the hooks already in place, so sounds made by then are
        // dropped here.
        sounds.clear();
    }
    std::vector<std::string> sounds;
    std::vector<Vector3> ripples, paddles;
    int foams = 0;
    AnimalGameObject* animal = nullptr;
    AnimationSoundFx* fx = nullptr;
};

TEST_F(SoundFxTest, FootstepsSoundByGaitAndAsSnowAboveTheMountainLevel) {
    // A light step needs walking to outweigh running, a heavy step the reverse: walk 0.5 against
    // run 0.3 sounds the light one, walk 0.1 against run 0.9 is silent. Height 7 swaps either
    // sound for snow.
    struct Case {
        const char* event;
        float walk, run, height;
        const char* sound;  // "" for none
    } cases[] = {
        {"LightFootStep", 0.5f, 0.3f, 0, "FootStepLight"}, {"LightFootStep", 0, 0.3f, 0, ""},
        {"LightFootStep", 0.1f, 0.9f, 0, ""},             {"LightFootStep", 0.5f, 0.3f, 7, "FootStepSnow"},
        {"HeavyFootStep", 0.3f, 0.5f, 0, "FootStepHeavy"}, {"HeavyFootStep", 0.9f, 0.1f, 0, ""},
        {"HeavyFootStep", 0.3f, 0, 0, ""},                {"HeavyFootStep", 0.3f, 0.5f, 7, "FootStepSnow"},
    };
    for (const Case& c : cases) {
        sounds.clear();
        animal->animalBehaviour->walkBlend = c.walk;
        animal->animalBehaviour->runBlend = c.run;
        animal->transform().SetPosition({50, c.height, 50});
        engine::AnimationEvent e;
        e.functionName = c.event;
        fx->OnAnimationEvent(e);
        const std::string got = sounds.empty() ? "" : sounds.front();
        EXPECT_EQ(got, c.sound) << c.event << " walk " << c.walk << " run " << c.run << " at " << c.height;
        // At most one sound per event, so snow replaces the plain footstep and does not add to it.
        EXPECT_LE(sounds.size(), 1u);
    }
}

TEST_F(SoundFxTest, SwimmingStrokesSplashAndPaddleWithThePawsInTurn) {
    AnimalBehaviour& b = *animal->animalBehaviour;
    Movement& m = *animal->Movement;
    b.swimingBlend = 0;
    fx->WaterFootStep();
    EXPECT_TRUE(sounds.empty()) << "no strokes on land";

    b.swimingBlend = 0.8f;
    // The map is dry, so the water is faked: with the level at -2 the ground goes to -7 and the
    // animal to -2.5.
    m.depth = world->WaterLevel - 5;                                      // deep water
    animal->transform().SetPosition({50, world->WaterLevel - 0.5f, 50});  // just under the surface
    animal->AnimateFx = true;
    // An empty order takes the paddling away and leaves the sound, ripple and foam.
    fx->SwimPawOrder.clear();
    fx->WaterFootStep();
    EXPECT_EQ(sounds, std::vector<std::string>{"AnimalSwim"});
    ASSERT_EQ(ripples.size(), 1u);
    EXPECT_FLOAT_EQ(ripples[0].y, world->WaterLevel - 0.25f * animal->Radius * m.forward.y);
    EXPECT_EQ(foams, 1);
    EXPECT_TRUE(paddles.empty()) << "no paw order, no paddling";

    const florimo::Bones* bones = animal->ActiveBones.Get();
    ASSERT_TRUE(bones && bones->Paws.size() == 4 && bones->Paws[3]);
    // Two entries and three strokes make the index wrap: paws 3, 0, then 3 again.
    fx->SwimPawOrder = {PawBones::BackRight, PawBones::FrontLeft};
    fx->currentPaw = 0;
    fx->WaterFootStep();
    fx->WaterFootStep();
    fx->WaterFootStep();
    ASSERT_EQ(paddles.size(), 3u);
    EXPECT_EQ(paddles[0], bones->Paws[3]->Position());
    EXPECT_EQ(paddles[1], bones->Paws[0]->Position());
    EXPECT_EQ(paddles[2], bones->Paws[3]->Position());

    animal->AnimateFx = false;  // far away or out of view: the sound only
    ripples.clear();
    fx->WaterFootStep();
    EXPECT_TRUE(ripples.empty());
    EXPECT_EQ(sounds.back(), "AnimalSwim");
}

TEST(AnimalTrailArc, TheMiddlePointRisesFortyUnitsUpOrRolledToEitherSide) {
    const Vector3 from(0, 0, 0), to(0, 0, 10);
    // A lift of 40 rolled by 45 degrees splits into about 28.28 sideways and 28.28 up. The middle
    // point stands over the end of the trail, at z 10, not halfway along.
    const float s = 40 * std::sqrt(0.5f);
    struct Case {
        int side;
        Vector3 mid;
    } cases[] = {{0, {0, 40, 10}}, {1, {-s, s, 10}}, {2, {s, s, 10}}};
    for (const Case& c : cases) {
        const Vector3 m = AnimalTrail::MidPoint(from, to, c.side);
        EXPECT_NEAR(m.x, c.mid.x, 1e-3f) << c.side;
        EXPECT_NEAR(m.y, c.mid.y, 1e-3f) << c.side;
        EXPECT_NEAR(m.z, c.mid.z, 1e-3f) << c.side;
    }
}

TEST(AnimalTrailArc, TheTrailFollowsItsCurveAndGoesAtTheEnd) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    engine::Runtime runtime;
    engine::GameObject& go = runtime.ActiveScene().CreateGameObject("trail");
    auto& trail = go.AddComponent<AnimalTrail>();
    trail.Init({0, 0, 0}, {0, 0, 10}, 1, 0);
    // The reference turns null once the object is destroyed, which is how the end of the trail is
    // seen.
    engine::Ref<engine::GameObject> ref(&go);
    runtime.RunFrames(15, 1.0f / 60);  // a quarter of the way
    const Vector3 p = go.transform().Position();
    EXPECT_NEAR(p.y, 15, 0.2f);   // 2 t (1 - t) 40 with t = 1/4
    // The end point pulls too: 2 t (1 - t) 10 + t t 10 = 3.75 + 0.625 at t = 1/4.
    EXPECT_NEAR(p.z, 4.375f, 0.1f);
    // 65 frames in total, just past the trail's one second.
    runtime.RunFrames(50, 1.0f / 60);
    EXPECT_FALSE(ref);
    engine::Log::SetEcho(true);
}

TEST(RandomClips, EveryFewSecondsAClipAtItsOwnSpeed) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    engine::Random::InitState(9);
    engine::Runtime runtime;
    engine::Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    engine::GameObject& go = scene.CreateGameObject("decor");
    // The clips' keys address this child by name.
    engine::GameObject& bone = scene.CreateGameObject("bone", &go.transform());
    (void)bone;
    auto& player = go.AddComponent<engine::Animation>();
    // Off, so that a playing clip can only have been started by RandomAnimation.
    player.playAutomatically = false;
    for (const char* name : {"a", "b"}) {
        auto clip = std::make_shared<engine::AnimationClip>(name);
        // Looping keeps the one-second clip playing until the check, whenever it began.
        clip->SetWrapMode(engine::WrapMode::Loop);
        clip->AddEulerKey("bone", 0, {0, 0, 0});
        clip->AddEulerKey("bone", 1, {0, 90, 0});
        player.AddClip(clip);
    }
    go.AddComponent<RandomAnimation>();
    scene.EndBuild();
    runtime.RunFrames(60, 1.0f / 30);  // 2 s: not yet
    EXPECT_FALSE(player.IsPlaying());
    runtime.RunFrames(100, 1.0f / 30);  // past 5 s: one of them
    ASSERT_TRUE(player.IsPlaying());
    // Either clip may be drawn, so the speed is read from whichever is playing.
    const engine::AnimationState* playing = player.IsPlaying("a") ? player.GetState("a") : player.GetState("b");
    EXPECT_GE(playing->Speed(), 0.8f);
    EXPECT_LE(playing->Speed(), 1.5f);
    engine::Log::SetEcho(true);
}

}  // namespace
}  // namespace florimo::testing
