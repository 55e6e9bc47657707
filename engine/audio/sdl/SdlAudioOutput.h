#pragma once
// The SDL2 audio device, stereo float, pulling our mixer from SDL's audio thread.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace engine {

class SdlAudioOutput final : public AudioOutput {
public:
    // Opens the default device; null, with the reason in `error`, when there is none.
    [[nodiscard]] static std::unique_ptr<SdlAudioOutput> Open(std::string& error, int wantedRate = 48000);
    // Closes the device, which stops the callback, before anything it reads goes away.
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    [[nodiscard]] int SampleRate() const override { return rate; }
    void Start(AudioMixer& m) override;
    [[nodiscard]] std::string Describe() const override;

private:
    SdlAudioOutput() = default;
    static void Callback(void* self, uint8_t* stream, int length);

    uint32_t device = 0;
    int rate = 48000;
    int bufferFrames = 0;
    std::string driver;
    AudioMixer* mixer = nullptr;
};

}  // namespace engine
