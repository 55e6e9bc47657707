#pragma once
// Reading sound files is the platform's business: the SDL build decodes WAV through SDL
// (sdl/SdlWavDecoder.cpp); the audio layer only sees float samples.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::platform {

struct DecodedSound {
    std::vector<float> samples;  // interleaved, in [-1, 1]
    int channels = 1;            // 1 or 2; files with more channels are folded to stereo
    int rate = 44100;
};

// A RIFF/WAVE image (PCM 8/16/32-bit or float) as floats; nothing, with the reason in `error`, when the
// bytes are not a WAV file that can be read.
[[nodiscard]] std::optional<DecodedSound> DecodeWav(std::span<const uint8_t> bytes, std::string& error);

}  // namespace engine::platform
