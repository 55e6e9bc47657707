#pragma once
// A sound in memory: 16-bit PCM, mono or stereo (interleaved L, R), at any sample rate; the mixer
// resamples to the device rate as it plays. Samples go in and out as floats in [-1, 1) in steps of
// 1/32768 (what lies outside is clamped): half the memory of floats, and exact for the game's sounds,
// which are made at 16 bits. Content code generates clips; WAV files load too.
// A clip's length is fixed at creation; change its samples only while no source plays it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Silence of lengthSamples frames. Channels other than 1 or 2, a rate outside 1..384000 Hz or a
    // negative length are logged and clamped into range.
    AudioClip(std::string name, int lengthSamples, int channels, int frequency);

    [[nodiscard]] static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                                           int frequency) {
        return std::make_shared<AudioClip>(std::move(name), lengthSamples, channels, frequency);
    }
    // A clip of the given interleaved samples (its length is samples / channels frames).
    [[nodiscard]] static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const float> interleaved,
                                                                int channels, int frequency);
    // WAV (PCM 8/16/32-bit, float, or what the platform's decoder converts); more than two channels
    // become stereo.
    // Null, with a logged error, when the file is missing or not a WAV that can be read.
    [[nodiscard]] static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    [[nodiscard]] static std::shared_ptr<AudioClip> LoadWavFromMemory(std::span<const uint8_t> bytes, std::string name);

    std::string name;
    [[nodiscard]] int channels() const { return channelCount; }
    [[nodiscard]] int frequency() const { return rate; }
    [[nodiscard]] int samples() const { return frames; }  // frames (one sample per channel each)
    [[nodiscard]] float length() const { return static_cast<float>(frames) / static_cast<float>(rate); }
    // The samples as floats (a copy).
    [[nodiscard]] std::vector<float> Data() const;
    // The samples as stored: sample / 32768 is the float.
    [[nodiscard]] const std::vector<int16_t>& Pcm() const { return data; }
    static constexpr float PcmScale = 1.0f / 32768.0f;

    // Copies interleaved samples in from frame offsetSamples on; what does not fit is dropped.
    // False (logged) for an offset outside the clip.
    bool SetData(std::span<const float> interleaved, int offsetSamples);
    bool GetData(std::span<float> out, int offsetSamples) const;

private:
    std::vector<int16_t> data;
    int frames = 0;
    int channelCount = 1;
    int rate = 44100;
};

}  // namespace engine
