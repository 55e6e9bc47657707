// The animal object: growth stages and proportions, skins, tint under water, taps and removal, fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "src/animals/AnimalFade.h"
#include "tests/animals/AnimalWorld.h"

namespace florimo::testing {
namespace {
using engine::Vector2;

// --- Proportions and growth, on a bare animal object ---

class Proportions : public ::testing::Test {
protected:
    // The fixed seed makes the randomly chosen growth stages the same on every run.
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Random::InitState(3);
        engine::Time::Reset();
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    // An animal whose every random base scale is exactly `base` (Overall: `overall`), radius 0.4.
    AnimalGameObject& Make(float base, float overall = 1) {
        // The ranges are filled in between BeginBuild and EndBuild because the animal draws its
        // random scales from them when the build closes. A range whose ends are equal leaves a
        // single possible result, which makes the scales predictable.
        engine::Scene& scene = runtime.ActiveScene();
        scene.BeginBuild();
        auto& a = scene.CreateGameObject("animal").AddComponent<AnimalGameObject>();
        a.Radius = 0.4f;
        a.OverallScaleRange = {overall, overall};
        a.HeadScaleRange = a.LegsScaleRange = a.EarScaleRange = a.TailScaleRange = a.NeckScaleRange = {base, base};
        scene.EndBuild();
        return a;
    }
    engine::Runtime runtime;
};

TEST_F(Proportions, TargetScalesAreTheBaseTimesTheStagesFactor) {
    struct Case {
        GrowthState stage;
        TransformType part;
        float expected;  // base 2 times the stage's factor
    } cases[] = {
        {GrowthState::Kid, TransformType::Head, 2.2f},     {GrowthState::Kid, TransformType::Legs, 2.0f},
        {GrowthState::Kid, TransformType::Ears, 1.4f},     {GrowthState::Kid, TransformType::Tail, 1.0f},
        {GrowthState::Kid, TransformType::Neck, 2.1f},     {GrowthState::Teenager, TransformType::Head, 2.0f},
        {GrowthState::Teenager, TransformType::Ears, 1.6f}, {GrowthState::Teenager, TransformType::Tail, 1.2f},
        {GrowthState::Teenager, TransformType::Neck, 2.0f}, {GrowthState::Adult, TransformType::Ears, 2.0f},
    };
    // One animal goes through all the cases, so each target must be worked out from the stored
    // base scale and not from the previous target. Teenager ears are 2 * 0.8 = 1.6; built on the
    // kid's 1.4 they would be 1.12.
    AnimalGameObject& a = Make(2);
    for (const Case& c : cases) {
        a.Growth = c.stage;
        a.ApplyBoneTarget();
        EXPECT_FLOAT_EQ(a.boneTargetScaling[static_cast<size_t>(c.part)], c.expected)
            << "stage " << static_cast<int>(c.stage) << ", part " << static_cast<int>(c.part);
    }
}

TEST_F(Proportions, TheBodyRadiusFollowsTheRandomSizeButNotTheStage) {
    AnimalGameObject& a = Make(1, 1.5f);
    for (GrowthState stage : {GrowthState::Kid, GrowthState::Teenager, GrowthState::Adult}) {
        a.Growth = stage;
        a.ApplyBoneTarget();
        // 0.4 * 1.5 = 0.6 each time: applying the target again must not multiply the radius by the
        // overall scale once more.
        EXPECT_FLOAT_EQ(a.Radius, 0.6f);
    }
    a.Growth = GrowthState::Kid;
    a.ApplyBoneTarget();
    // Entry 0 is the overall scale. It does depend on the stage, with a factor of 0.7 for a kid,
    // although the radius does not.
    EXPECT_FLOAT_EQ(a.boneTargetScaling[0], 1.5f * 0.7f);
}

TEST_F(Proportions, AnAnimalIsBornAtItsTargetSize) {
    AnimalGameObject& a = Make(1.2f);
    EXPECT_EQ(a.boneScaling, a.boneTargetScaling);
    // The stage is random here, so the expected tail is chosen to match it: 1.2 * 0.5 = 0.6 for a
    // kid, 1.2 * 0.6 = 0.72 for a teenager.
    EXPECT_FLOAT_EQ(a.BoneScaleFor(TransformType::Tail),
                    1.2f * (a.Growth == GrowthState::Kid ? 0.5f : 0.6f));
}

TEST_F(Proportions, NewAnimalsAreKidsOrTeenagersInEqualShareAndNeverAdults) {
    int kids = 0, teens = 0;
    for (int i = 0; i < 400; ++i) {
        const AnimalGameObject& a = Make(1);
        ASSERT_NE(a.Growth, GrowthState::Adult);
        (a.Growth == GrowthState::Kid ? kids : teens)++;
    }
    // An equal share of 400 is 200 with a standard deviation of 10, so the bound of 160 lies four
    // deviations below it.
    EXPECT_GT(kids, 160);
    EXPECT_GT(teens, 160);
}

TEST(AnimalColour, DarkerMovesTowardOpaqueBlack) {
    // Each channel goes a quarter of the way to its goal: red 0.8 * 0.75 = 0.6, and alpha, whose
    // goal is 1, 0.2 + 0.25 * 0.8 = 0.4.
    const engine::Color c = AnimalGameObject::Darker({0.8f, 0.6f, 0.4f, 0.2f}, 0.25f);
    EXPECT_FLOAT_EQ(c.r, 0.6f);
    EXPECT_FLOAT_EQ(c.g, 0.45f);
    EXPECT_FLOAT_EQ(c.b, 0.3f);
    EXPECT_FLOAT_EQ(c.a, 0.4f);
}

// --- A spawned animal in the world ---

class SpawnedAnimal : public AnimalWorld {
protected:
    // Redirects the two sound callbacks into lists so that tests can count sounds by name. The
    // names are copied into strings, because a string_view need not stay valid after the call.
    void SetUp() override {
        AnimalWorld::SetUp();
        Build();
        AnimalEffects::PlaySpecies = [this](AnimalCategory, std::string_view name, const engine::Vector3&) {
            species.emplace_back(name);
        };
        AnimalEffects::PlayGlobal = [this](std::string_view name, const engine::Vector3&) { global.emplace_back(name); };
    }
    [[nodiscard]] int Count(const std::vector<std::string>& list, const std::string& name) const {
        int n = 0;
        for (const auto& s : list) n += s == name;
        return n;
    }
    std::vector<std::string> species, global;
};

TEST_F(SpawnedAnimal, GrowingTakesAStageAtATimeAndAnAdultOnlySwells) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {50, 50});
    ASSERT_TRUE(a);
    // The stage after a spawn is random. Forcing Kid and setting the current scales equal to the
    // target gives the growth a known starting size.
    a->Growth = GrowthState::Kid;
    a->ApplyBoneTarget();
    a->boneScaling = a->boneTargetScaling;
    const float kidEars = a->boneScaling[3];
    ac->GrowCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    a->Grow();
    EXPECT_EQ(a->Growth, GrowthState::Teenager);
    EXPECT_EQ(Count(global, "AnimalGrow"), 1);
    const float teenEars = a->boneTargetScaling[3];
    // Entry 3 is the ears. Dividing by the kid's factor 0.7 recovers the base scale, and 0.8 is
    // the teenager's factor.
    EXPECT_FLOAT_EQ(teenEars, kidEars / 0.7f * 0.8f);
    Run(ac->GrowDuration / 4);
    // A quarter of the way along a straight curve (within a frame).
    EXPECT_NEAR(a->boneScaling[3], kidEars + 0.25f * (teenEars - kidEars), 0.02f * (teenEars - kidEars) + 1e-4f);
    Run(ac->GrowDuration);
    EXPECT_EQ(a->boneScaling, a->boneTargetScaling);

    a->Grow();
    EXPECT_EQ(a->Growth, GrowthState::Adult);
    Run(ac->GrowDuration + 0.1f);
    const auto adult = a->boneTargetScaling;

    ac->FullGrowCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    a->Grow();
    EXPECT_EQ(a->Growth, GrowthState::Adult);
    EXPECT_EQ(Count(global, "AnimalFullGrow"), 1);
    Run(ac->FullGrowDuration * 0.75f);
    for (size_t i = 0; i < adult.size(); ++i) {
        // With the straight curve the swelling is 0.1 * 0.75 = 0.075 at this moment, added to each
        // scale alike; the two bounds leave room for the frame length.
        EXPECT_GT(a->boneScaling[i], adult[i] + 0.06f);
        EXPECT_LE(a->boneScaling[i], adult[i] + 0.1f + 1e-5f);
    }
    Run(ac->FullGrowDuration);
    // The curve set above ends at 1, not at 0, so the return to the adult size comes from the end
    // of the growth and not from the curve.
    EXPECT_EQ(a->boneScaling, adult);
    EXPECT_EQ(a->boneTargetScaling, adult);
}

TEST_F(SpawnedAnimal, PolarAndVariantSkinsNeedTheirTexture) {
    AnimalGameObject* a = Spawn(AnimalCategory::Fox, {50, 50});
    ASSERT_TRUE(a);
    auto polar = std::make_shared<engine::Texture2D>(2, 2);
    a->PolarTexture = polar;
    a->PolarIncandescent = 0.3f;
    a->VariantTexture = nullptr;
    a->MakeVariant();
    // The animal was spawned without being started, so this flag shows whether a skin call went
    // ahead: without a texture it returns before starting the animal, with one it starts it at
    // once.
    EXPECT_FALSE(a->started) << "a species without the skin is left alone";
    a->MakePolar();
    EXPECT_TRUE(a->started) << "the skin is put on right after the spawn";
    // Both the detailed and the LOD model need the skin, since a change of view switches between
    // them.
    for (auto* r : {a->AnimalRender.Get(), a->LODAnimalRender.Get()}) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->SharedMaterial()->mainTexture(), polar);
        EXPECT_FLOAT_EQ(r->SharedMaterial()->GetFloat("_Incandescent"), 0.3f);
    }
}

TEST_F(SpawnedAnimal, TapsPlayTheAppearSoundAtMostOnceASecondAndNeverWhileAsleep) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Deer, {50, 50});
    ASSERT_TRUE(a);
    // Drops the sounds made while spawning, so that only the taps are counted.
    species.clear();
    a->Targeted();
    Run(0.5f);
    a->Targeted();
    EXPECT_EQ(Count(species, "Appear"), 1);
    Run(0.6f);
    // This tap comes 1.1 s after the one that was heard but only 0.6 s after the ignored one, so
    // an ignored tap does not start the wait again.
    a->Targeted();
    EXPECT_EQ(Count(species, "Appear"), 2);
}

// Put on the same object as the animal, which asks its behaviour whether it is asleep.
class SleepyBehaviour final : public AnimalBehaviour {
public:
    [[nodiscard]] bool IsSleeping() const override { return true; }
};

TEST(AnimalSounds, ASleepingAnimalIgnoresTapsAndSnoresEveryFiveSeconds) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    int appear = 0, snores = 0;
    AnimalEffects::PlaySpecies = [&](AnimalCategory, std::string_view n, const engine::Vector3&) { appear += n == "Appear"; };
    AnimalEffects::PlayGlobal = [&](std::string_view n, const engine::Vector3&) { snores += n == "AnimalSleeping"; };
    engine::Runtime runtime;
    engine::Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    engine::GameObject& go = scene.CreateGameObject("sleeper");
    auto& a = go.AddComponent<AnimalGameObject>();
    go.AddComponent<SleepyBehaviour>();
    scene.EndBuild();
    runtime.Step(0.1f);
    appear = 0;
    for (int i = 0; i < 3; ++i) {
        a.Targeted();
        runtime.Step(1.5f);
    }
    EXPECT_EQ(appear, 0);
    // A nearly finished timer makes the first snore fall into the first 0.1 s frame. The 110
    // frames last 11 s, enough for the snores near 5.1 s and 10.1 s but not for a fourth.
    a.ambienceSoundTimer = 0.05f;
    for (int i = 0; i < 110; ++i) {
        runtime.Step(0.1f);
        a.UpdateAudio();
    }
    EXPECT_EQ(snores, 3) << "at 0.1 s, then every 5 s";
    // The callbacks refer to local counters, so they must be taken out before the test returns.
    AnimalEffects::Reset();
    engine::Log::SetEcho(true);
}

TEST_F(SpawnedAnimal, TwoRemovalsFadeOutOnceAndRemoveTheAnimalAfterHalfASecond) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Hare, {50, 50});
    ASSERT_TRUE(a);
    // One second hidden and one second of fading in are over by now, so the removal starts from a
    // fully visible animal.
    Run(2.2f);  // faded in
    // The Ref turns false once the animal is destroyed, which the raw pointer cannot show; after
    // the fade only the Ref may be asked.
    engine::Ref<AnimalGameObject> ref(a);
    engine::SkinnedMeshRenderer* shown = a->ActiveMeshRenderer.Get();
    ASSERT_TRUE(shown);
    a->RemoveMe();
    a->RemoveMe();
    Frame();
    EXPECT_EQ(shown->SharedMaterial()->GetShader(), ac->FadeAnimalShader) << "the fade shader at once";
    Run(0.25f);
    ASSERT_TRUE(ref);
    // Half of the 0.5 s fade is over. A second RemoveMe that restarted or doubled the fade would
    // show in this value or in the moment of removal, and the animal still counts until the fade
    // ends.
    EXPECT_NEAR(shown->SharedMaterial()->GetFloat("_Fade"), 0.5f, 0.08f);
    EXPECT_EQ(ac->AnimalCount(), 1);
    Run(0.3f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ac->AnimalCount(), 0);
}

TEST_F(SpawnedAnimal, ASpawnedAnimalIsHiddenForASecondThenFadesInOverOne) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Bear, {50, 50});
    ASSERT_TRUE(a);
    engine::SkinnedMeshRenderer* shown = a->ActiveMeshRenderer.Get();
    ASSERT_TRUE(shown);
    Run(0.9f);
    EXPECT_FALSE(shown->Enabled());
    Run(0.6f);  // half way through the fade
    EXPECT_TRUE(shown->Enabled());
    EXPECT_EQ(shown->SharedMaterial()->GetShader(), ac->FadeAnimalShader);
    EXPECT_NEAR(shown->SharedMaterial()->GetFloat("_Fade"), 0.5f, 0.08f);
    Run(0.75f);
    // At 2.25 s the fade is complete and the normal shader is back in place of the fading one.
    EXPECT_EQ(shown->SharedMaterial()->GetShader(), ac->AnimalShader);
}

TEST_F(SpawnedAnimal, LeavingTheWaterTheTintDriesAtHalfABlendUnitASecond) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Beaver, {50, 50});
    ASSERT_TRUE(a && a->animalBehaviour);
    a->animalBehaviour->TimeSwiming = 3;
    Run(0.3f);
    EXPECT_FLOAT_EQ(a->colorBlend, 1) << "wet within a fifth of a second";
    a->animalBehaviour->TimeSwiming = 0;
    Run(0.5f);
    EXPECT_NEAR(a->colorBlend, 0.75f, 0.01f);
    const engine::Color mid = a->AnimalRender->SharedMaterial()->GetColor("_Color");
    // The colour follows the smoothed blend, not the blend itself: at 0.75 the share of the
    // underwater colour is 3 * 0.5625 - 2 * 0.421875, about 0.84.
    const float k = engine::Mathf::SmoothStep(0, 1, a->colorBlend);
    EXPECT_NEAR(mid.r, a->finalColor.r + (a->underwaterColor.r - a->finalColor.r) * k, 0.01f);
    Run(1.0f);
    EXPECT_NEAR(a->colorBlend, 0.25f, 0.01f);
    Run(0.6f);
    // 0.6 s would take 0.3 from the remaining 0.25, so the blend has to stop at 0 and not go
    // negative.
    EXPECT_FLOAT_EQ(a->colorBlend, 0);
}

TEST_F(SpawnedAnimal, TheUnderwaterTintIsDarkerAndHalfTransparent) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Wolf, {50, 50});
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->underwaterColor.a, 0.5f);
    for (int i = 0; i < 3; ++i) {
        // A channel that is 0 stays 0 when darkened and would make the division below meaningless.
        if (a->finalColor[i] == 0) continue;
        const float share = a->underwaterColor[i] / a->finalColor[i];
        EXPECT_GE(share, 0.5f - 1e-4f);
        EXPECT_LE(share, 0.6f + 1e-4f);
    }
}

TEST_F(SpawnedAnimal, TheShownModelFollowsTheView) {
    AnimalGameObject* a = SpawnStarted(AnimalCategory::Fox, {50, 50});
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->LODAnimalGO->ActiveSelf());
    EXPECT_FALSE(a->AnimalGO->ActiveSelf());
    EXPECT_EQ(a->ActiveMeshRenderer, a->LODAnimalRender);
    world->SetViewMode(NatureViewMode::ZoomView, false);
    EXPECT_TRUE(a->AnimalGO->ActiveSelf());
    EXPECT_FALSE(a->LODAnimalGO->ActiveSelf());
    // The renderer, bones and animation in use must change together with the visible model;
    // otherwise fades and tints, which work through the active renderer, would act on the hidden
    // one.
    EXPECT_EQ(a->ActiveMeshRenderer, a->AnimalRender);
    EXPECT_EQ(a->ActiveBones, a->Bones);
    EXPECT_EQ(a->animalBehaviour->activeAnimation, a->animalBehaviour->AnimationComponent);
}

}  // namespace
}  // namespace florimo::testing
