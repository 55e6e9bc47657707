#pragma once
// Owns the mixer and its output, and once per frame (FramePhase::EndOfFrame, after all movement)
// hands the mixer what every playing AudioSource wants: start, stop, pause, seek, gains from volume,
// distance and side, its bus, and the rate step from pitch, doppler and the clip's rate.
//
// Voices: at most VoiceLimit() sound at once. When all are busy, a new sound takes the voice of the
// least important one (the highest priority number; among equals the quietest, then the oldest) if
// that one is no more important than the newcomer; otherwise the newcomer is dropped.
//
//   auto audio = engine::AudioSystem::Open(runtime, /*withDevice=*/true);  // the game
//   engine::AudioSystem audio(runtime, std::make_unique<engine::NullAudioOutput>());  // a test
//
// Open starts the SDL device once; with no device the game plays on silently (clips still end on
// time) and says so once in the log. One AudioSystem at a time; create it after the Runtime and
// destroy it before.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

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
    [[nodiscard]] int VoiceLimit() const { return voiceLimit; }
    // 1..AudioMixer::MaxVoices; voices above a lowered limit play on until they end.
    void SetVoiceLimit(int limit);

    // Volume of a bus, 0..1 (music, ambience and effects each have their own).
    void SetBusVolume(AudioBus bus, float volume);
    [[nodiscard]] float BusVolume(AudioBus bus) const { return busVolume[static_cast<size_t>(bus)]; }
    // Loudness per bus since the last call (the mixer's meters).
    [[nodiscard]] BusMeters TakeBusMeters() { return mixer.TakeMeters(); }
    // How often each clip (by name) got a voice since the last call: what was heard, for listening runs.
    [[nodiscard]] std::map<std::string, int> TakeStartedClips() { return std::exchange(startedClips, {}); }

    static constexpr float SpeedOfSound = 343;  // world units per second

    // The frame step; tests may call it to hand changes over without a frame.
    void Sync();

    // --- Voices (for AudioSource) ---
    // Null handle when every voice is busy with sounds more important than this one (logged once).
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
        bool fading = false;  // stopped, gliding to silence in the mixer until the next Sync
        bool ended = false;
        bool paused = false;
        bool mainClip = false;  // follows the owner's loop flag
        float volumeScale = 1;
        int priority = 128;
        uint64_t serial = 0;  // start order, for stealing the oldest
        Vector3 lastPosition{0};
        bool hasLastPosition = false;
        std::optional<double> seek;  // clip frames
        double position = 0;        // clip frames, as of the last Sync
        float gainLeft = 0, gainRight = 0;
        double step = 1;
    };
    [[nodiscard]] Voice* Find(AudioVoiceHandle h);
    [[nodiscard]] const Voice* Find(AudioVoiceHandle h) const;
    [[nodiscard]] Voice* FreeVoice(int priority);
    [[nodiscard]] float Doppler(Voice& v, const AudioSource& s, const Vector3& offset, float distance, float dt) const;
    void ComputeGains();
    void Release(Voice& v);

    Runtime& runtime;
    AudioMixer mixer;
    std::unique_ptr<AudioOutput> output;  // after the mixer: a device stops before the mixer goes
    std::array<Voice, AudioMixer::MaxVoices> voices;
    std::map<std::string, int> startedClips;
    std::vector<std::shared_ptr<const AudioClip>> retired;  // clips of stolen voices, until the mixer lets go
    std::array<float, AudioBusCount> busVolume{1, 1, 1};
    Vector3 listenerVelocity{0}, listenerLast{0};
    bool hasListenerLast = false;
    uint64_t nextSerial = 1;
    int voiceLimit = 32;
    int hookId = 0;
    bool warnedFull = false;
    bool warnedNoListener = false;
};

}  // namespace engine
