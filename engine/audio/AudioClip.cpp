/*
 * Stores sound as interleaved 16-bit samples and converts to and from floats at the edges. Both
 * WAV loaders end in FromSamples, which sizes a silent clip through the constructor and then fills
 * it with SetData. Bad constructor arguments are logged and corrected, so a clip always comes out,
 * while a failed load gives null and a bad offset gives false. Offsets count frames, but the copy
 * loops count single samples.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/WavDecoder.h"

namespace engine {

AudioClip::AudioClip(std::string n, int lengthSamples, int ch, int frequency) : name(std::move(n)) {
    if (ch != 1 && ch != 2) {
        Log::Error("AudioClip '" + name + "': " + std::to_string(ch) + " channels; using " + (ch > 2 ? "2" : "1"));
        ch = ch > 2 ? 2 : 1;
    }
    // Keeping the rate at 1 or more also keeps length() from dividing by zero.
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
    // The buffer holds exactly frames x channelCount samples; SetData and GetData rely on this for
    // their bounds.
    data.assign(static_cast<size_t>(frames) * static_cast<size_t>(channelCount), 0);
}

std::vector<float> AudioClip::Data() const {
    std::vector<float> out(data.size());
    for (size_t i = 0; i < data.size(); ++i) out[i] = static_cast<float>(data[i]) * PcmScale;
    return out;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string n, std::span<const float> interleaved, int ch,
                                                  int frequency) {
    const int c = ch == 2 ? 2 : 1;
    // The division drops an incomplete last frame: 7 stereo samples make 3 frames, and SetData
    // then copies only 6.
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
    // The offset check keeps this subtraction from wrapping. In a stereo clip of 100 frames,
    // offset 90 starts at sample 180 and leaves room for 20; offset 100 copies nothing and still
    // succeeds.
    const size_t n = std::min(in.size(), data.size() - start);
    // Full scale is lopsided: -1.0 becomes -32768, but 1.0 would be 32768 and is clamped to 32767.
    for (size_t i = 0; i < n; ++i)
        data[start + i] = static_cast<int16_t>(std::clamp(std::round(in[i] * 32768.0f), -32768.0f, 32767.0f));
    return true;
}

bool AudioClip::GetData(std::span<float> out, int offset) const {
    if (offset < 0 || offset > frames) {
        Log::Error("AudioClip '" + name + "': GetData offset " + std::to_string(offset) + " is outside the clip");
        return false;
    }
    const size_t start = static_cast<size_t>(offset) * static_cast<size_t>(channelCount);
    const size_t n = std::min(out.size(), data.size() - start);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(data[start + i]) * PcmScale;
    return true;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string n = slash == std::string::npos ? path : path.substr(slash + 1);
    // Sounds are short: a clip file of more than 256 MB is not one of ours.
    std::string bytes, error;
    if (!Files::ReadWhole(path, size_t{256} << 20, bytes, error)) {
        Log::Error("AudioClip: " + error);
        return nullptr;
    }
    return LoadWavFromMemory(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), n);
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::span<const uint8_t> bytes, std::string n) {
    std::string error;
    auto sound = platform::DecodeWav(bytes, error);
    if (!sound) {
        Log::Error("AudioClip: '" + n + "' is " + error);
        return nullptr;
    }
    return FromSamples(std::move(n), sound->samples, sound->channels, sound->rate);
}

}  // namespace engine
