#pragma once
// The endless cycle of light moods: plays LightCycle's sets one after another, blending every value
// from the current set to the next over the current set's duration, and publishes the blend as the six
// global shader values ("_AmbientColor", "_AmbientPosition", "_KeyColor", "_KeyDirection", "_FillColor",
// "_FillDirection"), as the key and fill light components and as the engine's ambient light, and
// tints unlit particles through "_LightTint". It starts at a random point of the cycle and announces
// each coming time of day when 40 % of the current set has passed, so that the ambience can fade ahead
// of the light.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/light_sound/LightSet.h"

namespace florimo {

class TextureController;

class LightController final : public SingleBehaviour<LightController> {
public:
    // --- Scene values ---
    engine::Event<florimo::DayTime> OnLightChanged;  // the time of day of the coming set
    std::vector<LightSet> LightCycle;
    engine::Ref<engine::Light> KeyLight;
    engine::Ref<engine::Light> FillLight;
    // Share of the fill light's colour added to the engine's ambient term: the engine lights with one
    // directional light, so the fill reaches every surface as its hemisphere average.
    float FillAsAmbient = 0.5f;

    // --- Published state (read by the sky) ---
    std::shared_ptr<engine::Texture> CurrentSkyTexture;
    std::shared_ptr<engine::Texture> NextSkyTexture;
    float Progress = 0;
    float NormalizedTime = 0;
    float NormalizedDayTime = 0;
    float MidNightTime = 0;
    float MidNightTimeNormalized = 0;
    float BloomThreshhold = 0;
    float BloomIntensity = 0;

    // When set, the cycle starts at the first set of this time of day instead of a random point and
    // holds there (screenshots and tests); ScrollTime still moves it.
    std::optional<florimo::DayTime> HoldAt;

    // The time of day of the current set.
    [[nodiscard]] florimo::DayTime DayTime() const { return GetTimeOfCurrentLightSet(); }
    [[nodiscard]] florimo::DayTime GetTimeOfCurrentLightSet() const;
    // Moves the cycle by `time` seconds, either sign; the set index follows one set a frame.
    void ScrollTime(float time);
    // Puts the cycle at the start of the first set of that time of day (progress 0), or leaves it
    // where it is when the cycle has none. Publishes at once.
    void JumpTo(florimo::DayTime dayTime);
    void BlendLightSets(const LightSet& a, const LightSet& b, float p);
    void ApplyLightSet(const LightSet& lightSet) { BlendLightSets(lightSet, lightSet, 0); }

    [[nodiscard]] int CurrentLightSet() const { return currentLightSet; }
    [[nodiscard]] int NextLightSet() const { return nextLightSet; }
    [[nodiscard]] float CurrentTime() const { return currentTime; }
    [[nodiscard]] float DayDuration() const { return dayDuration; }
    [[nodiscard]] float TotalTime() const { return totalTime; }

    void Start() override;
    void Update() override;

private:
    void StepSet();
    void Publish();
    [[nodiscard]] float SumOfDurationsBefore(int index) const;

    int _AmbientColor = 0, _AmbientPosition = 0, _KeyColor = 0, _KeyDirection = 0, _FillColor = 0, _FillDirection = 0;
    int _LightTint = 0;
    int currentLightSet = 0;
    int nextLightSet = 0;
    float currentTime = 0;
    float dayDuration = 0;
    float totalTime = 0;
    engine::Ref<TextureController> texC;
    bool started = false;
};

}  // namespace florimo
