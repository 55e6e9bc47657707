#pragma once
// Our mixer: a fixed set of voices, each a clip played at a rate step with left and right gains,
// summed into stereo float frames.
//
// Threads: Mix runs on the audio device's callback thread (or a test's thread, offline) and never
// allocates; the main thread changes voices only inside Edit, once per frame. Both take the same
// mutex; the main thread holds it only to copy a few numbers per voice. A voice's clip samples must
// stay alive while the voice is active: the AudioSystem owns them and releases them only after the
// voice was cleared inside Edit.
#include <array>
#include <mutex>
#include <span>

namespace engine {

struct MixVoice {
    const float* data = nullptr;
    int frames = 0;
    int channels = 1;
    double position = 0;  // clip frames from its start
    double step = 1;      // clip frames per output frame (pitch and rate conversion)
    float gainLeft = 0, gainRight = 0;      // wanted
    float appliedLeft = 0, appliedRight = 0;  // reached at the end of the last block
    bool active = false;
    bool loop = false;
    bool paused = false;
    bool ended = false;  // set by the mixer when a clip that does not loop has played out
    bool fresh = true;   // starts at its gains instead of ramping to them
};

class AudioMixer {
public:
    static constexpr int MaxVoices = 128;

    explicit AudioMixer(int sampleRate) : rate(sampleRate) {}
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    [[nodiscard]] int SampleRate() const { return rate; }

    // Writes `frames` stereo frames (L, R interleaved) into out. Gains glide from their last values
    // over the first 256 frames, so changes do not click.
    void Mix(float* out, int frames);
    // Moves the voices on by `frames` without producing sound (no device to play to).
    void Advance(int frames);

    // f(std::span<MixVoice> voices, bool& paused) runs under the lock.
    template <class F>
    void Edit(F&& f) {
        std::lock_guard lock(mutex);
        f(std::span<MixVoice>(voices), paused);
    }

private:
    std::mutex mutex;
    std::array<MixVoice, MaxVoices> voices{};
    bool paused = false;
    int rate;
};

}  // namespace engine
