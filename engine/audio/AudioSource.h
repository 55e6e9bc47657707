#pragma once
// Plays clips from a scene object: one main clip (Play, loops if asked) and any number of one-shots
// on top (PlayOneShot). Settings are read every frame by the AudioSystem, so changing volume, pitch,
// mute, loop or the 3D values takes effect on the next frame, also while playing.
//
// 3D: with spatialBlend 1 the sound is attenuated by the distance to the AudioListener between
// minDistance and maxDistance (Logarithmic: minDistance / distance, constant past maxDistance; Linear:
// from 1 at minDistance to 0 at maxDistance) and panned by the side it comes from; 0 is plain stereo
// (panStereo -1 left .. 1 right); values between blend the two.
// dopplerLevel scales the pitch shift from the source's and the listener's motion (0: none); spread
// (degrees, 0..360) narrows the panning of a 3D sound, 180 and more is heard from both sides alike.
// priority (0 most important .. 256 least) decides which voice gives way when every voice is busy.
// bus routes the sound through the effects, ambience or music volume.
// Disabling the source stops it. Without an AudioSystem nothing sounds and clips never end.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic, Linear };

struct AudioVoiceHandle {
    int index = -1;
    uint32_t generation = 0;
    [[nodiscard]] bool Valid() const { return index >= 0; }
};

class AudioSource final : public Component {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;  // playback speed; 0 holds the sound, values are capped at 3
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float spatialBlend = 0;  // 0 = 2D, 1 = 3D
    float panStereo = 0;
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    int priority = 128;
    float dopplerLevel = 1;
    float spread = 0;
    AudioBus bus = AudioBus::Effects;

    // Plays `clip` from `time` (0 unless set while stopped), restarting it if it plays.
    void Play();
    // Stops the clip and every one-shot; time goes back to 0.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever plays, at volume × volumeScale; Stop and Pause act on it too.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

    // The main clip or a one-shot is sounding (false while paused).
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool isPaused() const { return paused; }
    // Seconds into the main clip.
    [[nodiscard]] float time() const;
    void SetTime(float seconds);

    void Awake() override;
    void OnDisable() override;

private:
    void StopVoices();

    AudioVoiceHandle mainVoice;
    std::vector<AudioVoiceHandle> oneShots;
    float startTime = 0;
    bool paused = false;
    bool playingWithoutSystem = false;
};

}  // namespace engine
