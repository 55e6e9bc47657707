#pragma once
// Small synthesis toolkit for the game's sounds: everything is made from sines, soft noise and gentle
// filters, then shaped by envelopes. Deterministic: the same seed gives the same samples on every run.
// Buffers are mono floats at Synth::Rate unless a function says otherwise.
#include <cstdint>
#include <functional>
#include <vector>

namespace florimo::content::synth {

inline constexpr int Rate = 48000;  // the usual device rate: clips play without resampling
// Beds carry nothing above their gentle top cut, so they are kept at half the rate: half the memory,
// and the mixer brings them up to the device rate as they play.
inline constexpr int BedRate = Rate / 2;
inline constexpr float Pi = 3.14159265358979f;
using Buffer = std::vector<float>;

// A reproducible random stream (splitmix-based), independent of the engine's Random.
class Noise {
public:
    explicit Noise(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Uniform in [-1, 1].
    float White();
    // Uniform in [a, b].
    float Range(float a, float b) { return a + (b - a) * (White() * 0.5f + 0.5f); }

private:
    uint64_t state;
};

// Frames for a duration in seconds.
[[nodiscard]] inline int Frames(float seconds) { return static_cast<int>(seconds * Rate); }

// A state-variable filter, run sample by sample: low- and high-pass at 12 dB per octave; the band-pass
// runs two stages in a row, so that noise through it keeps little hiss above the band.
class Filter {
public:
    enum class Kind { LowPass, BandPass, HighPass };
    Filter(Kind kind, float hz, float q = 0.7f) : kind(kind) { Set(hz, q); }
    void Set(float hz, float q);
    float Run(float x);

private:
    Kind kind;
    float f = 0, damp = 1, low = 0, band = 0, low2 = 0, band2 = 0;
};

// --- Generators (add into `out` from frame `at` on; out grows as needed) ---
// A sine whose frequency glides from hz0 to hz1 (exponentially) over its length, under an
// attack/decay envelope; `harmonics` adds the 2nd and 3rd partials at that fraction for warmth.
void Tone(Buffer& out, int at, float seconds, float hz0, float hz1, float amplitude, float attack, float decay,
          float harmonics = 0.15f, float vibratoHz = 0, float vibratoDepth = 0);
// A soft mallet note (fast attack, exponential decay, a little body partial).
void Mallet(Buffer& out, int at, float hz, float amplitude, float decay = 0.35f);
// Noise through a band-pass whose centre glides hz0 -> hz1, under an attack/decay envelope.
void Breath(Buffer& out, int at, float seconds, float hz0, float hz1, float q, float amplitude, float attack,
            float release, Noise& noise);
// A burst of low-passed noise with a short decay: steps, thuds, crunches.
void Thump(Buffer& out, int at, float seconds, float cutoffHz, float amplitude, Noise& noise, float bodyHz = 0);
// A rising, hollow bubble "bloop".
void Bubble(Buffer& out, int at, float hz, float amplitude, float seconds = 0.08f);
// A tiny grainy crunch made of several clicks through a band-pass.
void Crunch(Buffer& out, int at, float seconds, float hz, float amplitude, Noise& noise, int grains = 6);

// --- Shaping ---
// Peak normalisation to `peak`, short fades at both ends (no clicks), and a gentle high cut so nothing
// is shrill.
void Finish(Buffer& b, float peak, float cutHz = 7000);
// A soft room: a few short echoes, for warmth.
void Room(Buffer& b, float amount);
// Makes a buffer of length + overlap loop seamlessly at `length` frames: the tail past `length` is
// cross-faded into the head with equal-power curves. Returns `length` frames.
[[nodiscard]] Buffer MakeLoop(const Buffer& b, int length, int overlap);

// When this toolkit was built: part of the sound cache's version.
[[nodiscard]] const char* BuildStamp();

// A seamless loop (interleaved `channels`) at half its rate: low-passed below the new half rate, then
// every other frame. The filter wraps round the loop, so the result is as seamless as the input.
[[nodiscard]] Buffer HalveLoopRate(const Buffer& loop, int channels);

// --- Beds (stereo, interleaved; seamless loops of `seconds`) ---
// Each channel is made by `channel(noise, frames, channelIndex)`; the loop seam is cross-faded.
[[nodiscard]] Buffer StereoLoop(float seconds, uint64_t seed,
                                const std::function<Buffer(Noise&, int frames, int channel)>& channel, float peak);

}  // namespace florimo::content::synth
