/*
 * Keeps a clock running through a ring of light sets and turns it into blended light values for
 * the shaders, the light components and the ambient term. Start measures the day and picks the
 * starting point; each Update advances currentTime (within the set) and totalTime (within the
 * day), then Publish steps the set, announces and blends. ScrollTime only shifts the clocks, so it
 * shows at the next Update, while JumpTo blends at once. The two clocks must move together, or the
 * published day position drifts from the set on show.
 */
#include "src/light_sound/LightController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/world/TextureController.h"

namespace florimo {
using namespace engine;

namespace {
constexpr float kAnnounceAt = 0.4f;  // share of a set after which the next time of day is announced
constexpr float kKeyShareOfTint = 0.6f;  // a particle lit from all sides sees about this much of the key

Color LerpColor(const Color& a, const Color& b, float p) { return a + (b - a) * p; }
float LerpFloat(float a, float b, float p) { return a + (b - a) * p; }
// Rotates the back axis, so shaders receive the direction opposite to the one the rotation faces.
Vector4 Direction(const Quaternion& q) { return Vector4(q * Vec::Back, 1); }
}  // namespace

DayTime LightController::GetTimeOfCurrentLightSet() const {
    if (LightCycle.empty()) return DayTime::Day;
    return LightCycle[currentLightSet].DayTime;
}

float LightController::SumOfDurationsBefore(int index) const {
    float sum = 0;
    for (int i = 0; i < index; ++i) sum += LightCycle[i].Duration;
    return sum;
}

void LightController::Start() {
    // Ids and texC are set before the empty-cycle return, so ApplyLightSet has them even without a
    // cycle.
    _AmbientColor = PropertyToID("_AmbientColor");
    _AmbientPosition = PropertyToID("_AmbientPosition");
    _KeyColor = PropertyToID("_KeyColor");
    _KeyDirection = PropertyToID("_KeyDirection");
    _FillColor = PropertyToID("_FillColor");
    _FillDirection = PropertyToID("_FillDirection");
    _LightTint = PropertyToID("_LightTint");
    texC = TextureController::Instance();
    if (KeyLight) RenderSettings::sun = KeyLight;
    // started stays false here, which keeps Update away from Publish and StepSet: both index the
    // cycle, and StepSet divides by its size.
    if (LightCycle.empty()) {
        Log::Warning("LightController: the light cycle is empty; the light stays as it is");
        return;
    }

    dayDuration = 0;
    MidNightTime = 0;
    for (const LightSet& set : LightCycle) {
        // With several night sets the start of the last one wins; with none it stays 0. Day 60 s
        // then Night 30 s gives 60, normalized 60 / 90 = 0.667.
        if (set.DayTime == DayTime::Night) MidNightTime = dayDuration;
        dayDuration += set.Duration;
    }
    MidNightTimeNormalized = dayDuration > 0 ? MidNightTime / dayDuration : 0;

    started = true;
    if (HoldAt) {
        JumpTo(*HoldAt);
        return;
    }
    const int count = static_cast<int>(LightCycle.size());
    currentLightSet = Random::Range(0, count);
    nextLightSet = (currentLightSet + 1) % count;
    currentTime = Random::Range(0.0f, LightCycle[currentLightSet].Duration);
    // Derived from the set and its clock so that both agree: durations 10, 20, 30 with set 1 at 5
    // s give 15.
    totalTime = SumOfDurationsBefore(currentLightSet) + currentTime;
    // The first frame shows the starting point; the announcement waits for a real crossing.
    NormalizedTime = LightCycle[currentLightSet].Duration > 0 ? currentTime / LightCycle[currentLightSet].Duration : 0;
    BlendLightSets(LightCycle[currentLightSet], LightCycle[nextLightSet], NormalizedTime);
}

void LightController::Update() {
    if (!started) return;
    // Holding stops only the clocks; publishing goes on, so a scroll still shows.
    if (!HoldAt) {
        currentTime += Time::deltaTime;
        totalTime += Time::deltaTime;
    }
    Publish();
}

void LightController::ScrollTime(float time) {
    if (time == 0) return;
    currentTime += time;
    totalTime += time;
}

// Does not invoke OnLightChanged itself; with progress back at 0, Publish can announce the
// following set later.
void LightController::JumpTo(florimo::DayTime dayTime) {
    for (int i = 0; i < static_cast<int>(LightCycle.size()); ++i) {
        if (LightCycle[i].DayTime != dayTime) continue;
        currentLightSet = i;
        nextLightSet = (i + 1) % static_cast<int>(LightCycle.size());
        currentTime = 0;
        totalTime = SumOfDurationsBefore(i);
        NormalizedTime = 0;
        BlendLightSets(LightCycle[currentLightSet], LightCycle[nextLightSet], 0);
        return;
    }
}

// One step of the cycle: wrap the clocks, move at most one set, announce, blend.
void LightController::Publish() {
    // fmod keeps the sign of its first argument, so a clock scrolled below zero needs the second
    // wrap: -10 in a 90 s day gives -10, then 80, then 80 / 90 = 0.889.
    if (dayDuration > 0) NormalizedDayTime = std::fmod(std::fmod(totalTime, dayDuration) + dayDuration, dayDuration) / dayDuration;
    // Must come before NormalizedTime is read below, because a step resets it to 0 or 1 for the
    // set just entered.
    StepSet();
    const float before = NormalizedTime;
    const float duration = LightCycle[currentLightSet].Duration;
    NormalizedTime = duration > 0 ? currentTime / duration : 0;
    // Fires on the upward crossing only: 0.39 to 0.41 announces, 0.41 to 0.43 or 0.5 to 0.3 does
    // not.
    if (before < kAnnounceAt && NormalizedTime >= kAnnounceAt) OnLightChanged.Invoke(LightCycle[nextLightSet].DayTime);
    BlendLightSets(LightCycle[currentLightSet], LightCycle[nextLightSet], NormalizedTime);
}

void LightController::StepSet() {
    const int count = static_cast<int>(LightCycle.size());
    if (currentTime < 0) {
        // Adding count keeps the index from going negative: from set 0 of 3, (0 + 3 - 1) % 3 = 2.
        // The index moves first, since the time to add is that of the set entered: -1 s becomes 19
        // s in a 20 s set.
        currentLightSet = (currentLightSet + count - 1) % count;
        currentTime += LightCycle[currentLightSet].Duration;
        // Keeps the crossing test from announcing the set we stepped back into.
        NormalizedTime = 1;
    } else if (currentTime >= LightCycle[currentLightSet].Duration) {
        // Here the set being left supplies the duration, so this precedes the index change. The
        // remainder is kept: 10.5 s in a 10 s set starts the next at 0.5 s.
        currentTime -= LightCycle[currentLightSet].Duration;
        currentLightSet = (currentLightSet + 1) % count;
        NormalizedTime = 0;
    }
    nextLightSet = (currentLightSet + 1) % count;
}

// Reads no clock and does not need sets from the cycle, but a running cycle overwrites the result
// at its next Update.
void LightController::BlendLightSets(const LightSet& a, const LightSet& b, float p) {
    if (texC) {
        CurrentSkyTexture = texC->GetSkyBoxTexture(a.SkyTexture);
        NextSkyTexture = texC->GetSkyBoxTexture(b.SkyTexture);
    }
    Progress = p;

    ShaderProperties& globals = Shader::Globals();
    // Colour and intensity are blended separately, then multiplied: colour 1 to 0 and intensity 2
    // to 0 give 0.5 * 1 = 0.5 halfway.
    const Color ambient = LerpColor(a.AmbientColor, b.AmbientColor, p) * LerpFloat(a.AmbientIntencity, b.AmbientIntencity, p);
    globals.SetColor(_AmbientColor, Color(Vector3(ambient), LerpFloat(a.AmbientMinFill, b.AmbientMinFill, p)));
    globals.SetVector(_AmbientPosition, Vector4(Vec::Lerp(a.AmbientPosition, b.AmbientPosition, p), 1));

    const Color k = LerpColor(a.KeyColor, b.KeyColor, p);
    const float i = LerpFloat(a.KeyIntencity, b.KeyIntencity, p);
    const Quaternion keyRotation = Quat::Slerp(a.KeyDirection, b.KeyDirection, p);
    // The colour is already scaled by intensity, and alpha carries the intensity itself; the fill
    // below is packed alike.
    globals.SetColor(_KeyColor, Color(Vector3(k) * i, i));
    globals.SetVector(_KeyDirection, Direction(keyRotation));
    if (Light* key = KeyLight.Get()) {
        key->transform().SetRotation(keyRotation);
        // Unscaled, because the component has its own intensity and would otherwise count it
        // twice.
        key->color = Color(Vector3(k), 1);
        key->intensity = i;
        key->shadowStrength = LerpFloat(a.ShadowStrength, b.ShadowStrength, p);
        key->shadowBias = LerpFloat(a.ShadowBias, b.ShadowBias, p);
    }

    const Color f = LerpColor(a.FillColor, b.FillColor, p);
    const float j = LerpFloat(a.FillIntencity, b.FillIntencity, p);
    globals.SetColor(_FillColor, Color(Vector3(f) * j, j));
    globals.SetVector(_FillDirection, Direction(Quat::Slerp(a.FillDirection, b.FillDirection, p)));
    if (Light* fill = FillLight.Get()) {
        fill->color = Color(Vector3(f), 1);
        fill->intensity = j;
    }

    RenderSettings::ambientLight = Color(Vector3(ambient) + Vector3(f) * j * FillAsAmbient, 1);
    // What unlit particles are tinted by: the ambient and fill terms and part of the key, at most white.
    const Vector3 tint = Vector3(RenderSettings::ambientLight) + Vector3(k) * i * kKeyShareOfTint;
    // Each channel is capped separately: ambient 0.4 plus key 0.8 * 1.5 * 0.6 = 0.72 makes 1.12,
    // stored as 1.
    globals.SetColor(_LightTint, Color(glm::min(tint, Vector3(1)), 1));
    BloomThreshhold = LerpFloat(a.BloomThreshhold, b.BloomThreshhold, p);
    BloomIntensity = LerpFloat(a.BloomIntensity, b.BloomIntensity, p);
}

}  // namespace florimo
