/*
 * Keeps a looping bed playing that fits the view and the time of day, and scatters random effects
 * over it. View and light events set flags and a fade speed, then go through UpdateBed, which
 * swaps the roles of the two sources; Update moves their volumes frame by frame and counts down
 * the effect timers. No bed is chosen until Start has made the sources and set started, and
 * playMusic holds back bed changes while the stored preference is off.
 */
#include "src/light_sound/Ambience.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/light_sound/LightController.h"
#include "src/light_sound/SimplyAudio.h"

namespace florimo {
using namespace engine;

namespace {
// The water test: this many random points around the camera, this many of them wet.
constexpr int WaterProbes = 10;
constexpr int WetProbesNeeded = 5;
constexpr float WaterProbeReach = 5;
}  // namespace

DayTime Ambience::CurrentDayTime() {
    const LightController* light = LightController::Instance();
    return light ? light->DayTime() : DayTime::Day;
}

// A key that was never stored counts as music on; only a stored 0 turns it off.
bool Ambience::MusicPreferenceOff() { return Prefs::HasKey("music") && Prefs::GetInt("music") == 0; }

void Ambience::Start() {
    playMusic = !MusicPreferenceOff();
    auto addSource = [&]() {
        AudioSource& s = gameObject().AddComponent<AudioSource>();
        s.loop = true;
        s.spatialBlend = 0;
        s.bus = AudioBus::Ambience;
        s.priority = 0;  // the beds never give way to effects
        s.volume = 0;
        return &s;
    };
    currentSource = addSource();
    otherSource = addSource();
    otherSource->SetEnabled(false);
    clips = {{AmbienceType::DAY_OVERVIEW, dayOverview},
             {AmbienceType::NIGHT_OVERVIEW, nightOverview},
             {AmbienceType::DAY_ZOOMVIEW, dayZoomview},
             {AmbienceType::NIGHT_ZOOMVIEW, nightZoomview}};
    fadeSpeed = zoomFadeSpeed;
    if (LightController* light = LightController::Instance())
        lightSubscription = light->OnLightChanged.Subscribe(*this, [this](DayTime t) { OnLightChanged(t); });
    // Sources and clips must be in place by now, since the call below picks the first bed through
    // UpdateBed.
    started = true;
    OnLightChanged(CurrentDayTime());
}

void Ambience::OnDestroy() {
    lightSubscription.Reset();
}

void Ambience::OnLightChanged(DayTime dayTime) {
    // While music is off isNight is not updated, so turning it back on has to pass in the current
    // time of day again.
    if (!playMusic || !started) return;
    isNight = dayTime == DayTime::Night;  // dusk and dawn sound like day
    fadeSpeed = timeFadeSpeed;
    UpdateBed();
}

void Ambience::ViewChanged(bool toOverview) {
    fadeSpeed = zoomFadeSpeed;
    isZoomview = !toOverview;
    // Counted only as the zoom view opens: 3 trees leave the forest silent, 4 are enough, and
    // trees planted meanwhile wait for the next opening.
    if (isZoomview) playForestSounds = (TreeCount ? TreeCount() : 0) > 3;
    if (playMusic && started) UpdateBed();
}

void Ambience::UpdateBed() {
    const AmbienceType wanted = isNight ? (isZoomview ? AmbienceType::NIGHT_ZOOMVIEW : AmbienceType::NIGHT_OVERVIEW)
                                        : (isZoomview ? AmbienceType::DAY_ZOOMVIEW : AmbienceType::DAY_OVERVIEW);
    if (wanted == currentAmbience || !currentSource || !otherSource) return;
    std::swap(currentSource, otherSource);  // the one that played fades out
    const std::shared_ptr<AudioClip>& clip = clips[wanted];
    // Going back to the bed that is still fading out finds its clip in place, so it plays on and
    // its volume climbs again from where it was, say 0.7.
    if (currentSource->clip != clip) {
        currentSource->Stop();  // a new clip starts over on its source
        currentSource->clip = clip;
    }
    if (!currentSource->Enabled() || !currentSource->isPlaying()) {
        currentSource->SetEnabled(true);
        // A missing or empty clip starts at 0, as fmod by zero gives NaN. With the other bed at 50
        // s, a 30 s clip starts at 20 s.
        const float length = clip ? clip->length() : 0.0f;
        // Both beds keep the same place in their loops, so a return sounds continuous.
        currentSource->SetTime(length > 0 ? std::fmod(otherSource->time(), length) : 0.0f);
        currentSource->Play();
    }
    currentAmbience = wanted;
}

void Ambience::CrossFade(float dt) {
    if (!otherSource || !otherSource->Enabled()) return;
    // At a speed of 1 and a dt of 0.02, volume 0 becomes 0.02 and the other source gets 0.98, so a
    // full fade takes about a second. Disabling the faded source at the end makes the test above
    // skip further work.
    currentSource->volume = std::min(currentSource->volume + dt * fadeSpeed, 1.0f);
    otherSource->volume = 1 - currentSource->volume;
    if (currentSource->volume >= 1) {
        otherSource->Stop();
        otherSource->SetEnabled(false);
    }
}

void Ambience::CheckWater(float dt) {
    checkWaterTimer -= dt;
    if (checkWaterTimer > 0 || !isZoomview) return;
    const Camera* main = Camera::main();
    if (!main || !IsWater) {
        playWaterSounds = false;
        return;
    }
    const Vector3 c = main->transform().Position();
    int wet = 0;
    playWaterSounds = false;
    for (int i = 0; i < WaterProbes; ++i) {
        const float x = c.x + Random::Range(-WaterProbeReach, WaterProbeReach);
        const float z = c.z + Random::Range(-WaterProbeReach, WaterProbeReach);
        if (IsWater(x, z) && ++wet >= WetProbesNeeded) {
            playWaterSounds = true;
            break;
        }
    }
}

void Ambience::PlayAtmosphere(float dt) {
    generalEffectTimer -= dt;
    if (generalEffectTimer > 0) return;
    SimplyAudio* audio = SimplyAudio::Instance();
    switch (currentAmbience) {
        case AmbienceType::DAY_OVERVIEW:
            generalEffectTimer = Random::Range(5.0f, 9.0f);
            if (audio) audio->PlayEffect(overviewEffects);
            break;
        case AmbienceType::NIGHT_ZOOMVIEW:
            generalEffectTimer = Random::Range(5.0f, 15.0f);
            if (audio && playForestSounds) audio->PlayEffect(zoomviewForestNightEffects);
            break;
        case AmbienceType::DAY_ZOOMVIEW:
            generalEffectTimer = Random::Range(5.0f, 25.0f);
            if (audio && playForestSounds) audio->PlayEffect(zoomviewForestDayEffects);
            break;
        // The night overview has no effects and leaves the timer expired, so the next bed that has
        // some gets its turn in its first frame.
        default:
            break;
    }
}

void Ambience::PlayWater(float dt) {
    if (!isZoomview) return;
    waterEffectTimer -= dt;
    // An expired timer stays expired over dry ground, so the first frame judged wet plays a sound.
    if (waterEffectTimer > 0 || !playWaterSounds) return;
    if (SimplyAudio* audio = SimplyAudio::Instance()) audio->PlayEffect(zoomviewWaterEffects);
    waterEffectTimer = Random::Range(2.0f, 5.0f);
}

void Ambience::Update() {
    const float dt = Time::deltaTime;
    CrossFade(dt);
    CheckWater(dt);
    PlayAtmosphere(dt);
    PlayWater(dt);
}

void Ambience::OnApplicationPause(bool paused) {
    if (paused || !started) return;
    const bool off = MusicPreferenceOff();
    if (off && playMusic) {
        for (AudioSource* s : {currentSource, otherSource}) {
            s->Stop();
            s->clip.reset();
        }
        // Without this reset UpdateBed could find the wanted bed already current when music
        // returns and would start nothing.
        currentAmbience = AmbienceType::NONE;
        playMusic = false;
    } else if (!off && !playMusic) {
        playMusic = true;
        OnLightChanged(CurrentDayTime());
    }
}

}  // namespace florimo
