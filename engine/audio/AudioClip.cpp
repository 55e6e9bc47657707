#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string n, int lengthSamples, int ch, int frequency) : name(std::move(n)) {
    if (ch != 1 && ch != 2) {
        Log::Error("AudioClip '" + name + "': " + std::to_string(ch) + " channels; using " + (ch > 2 ? "2" : "1"));
        ch = ch > 2 ? 2 : 1;
    }
    if (frequency < 1 || frequency > 384000) {
        Log::Error("AudioClip '" + name + "': sample rate " + std::to_string(frequency) + " Hz is out of range");
        frequency = std::clamp(frequency, 1, 384000);
    }
    if (lengthSamples < 0) {
        Log::Error("AudioClip '" + name + "': negative length");
        lengthSamples = 0;
    }
    channelCount = ch;
    rate = frequency;
    frames = lengthSamples;
    data.assign(static_cast<size_t>(frames) * static_cast<size_t>(channelCount), 0.0f);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string n, std::span<const float> interleaved, int ch,
                                                  int frequency) {
    const int c = ch == 2 ? 2 : 1;
    auto clip = Create(std::move(n), static_cast<int>(interleaved.size()) / c, ch, frequency);
    clip->SetData(interleaved, 0);
    return clip;
}

bool AudioClip::SetData(std::span<const float> in, int offset) {
    if (offset < 0 || offset > frames) {
        Log::Error("AudioClip '" + name + "': SetData offset " + std::to_string(offset) + " is outside the clip");
        return false;
    }
    const size_t start = static_cast<size_t>(offset) * static_cast<size_t>(channelCount);
    const size_t n = std::min(in.size(), data.size() - start);
    std::copy_n(in.begin(), n, data.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

bool AudioClip::GetData(std::span<float> out, int offset) const {
    if (offset < 0 || offset > frames) {
        Log::Error("AudioClip '" + name + "': GetData offset " + std::to_string(offset) + " is outside the clip");
        return false;
    }
    const size_t start = static_cast<size_t>(offset) * static_cast<size_t>(channelCount);
    const size_t n = std::min(out.size(), data.size() - start);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(start), n, out.begin());
    return true;
}

namespace {
struct WavBuffer {
    Uint8* bytes = nullptr;
    ~WavBuffer() {
        if (bytes) SDL_FreeWAV(bytes);
    }
};

std::shared_ptr<AudioClip> DecodeWav(SDL_RWops* rw, const std::string& name) {
    if (!rw) {
        Log::Error("AudioClip: cannot open '" + name + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec source{};
    WavBuffer wav;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &source, &wav.bytes, &length)) {
        Log::Error("AudioClip: '" + name + "' is not a readable WAV file: " + SDL_GetError());
        return nullptr;
    }
    const int outChannels = source.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_F32SYS, static_cast<Uint8>(outChannels),
                          source.freq) < 0) {
        Log::Error("AudioClip: '" + name + "' has a sample format that cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)) + 16);
    std::memcpy(buffer.data(), wav.bytes, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Error("AudioClip: converting '" + name + "' failed: " + SDL_GetError());
        return nullptr;
    }
    const int bytesOut = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    const size_t count = static_cast<size_t>(bytesOut) / sizeof(float);
    std::vector<float> samples(count);
    std::memcpy(samples.data(), buffer.data(), count * sizeof(float));
    return AudioClip::FromSamples(name, samples, outChannels, source.freq);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return DecodeWav(SDL_RWFromFile(path.c_str(), "rb"), slash == std::string::npos ? path : path.substr(slash + 1));
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::span<const uint8_t> bytes, std::string n) {
    return DecodeWav(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), n);
}

}  // namespace engine
