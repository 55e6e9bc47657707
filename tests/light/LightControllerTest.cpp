// The day cycle: how the light sets blend, how the cycle steps, wraps, scrolls back and announces the
// coming time of day, where it starts, and where the moon stands.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "content/light/LightContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"
#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "src/light_sound/LightController.h"
#include "src/light_sound/Moon.h"

using namespace florimo;
using namespace engine;

namespace {

LightSet Set(DayTime t, float duration) {
    LightSet s;
    s.DayTime = t;
    s.Duration = duration;
    return s;
}

// 60 s day, 20 s dusk, 60 s night, 20 s dawn.
std::vector<LightSet> FourMoods() {
    return {Set(DayTime::Day, 60), Set(DayTime::Dusk, 20), Set(DayTime::Night, 60), Set(DayTime::Dawn, 20)};
}

class LightFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Random::InitState(7);
    }
    void TearDown() override {
        runtime.reset();
        RenderSettings::Reset();
        Log::SetEcho(true);
    }

    LightController& Make(std::vector<LightSet> cycle, std::optional<DayTime> hold = std::nullopt) {
        runtime = std::make_unique<Runtime>();
        Scene& scene = runtime->ActiveScene();
        scene.BeginBuild();
        GameObject& keyObject = scene.CreateGameObject("Key");
        key = &keyObject.AddComponent<Light>();
        GameObject& fillObject = scene.CreateGameObject("Fill");
        fill = &fillObject.AddComponent<Light>();
        GameObject& go = scene.CreateGameObject("Lights");
        lc = &go.AddComponent<LightController>();
        lc->LightCycle = std::move(cycle);
        lc->KeyLight = key;
        lc->FillLight = fill;
        lc->HoldAt = hold;
        lightChanged = lc->OnLightChanged.Subscribe([this](DayTime t) { announced.push_back(t); });
        scene.EndBuild();
        runtime->Step(0);
        return *lc;
    }

    std::unique_ptr<Runtime> runtime;
    LightController* lc = nullptr;
    Light* key = nullptr;
    Light* fill = nullptr;
    std::vector<DayTime> announced;
    engine::Subscription lightChanged;
};

void ExpectNear(const Vector4& actual, const Vector4& expected, const char* what, float p) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << "[" << i << "] at p = " << p;
}

}  // namespace

// Colours and intensities blend separately and are multiplied afterwards, so a quarter of the way the
// product is not a quarter of the way between the two products.
TEST_F(LightFixture, BlendMultipliesBlendedColoursByBlendedIntensities) {
    Make(FourMoods(), DayTime::Day);
    LightSet a = Set(DayTime::Day, 10), b = Set(DayTime::Night, 10);
    a.AmbientColor = {0.2f, 0.4f, 0.8f, 1}, b.AmbientColor = {0.6f, 0.4f, 0.0f, 1};
    a.AmbientIntencity = 1, b.AmbientIntencity = 3;
    a.AmbientMinFill = 0.9f, b.AmbientMinFill = 0.5f;
    a.AmbientPosition = {0, 0, 0}, b.AmbientPosition = {4, 8, -4};
    a.KeyColor = {1, 1, 0.5f, 1}, b.KeyColor = {0.2f, 0.6f, 1, 1};
    a.KeyIntencity = 2, b.KeyIntencity = 0;
    a.KeyDirection = Quat::Euler(0, 0, 0), b.KeyDirection = Quat::Euler(0, 90, 0);
    a.FillColor = {0, 0, 1, 1}, b.FillColor = {1, 0, 1, 1};
    a.FillIntencity = 0.5f, b.FillIntencity = 1.5f;
    a.FillDirection = Quat::Euler(0, 0, 0), b.FillDirection = Quat::Euler(0, -90, 0);
    a.ShadowStrength = 0.2f, b.ShadowStrength = 1.0f;
    a.ShadowBias = 0.1f, b.ShadowBias = 0.5f;

    struct Case {
        float p;
        Vector4 ambient, position, keyColor, keyDirection, keyLightColor, fillColor, fillDirection;
        float shadowStrength, shadowBias;
    };
    const float s225 = std::sin(22.5f * Mathf::Deg2Rad), c225 = std::cos(22.5f * Mathf::Deg2Rad);
    const float s675 = std::sin(67.5f * Mathf::Deg2Rad), c675 = std::cos(67.5f * Mathf::Deg2Rad);
    const Case cases[] = {
        // colour (0.3, 0.4, 0.6) x intensity 1.5; key (0.8, 0.9, 0.625) x 1.5; fill (0.25, 0, 1) x 0.75
        {0.25f, {0.45f, 0.6f, 0.9f, 0.8f}, {1, 2, -1, 1}, {1.2f, 1.35f, 0.9375f, 1.5f}, {-s225, 0, -c225, 1},
         {0.8f, 0.9f, 0.625f, 1}, {0.1875f, 0, 0.75f, 0.75f}, {s225, 0, -c225, 1}, 0.4f, 0.2f},
        // colour (0.5, 0.4, 0.2) x 2.5; key (0.4, 0.7, 0.875) x 0.5; fill (0.75, 0, 1) x 1.25
        {0.75f, {1.25f, 1.0f, 0.5f, 0.6f}, {3, 6, -3, 1}, {0.2f, 0.35f, 0.4375f, 0.5f}, {-s675, 0, -c675, 1},
         {0.4f, 0.7f, 0.875f, 1}, {0.9375f, 0, 1.25f, 1.25f}, {s675, 0, -c675, 1}, 0.8f, 0.4f},
    };
    auto global = [](const char* name) { return Shader::GetGlobalVector(name); };
    for (const Case& c : cases) {
        lc->BlendLightSets(a, b, c.p);
        ExpectNear(global("_AmbientColor"), c.ambient, "_AmbientColor", c.p);
        ExpectNear(global("_AmbientPosition"), c.position, "_AmbientPosition", c.p);
        ExpectNear(global("_KeyColor"), c.keyColor, "_KeyColor", c.p);
        ExpectNear(global("_KeyDirection"), c.keyDirection, "_KeyDirection", c.p);
        ExpectNear(global("_FillColor"), c.fillColor, "_FillColor", c.p);
        ExpectNear(global("_FillDirection"), c.fillDirection, "_FillDirection", c.p);
        // The key light carries its colour without the intensity, which goes into its own field.
        ExpectNear(key->color, c.keyLightColor, "key light colour", c.p);
        EXPECT_NEAR(key->intensity, c.keyColor.w, 1e-4f);
        EXPECT_NEAR(key->shadowStrength, c.shadowStrength, 1e-4f);
        EXPECT_NEAR(key->shadowBias, c.shadowBias, 1e-4f);
        ExpectNear(Vector4(key->transform().Rotation() * Vec::Back, 1), c.keyDirection, "key light rotation", c.p);
        // The fill light is coloured, never turned.
        EXPECT_NEAR(Quat::Angle(fill->transform().Rotation(), Quat::Identity), 0, 1e-3f);
        EXPECT_NEAR(fill->intensity, c.fillColor.w, 1e-4f);
        EXPECT_FLOAT_EQ(lc->Progress, c.p);
    }
    // Past the end the position stays at the second set's.
    lc->BlendLightSets(a, b, 1.5f);
    ExpectNear(global("_AmbientPosition"), {4, 8, -4, 1}, "_AmbientPosition", 1.5f);
}

// Unlit particles see the ambient term and 0.6 of the key, never more than white.
TEST_F(LightFixture, ParticleTintFollowsTheLightUpToWhite) {
    Make(FourMoods(), DayTime::Day);
    LightSet night = Set(DayTime::Night, 10);
    night.AmbientColor = {0.1f, 0.2f, 0.3f, 1};
    night.AmbientIntencity = 1;
    night.KeyColor = {0.5f, 0.5f, 1, 1};
    night.KeyIntencity = 0.5f;
    night.FillIntencity = 0;
    lc->ApplyLightSet(night);
    ExpectNear(Shader::GetGlobalVector("_LightTint"), {0.25f, 0.35f, 0.6f, 1}, "_LightTint", 0);
    LightSet noon = night;
    noon.AmbientColor = {0.6f, 0.6f, 0.6f, 1};
    noon.KeyColor = {1, 1, 1, 1};
    noon.KeyIntencity = 1.2f;
    lc->ApplyLightSet(noon);
    ExpectNear(Shader::GetGlobalVector("_LightTint"), {1, 1, 1, 1}, "_LightTint", 0);
}

TEST_F(LightFixture, EveryFrameBlendsTheCurrentSetIntoTheNextByProgress) {
    std::vector<LightSet> cycle = FourMoods();
    cycle[1].KeyIntencity = 1.0f;  // dusk
    cycle[2].KeyIntencity = 0.2f;  // night
    Make(cycle);
    lc->JumpTo(DayTime::Dusk);
    lc->HoldAt.reset();
    struct Step {
        float seconds;  // into dusk
        float intensity;
    };
    // 1 -> 0.2 over dusk's 20 s: a quarter in 0.8, three quarters in 0.4.
    for (const Step s : {Step{5, 0.8f}, Step{10, 0.6f}, Step{15, 0.4f}}) {
        while (lc->CurrentTime() < s.seconds - 1e-3f) runtime->Step(0.25f);
        EXPECT_EQ(lc->CurrentLightSet(), 1);
        EXPECT_NEAR(lc->NormalizedTime, s.seconds / 20, 1e-4f);
        EXPECT_NEAR(key->intensity, s.intensity, 1e-4f) << s.seconds << " s into dusk";
    }
}

TEST_F(LightFixture, CycleLengthAndMidnightComeFromTheSets) {
    Make(FourMoods());
    EXPECT_FLOAT_EQ(lc->DayDuration(), 160);
    EXPECT_FLOAT_EQ(lc->MidNightTime, 80);
    EXPECT_FLOAT_EQ(lc->MidNightTimeNormalized, 0.5f);

    // With two night sets the later one is midnight; without any, midnight is at 0.
    Make({Set(DayTime::Night, 10), Set(DayTime::Day, 30), Set(DayTime::Night, 20), Set(DayTime::Dawn, 40)});
    EXPECT_FLOAT_EQ(lc->MidNightTime, 40);
    EXPECT_FLOAT_EQ(lc->MidNightTimeNormalized, 0.4f);
    Make({Set(DayTime::Day, 10), Set(DayTime::Dusk, 10)});
    EXPECT_FLOAT_EQ(lc->MidNightTime, 0);
}

// The night is announced 40 % into dusk (8 s of 20), once, and not a frame earlier.
TEST_F(LightFixture, NextTimeOfDayIsAnnouncedFortyPercentIntoTheSet) {
    Make(FourMoods());
    lc->JumpTo(DayTime::Dusk);
    lc->HoldAt.reset();
    announced.clear();
    for (int i = 0; i < 31; ++i) runtime->Step(0.25f);  // 7.75 s (frames are at most 1/3 s)
    EXPECT_TRUE(announced.empty());
    runtime->Step(0.25f);  // 8 s
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], DayTime::Night);
    for (int i = 0; i < 60; ++i) runtime->Step(0.25f);  // 3 s into the night, short of its own 40 %
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(lc->DayTime(), DayTime::Night);
}

TEST_F(LightFixture, AfterTheLastSetComesTheFirst) {
    Make(FourMoods());
    lc->JumpTo(DayTime::Dawn);
    lc->HoldAt.reset();
    for (int i = 0; i < 84; ++i) runtime->Step(0.25f);  // 21 s
    EXPECT_EQ(lc->CurrentLightSet(), 0);
    EXPECT_EQ(lc->NextLightSet(), 1);
    EXPECT_NEAR(lc->CurrentTime(), 1, 1e-4f);
    EXPECT_EQ(lc->DayTime(), DayTime::Day);
    EXPECT_NEAR(lc->NormalizedDayTime, 1.0f / 160, 1e-5f);  // the day clock wrapped too
}

// A scroll back past the start of the current set steps back one set a frame until the time is not
// negative: from 0 s into dusk, 89 s back is 51 s into the night before.
TEST_F(LightFixture, NegativeScrollStepsBackOneSetPerFrame) {
    Make(FourMoods(), DayTime::Dusk);  // held: only the scroll moves the clocks
    lc->ScrollTime(-89);
    struct Frame {
        int set;
        float time;
    };
    for (const Frame f : {Frame{0, -29}, Frame{3, -9}, Frame{2, 51}, Frame{2, 51}}) {
        runtime->Step(0.1f);
        EXPECT_EQ(lc->CurrentLightSet(), f.set);
        EXPECT_NEAR(lc->CurrentTime(), f.time, 1e-3f);
    }
    EXPECT_EQ(lc->NextLightSet(), 3);
    EXPECT_NEAR(lc->NormalizedDayTime, 131.0f / 160, 1e-4f);
    EXPECT_TRUE(announced.empty());
    lc->ScrollTime(0);
    EXPECT_NEAR(lc->TotalTime(), 131 - 160, 1e-3f);
}

TEST_F(LightFixture, StartIsARandomPointOfTheCycle) {
    std::set<int> sets;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Random::InitState(seed);
        Make(FourMoods());
        const int current = lc->CurrentLightSet();
        sets.insert(current);
        const float before[] = {0, 60, 80, 140};
        EXPECT_GE(lc->CurrentTime(), 0);
        EXPECT_LE(lc->CurrentTime(), FourMoods()[current].Duration);
        EXPECT_NEAR(lc->TotalTime(), before[current] + lc->CurrentTime(), 1e-3f);
        EXPECT_EQ(lc->NextLightSet(), (current + 1) % 4);
    }
    EXPECT_EQ(sets.size(), 4u);  // every set can be the first
}

TEST_F(LightFixture, HeldTimeStaysAtTheStartOfItsMood) {
    Make(FourMoods(), DayTime::Night);
    runtime->RunFrames(100, 0.5f);
    EXPECT_EQ(lc->DayTime(), DayTime::Night);
    EXPECT_EQ(lc->CurrentTime(), 0);
    EXPECT_EQ(lc->Progress, 0);
}

// The moon stands highest when the night begins, low and hidden half a cycle later.
TEST_F(LightFixture, MoonOrbitsInStepWithTheCycle) {
    Make(FourMoods(), DayTime::Day);
    Scene& scene = runtime->ActiveScene();
    scene.BeginBuild();
    GameObject& holder = scene.CreateGameObject("Holder");
    GameObject& moonObject = scene.CreateGameObject("Moon");
    moonObject.transform().SetParent(&holder.transform(), false);
    moonObject.AddComponent<MeshFilter>();
    auto& renderer = moonObject.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(std::make_shared<Material>(Shader::Find("Standard")));
    auto& moon = moonObject.AddComponent<Moon>();
    moon.Holder = &holder;
    moon.RotSpeed = 0;
    scene.EndBuild();
    runtime->Step(0);

    struct Case {
        float dayTime;  // normalized
        Vector3 local;
        bool shown;
    };
    const float r = 225 / std::sqrt(2.0f);
    const Case cases[] = {
        {0.5f, {0, -65, 225}, true},                               // midnight: 30 + mid + 20
        {0.625f, {r, 30 * std::cos(Mathf::PI / 4) - 95, r}, true},  // an eighth on
        {0.75f, {225, -95, 0}, true},                              // a quarter on: cos = 0
        {1.0f, {0, -125, -225}, false},                            // opposite: below mid
    };
    const Vector3 centre{10, 40, -5};
    for (const Case& c : cases) {
        lc->NormalizedDayTime = c.dayTime;
        moon.UpdateHolder(centre);
        const Vector3 p = moonObject.transform().LocalPosition();
        EXPECT_NEAR(p.x, c.local.x, 1e-2f) << c.dayTime;
        EXPECT_NEAR(p.y, c.local.y, 1e-2f) << c.dayTime;
        EXPECT_NEAR(p.z, c.local.z, 1e-2f) << c.dayTime;
        EXPECT_EQ(renderer.Enabled(), c.shown) << c.dayTime;
        EXPECT_NEAR(holder.transform().Position().y, 40, 1e-4f);
        if (c.shown) {
            EXPECT_NEAR(renderer.GetMaterial()->GetFloat("_YLimit"), 40 - 115 + 10, 1e-4f);
        }
    }
}

TEST(LightContentTest, BadSetsAreSkippedOrRepaired) {
    Log::SetEcho(false);
    int errors = 0;
    const int token = Log::Subscribe([&](const LogEntry& e) { errors += e.type == LogType::Error; });
    const auto doc = nlohmann::json::parse(R"({"LightCycle": [
        {"DayTime": "Dusk", "Duration": 12, "KeyIntencity": 0.5, "AmbientColor": [0.1, 0.2, 0.3]},
        {"DayTime": "Noon", "Duration": 5},
        {"DayTime": "night", "Duration": -3, "KeyColor": "blue", "KeyIntencity": "bright"},
        7
    ]})");
    const auto cycle = content::ParseLightCycle(doc);
    Log::Unsubscribe(token);
    Log::SetEcho(true);
    ASSERT_EQ(cycle.size(), 2u);
    EXPECT_EQ(cycle[0].DayTime, DayTime::Dusk);
    EXPECT_FLOAT_EQ(cycle[0].Duration, 12);
    EXPECT_FLOAT_EQ(cycle[0].KeyIntencity, 0.5f);
    EXPECT_FLOAT_EQ(cycle[0].AmbientColor.b, 0.3f);
    EXPECT_EQ(cycle[1].DayTime, DayTime::Night);
    EXPECT_FLOAT_EQ(cycle[1].Duration, 1);
    EXPECT_EQ(cycle[1].KeyColor, LightSet{}.KeyColor);
    EXPECT_FLOAT_EQ(cycle[1].KeyIntencity, LightSet{}.KeyIntencity);
    EXPECT_EQ(errors, 5);  // the unknown time, the bad duration, two bad fields, the non-object
}

// The skies made ahead on a worker are the ones a scene then loads, each under its own name and both of
// its resolution names, and each the picture its own mood makes.
TEST(LightContentTest, PrefetchedSkiesAreTheOnesLoadedByName) {
    content::PrefetchSkyTextures();
    content::WaitForSkyTextures();
    EXPECT_TRUE(content::SkyTexturesPrefetched());
    const auto& names = content::SkyTextureNames();
    ASSERT_EQ(names.size(), 4u);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const auto sky = Resources::Load<Texture2D>("Textures/Skybox/" + names[i] + "_2048");
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->name, names[i]);
        EXPECT_EQ(sky, Resources::Load<Texture2D>("Textures/Skybox/" + names[i] + "_4096"));
        EXPECT_EQ(sky->Height(), 512);
        EXPECT_EQ(sky->Width(), 1024);
    }
}
