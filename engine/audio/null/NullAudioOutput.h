#pragma once
// No sound device. With Clock::FrameTime the voices move on with the frame time, so clips end and
// loops run as they would with a device (headless runs, a machine without sound). With Clock::Manual
// nothing moves until Render mixes the next frames into a buffer: tests listen to the mix offline.
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

class NullAudioOutput final : public AudioOutput {
public:
    enum class Clock { FrameTime, Manual };

    explicit NullAudioOutput(Clock clock = Clock::Manual, int sampleRate = 48000);

    [[nodiscard]] int SampleRate() const override { return rate; }
    void Start(AudioMixer& m) override { mixer = &m; }
    void OnFrame(AudioMixer& m, float unscaledDeltaSeconds) override;
    [[nodiscard]] std::string Describe() const override;

    // Manual clock: the next `frames` stereo frames (L, R interleaved) as a device would play them.
    // Empty before Start.
    [[nodiscard]] std::vector<float> Render(int frames);

private:
    Clock clock;
    int rate;
    AudioMixer* mixer = nullptr;
    double owedFrames = 0;
};

}  // namespace engine
