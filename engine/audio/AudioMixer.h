#pragma once
// Our mixer: a fixed set of voices, each a clip played at a rate step with left and right gains, summed
// per bus (effects, ambience, music), each bus scaled by its own volume, and the sum passed through a
// soft limiter so that however many voices sound together the output stays below full scale.
//
// Threads: Mix runs on the audio device's callback thread (or a test's thread, offline) and never
// allocates; the main thread changes voices only inside Edit, once per frame. Both take the same
// mutex; the main thread holds it only to copy a few numbers per voice. A voice's clip samples must
// stay alive while the voice is active: the AudioSystem owns them and releases them only after the
// voice was cleared inside Edit.
#include <array>
#include <cstdint>
#include <mutex>
#include <span>

namespace engine {

// The mix groups with their own volume. The numbers index AudioMixer's bus arrays.
enum class AudioBus { Effects = 0, Ambience = 1, Music = 2 };
inline constexpr int AudioBusCount = 3;

struct MixVoice {
    const int16_t* data = nullptr;  // 16-bit PCM: sample / 32768
    int frames = 0;
    int channels = 1;
    int bus = 0;          // an AudioBus
    double position = 0;  // clip frames from its start
    double step = 1;      // clip frames per output frame (pitch, doppler and rate conversion)
    float gainLeft = 0, gainRight = 0;      // wanted
    float appliedLeft = 0, appliedRight = 0;  // reached at the end of the last block
    bool active = false;
    bool loop = false;
    bool paused = false;
    bool ended = false;  // set by the mixer when a clip that does not loop has played out
    bool fresh = true;   // starts at its gains instead of ramping to them
    // Brought up from a rate below the device's through the band-limited interpolator instead of the
    // straight line between two samples, which mirrors the clip's band above its half rate.
    bool bandLimited = false;
};

// What the main thread sets for the whole mix, inside Edit.
struct MixControl {
    bool paused = false;
    std::array<float, AudioBusCount> busVolume{1, 1, 1};
};

// Loudness of each bus before the limiter since the last TakeMeters: sums of squares over both channels.
struct BusMeters {
    std::array<double, AudioBusCount> sumSquares{};
    std::array<float, AudioBusCount> peak{};
    long frames = 0;
    // Root mean square of a bus over the measured frames (0 when nothing was measured).
    [[nodiscard]] float Rms(AudioBus bus) const;
    // Frames in which the limiter lowered the gain.
    long limitedFrames = 0;
};

class AudioMixer {
public:
    static constexpr int MaxVoices = 128;
    // The mix is made in blocks of this many frames, whatever the caller asks for.
    static constexpr int BlockFrames = 512;
    // The limiter holds the sum at this level; above it a soft knee bends peaks under 1.
    static constexpr float LimiterThreshold = 0.8f;

    explicit AudioMixer(int sampleRate);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    [[nodiscard]] int SampleRate() const { return rate; }

    // Writes `frames` stereo frames (L, R interleaved) into out. Gains and bus volumes glide from their
    // last values over the first 256 frames, so changes do not click.
    void Mix(float* out, int frames);
    // Moves the voices on by `frames` without producing sound (no device to play to).
    void Advance(int frames);

    // f(std::span<MixVoice> voices, MixControl& control) runs under the lock.
    template <class F>
    void Edit(F&& f) {
        std::lock_guard lock(mutex);
        f(std::span<MixVoice>(voices), control);
    }

    // The bus loudness since the last call, then starts measuring afresh.
    [[nodiscard]] BusMeters TakeMeters();

private:
    void MixBlock(float* out, int frames);
    void Limit(float* out, int frames);

    std::mutex mutex;
    std::array<MixVoice, MaxVoices> voices{};
    MixControl control;
    std::array<float, AudioBusCount> appliedBus{1, 1, 1};
    std::array<std::array<float, BlockFrames * 2>, AudioBusCount> busBuffers{};
    BusMeters meters;
    float limiterGain = 1;
    float attack, release;  // per-frame smoothing factors of the limiter's gain
    int rate;
};

}  // namespace engine
