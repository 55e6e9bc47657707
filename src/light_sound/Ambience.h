#pragma once
// The background atmosphere: four looping beds (day or night, overview or zoom view) cross-faded on two
// sources whenever the view or the time of day changes, and occasional atmosphere effects: birds over
// the overview by day, forest sounds in the zoom view when there are trees, water sounds in the zoom
// view when the camera looks over water. The stored preference "music" = 0 silences it all.
//
// The beds play on the ambience bus. The world is asked through two small hooks (how many trees stand,
// whether a map point is under water), set by the scene, so that sound does not reach into the world
// and vegetation folders that play sounds themselves. One live instance.
#include <functional>
#include <map>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "src/foundation/SingleBehaviour.h"
#include "src/light_sound/DayTime.h"
#include "src/light_sound/SABase.h"

namespace engine {
class AudioSource;
}

namespace florimo {

enum class AmbienceType { NONE = 0, DAY_OVERVIEW = 1, NIGHT_OVERVIEW = 2, DAY_ZOOMVIEW = 3, NIGHT_ZOOMVIEW = 4 };

class Ambience final : public SingleBehaviour<Ambience> {
public:
    // --- Settings (scene values) ---
    float zoomFadeSpeed = 1;  // cross-fade rate after a view change, volume per second
    float timeFadeSpeed = 1;  // after a change of the time of day
    std::shared_ptr<engine::AudioClip> dayOverview, nightOverview, dayZoomview, nightZoomview;
    std::shared_ptr<const SAEffect> overviewEffects, zoomviewForestDayEffects, zoomviewForestNightEffects,
        zoomviewWaterEffects;
    // The world, as the scene wires it: the number of trees on the map, and whether the ground at a map
    // point (x, z) is below the water level. Unset: no trees, no water.
    std::function<int()> TreeCount;
    std::function<bool(float x, float z)> IsWater;

    // --- Events ---
    // The zoom view opened (false) or closed (true).
    void ViewChanged(bool toOverview);
    void OnLightChanged(DayTime dayTime);

    // --- State (read by tests and diagnostics) ---
    [[nodiscard]] AmbienceType CurrentAmbience() const { return currentAmbience; }
    [[nodiscard]] bool PlayMusic() const { return playMusic; }
    [[nodiscard]] bool PlayForestSounds() const { return playForestSounds; }
    [[nodiscard]] bool PlayWaterSounds() const { return playWaterSounds; }
    [[nodiscard]] float FadeSpeed() const { return fadeSpeed; }
    [[nodiscard]] engine::AudioSource* CurrentSource() const { return currentSource; }
    [[nodiscard]] engine::AudioSource* FadingSource() const { return otherSource; }

    void Start() override;
    void OnEnable() override { SingleBehaviour::OnEnable(); }
    void OnDisable() override { SingleBehaviour::OnDisable(); }
    void OnDestroy() override;
    void Update() override;
    // Back from the background: follows a change of the "music" preference made meanwhile.
    void OnApplicationPause(bool paused) override;

private:
    void UpdateBed();
    void CrossFade(float dt);
    void CheckWater(float dt);
    void PlayAtmosphere(float dt);
    void PlayWater(float dt);
    [[nodiscard]] static bool MusicPreferenceOff();

    float fadeSpeed = 1;
    engine::AudioSource* currentSource = nullptr;
    engine::AudioSource* otherSource = nullptr;
    bool isNight = false;
    bool isZoomview = false;
    bool playForestSounds = false;
    bool playWaterSounds = false;
    std::map<AmbienceType, std::shared_ptr<engine::AudioClip>> clips;
    AmbienceType currentAmbience = AmbienceType::NONE;
    float generalEffectTimer = 0;
    bool playMusic = true;
    bool started = false;
    float checkWaterTimer = 0;
    float waterEffectTimer = 0;
    [[nodiscard]] static DayTime CurrentDayTime();

    engine::Subscription lightSubscription;
};

}  // namespace florimo
