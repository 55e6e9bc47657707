/*
 * Decodes a WAV image in memory into interleaved float samples. SDL parses the bytes into a buffer
 * of its own, the data is converted in place in a larger scratch buffer to native-endian floats
 * with one or two channels, and the result is copied out. The sample rate stays that of the
 * source.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/WavDecoder.h"

namespace engine::platform {
namespace {
// Owns the buffer that SDL_LoadWAV_RW allocates, so the early error returns free it too.
struct WavBuffer {
    Uint8* bytes = nullptr;
    ~WavBuffer() {
        if (bytes) SDL_FreeWAV(bytes);
    }
};
}  // namespace

std::optional<DecodedSound> DecodeWav(std::span<const uint8_t> bytes, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_AudioSpec source{};
    WavBuffer wav;
    Uint32 length = 0;
    // The 1 makes SDL close rw, on failure as well, so it must not be closed again here.
    if (!SDL_LoadWAV_RW(rw, 1, &source, &wav.bytes, &length)) {
        error = std::string("not a readable WAV file: ") + SDL_GetError();
        return std::nullopt;
    }
    const int outChannels = source.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_F32SYS, static_cast<Uint8>(outChannels),
                          source.freq) < 0) {
        error = std::string("a sample format that cannot be converted: ") + SDL_GetError();
        return std::nullopt;
    }
    // The conversion may grow the data up to len_mult times: 1000 bytes with a multiplier of 2 get
    // 2016 bytes.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)) + 16);
    std::memcpy(buffer.data(), wav.bytes, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = std::string("conversion failed: ") + SDL_GetError();
        return std::nullopt;
    }
    // SDL_ConvertAudio sets len_cvt; when no conversion ran, the input length holds.
    const int bytesOut = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    DecodedSound out;
    out.channels = outChannels;
    out.rate = source.freq;
    out.samples.resize(static_cast<size_t>(bytesOut) / sizeof(float));
    std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
    return out;
}

}  // namespace engine::platform
