#pragma once
// Owns the mixer and its output, and once per frame (FramePhase::EndOfFrame, after all movement)
// hands the mixer what every playing AudioSource wants: start, stop, pause, seek, gains from volume,
// distance and side, and the rate step from pitch and the clip's rate.
//
//   auto audio = engine::AudioSystem::Open(runtime, /*withDevice=*/true);  // the game
//   engine::AudioSystem audio(runtime, std::make_unique<engine::NullAudioOutput>());  // a test
//
// Open starts the SDL device once; with no device the game plays on silently (clips still end on
// time) and says so once in the log. One AudioSystem at a time; create it after the Runtime and
// destroy it before.
#include <array>
#include <memory>
#include <optional>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"

namespace engine {

class Runtime;

class AudioSystem {
public:
    AudioSystem(Runtime& runtime, std::unique_ptr<AudioOutput> output);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The SDL device when withDevice and one opens, else a silent output that keeps time.
    [[nodiscard]] static std::unique_ptr<AudioSystem> Open(Runtime& runtime, bool withDevice);
    [[nodiscard]] static AudioSystem* Current();

    [[nodiscard]] int SampleRate() const { return mixer.SampleRate(); }
    [[nodiscard]] AudioOutput& Output() const { return *output; }
    [[nodiscard]] int ActiveVoices() const;

    // The frame step; tests may call it to hand changes over without a frame.
    void Sync();

    // --- Voices (for AudioSource) ---
    // Null handle, logged once, when every voice is busy.
    AudioVoiceHandle StartVoice(AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool mainClip,
                                float volumeScale, float startSeconds);
    void StopVoice(AudioVoiceHandle h);
    void SetVoicePaused(AudioVoiceHandle h, bool paused);
    void SeekVoice(AudioVoiceHandle h, float seconds);
    [[nodiscard]] bool VoicePlaying(AudioVoiceHandle h) const;
    [[nodiscard]] float VoiceTime(AudioVoiceHandle h) const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        AudioSource* owner = nullptr;
        uint32_t generation = 1;
        bool inUse = false;
        bool pushed = false;  // the mixer has it
        bool stopping = false;
        bool ended = false;
        bool paused = false;
        bool mainClip = false;  // follows the owner's loop flag
        float volumeScale = 1;
        std::optional<double> seek;  // clip frames
        double position = 0;        // clip frames, as of the last Sync
        float gainLeft = 0, gainRight = 0;
        double step = 1;
    };
    [[nodiscard]] Voice* Find(AudioVoiceHandle h);
    [[nodiscard]] const Voice* Find(AudioVoiceHandle h) const;
    void ComputeGains();
    void Release(Voice& v);

    Runtime& runtime;
    AudioMixer mixer;
    std::unique_ptr<AudioOutput> output;  // after the mixer: a device stops before the mixer goes
    std::array<Voice, AudioMixer::MaxVoices> voices;
    int hookId = 0;
    bool warnedFull = false;
    bool warnedNoListener = false;
};

}  // namespace engine
