#pragma once
// Where the mix goes: the SDL2 device (sdl/SdlAudioOutput.h) or nowhere (null/NullAudioOutput.h).
#include <string>

namespace engine {

class AudioMixer;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    [[nodiscard]] virtual int SampleRate() const = 0;
    // Starts pulling from the mixer (a device begins calling Mix from its own thread).
    virtual void Start(AudioMixer& mixer) = 0;
    // Once per frame on the main thread, after the voices were updated; outputs without a device
    // move the voices on here.
    virtual void OnFrame(AudioMixer& /*mixer*/, float /*unscaledDeltaSeconds*/) {}
    [[nodiscard]] virtual std::string Describe() const = 0;
};

}  // namespace engine
