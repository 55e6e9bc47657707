/*
 * Lets SDL's audio thread pull stereo float samples from the mixer through Callback. Open creates
 * the device paused, Start hands over the mixer and unpauses it, and the destructor closes it. The
 * mixer pointer is shared between the two threads, so Start writes it under the device lock.
 */
#include "engine/audio/sdl/SdlAudioOutput.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/audio/AudioMixer.h"

namespace engine {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error, int wantedRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio unavailable: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    SDL_AudioSpec want{}, have{};
    want.freq = wantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = out.get();
    // SDL converts channels and format for us; the rate we take as the device offers it.
    out->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->device == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        // The destructor sees device 0 and skips its own quit, so the subsystem is released once.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->rate = have.freq;
    out->bufferFrames = have.samples;
    const char* name = SDL_GetCurrentAudioDriver();
    out->driver = name ? name : "";
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::Start(AudioMixer& m) {
    // SDL holds this lock during the callback, so the pointer cannot change in the middle of a
    // mix.
    SDL_LockAudioDevice(device);
    mixer = &m;
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
}

std::string SdlAudioOutput::Describe() const {
    return "SDL audio (" + driver + ", " + std::to_string(rate) + " Hz, " + std::to_string(bufferFrames) + " frames)";
}

void SdlAudioOutput::Callback(void* self, uint8_t* stream, int length) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // The length is in bytes: 8192 bytes at 8 per stereo frame make 1024 frames.
    const int frames = length / static_cast<int>(2 * sizeof(float));
    if (!out->mixer) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    out->mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
