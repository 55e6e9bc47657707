/*
 * Layers sines and filtered noise into float buffers, then shapes the mix into one-shot clips or
 * seamless loops. Generators add to what the buffer already holds, starting at a frame offset, so
 * several calls on one buffer mix. Those that take a Noise advance the caller's stream, so
 * reordering them changes the samples even with the same seed. Room lengthens the buffer and can
 * raise its level, so the peak and end fades set by Finish hold only if Finish runs last. Beds
 * take another path, from StereoLoop through MakeLoop, and HalveLoopRate can then thin the
 * finished loop.
 */
#include "content/sounds/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace florimo::content::synth {

// A splitmix64 step: the state advances by a fixed odd constant and the mixing works on a copy.
// The top 53 bits, divided by 2^52, span 0 to just under 2, and subtracting 1 centres them on
// zero.
float Noise::White() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0);
}

// Changes only the coefficients and keeps the running state, so a filter can be retuned in
// mid-sound without a click. The clamp tops out near 7385 Hz, so a higher cutoff has no further
// effect.
void Filter::Set(float hz, float q) {
    // Chamberlin form, stable below about a sixth of the rate.
    f = 2 * std::sin(Pi * std::clamp(hz, 10.0f, Rate / 6.5f) / Rate);
    damp = 1 / std::max(q, 0.3f);
}

// Call once per sample, in order. Each update uses the value just computed before it (low, then
// high, then band), and the stability limit in Set depends on that order.
float Filter::Run(float x) {
    low += f * band;
    const float high = x - low - damp * band;
    band += f * high;
    switch (kind) {
        case Kind::LowPass: return low;
        case Kind::HighPass: return high;
        case Kind::BandPass: {
            // The second stage takes the first one's band, scaled back to unity gain at the centre.
            const float in = band * damp;
            low2 += f * band2;
            const float high2 = in - low2 - damp * band2;
            band2 += f * high2;
            return band2 * damp;
        }
    }
    return low;
}

namespace {
void Grow(Buffer& out, size_t size) {
    if (out.size() < size) out.resize(size, 0.0f);
}

// Times are in seconds. An attack of zero starts at full level, and the floor on decay avoids
// dividing by zero.
float Envelope(int i, int n, float attack, float decay) {
    const float t = static_cast<float>(i) / Rate;
    const float a = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
    const float remaining = static_cast<float>(n - i) / Rate;
    const float tail = std::min(remaining / 0.01f, 1.0f);  // lands on zero at the end
    return a * std::exp(-t / std::max(decay, 1e-3f)) * tail;
}
}  // namespace

// Both frequencies must be above zero, since the glide is a ratio. It is spread over n - 1 steps
// so that the last frame lands on hz1: 440 to 880 Hz passes about 622 Hz halfway.
void Tone(Buffer& out, int at, float seconds, float hz0, float hz1, float amplitude, float attack, float decay,
          float harmonics, float vibratoHz, float vibratoDepth) {
    const int n = Frames(seconds);
    Grow(out, static_cast<size_t>(at + n));
    double phase = 0;
    // The glide and the decay advance by a constant factor per frame.
    const double glide = std::pow(static_cast<double>(hz1) / hz0, 1.0 / std::max(n - 1, 1));
    const float fall = std::exp(-1.0f / (std::max(decay, 1e-3f) * Rate));
    const float rise = attack > 0 ? 1.0f / (attack * Rate) : 1.0f;
    const int tailFrames = Frames(0.01f);
    double hz = hz0;
    float level = 1, in = attack > 0 ? 0.0f : 1.0f;
    for (int i = 0; i < n; ++i) {
        double f = hz;
        if (vibratoHz > 0) f *= 1 + vibratoDepth * std::sin(2 * Pi * vibratoHz * static_cast<float>(i) / Rate);
        // Summing phase step by step keeps the wave continuous while the frequency moves;
        // computing it from time and the current frequency would make it jump. Wrapping keeps the
        // value small enough for float precision.
        phase += 2 * Pi * f / Rate;
        if (phase > 2 * Pi) phase -= 2 * Pi;
        const float p = static_cast<float>(phase);
        float s = std::sin(p);
        if (harmonics != 0) {
            const float c = std::cos(p);
            s += harmonics * (0.6f * 2 * s * c + 0.3f * s * (3 - 4 * s * s));  // sin 2p and sin 3p
        }
        const float tail = std::min(static_cast<float>(n - i) / static_cast<float>(tailFrames), 1.0f);
        out[static_cast<size_t>(at + i)] += amplitude * s * in * level * tail;
        in = std::min(in + rise, 1.0f);
        level *= fall;
        hz *= glide;
    }
}

// Four decay times leave about 2% of the level (e^-4) for the closing fade to remove. The partial
// two octaves up dies four times faster, so it colours only the strike.
void Mallet(Buffer& out, int at, float hz, float amplitude, float decay) {
    Tone(out, at, decay * 4, hz, hz, amplitude, 0.003f, decay, 0.1f);
    Tone(out, at, decay * 1.5f, hz * 4.0f, hz * 4.0f, amplitude * 0.08f, 0.002f, decay * 0.25f, 0);
}

void Breath(Buffer& out, int at, float seconds, float hz0, float hz1, float q, float amplitude, float attack,
            float release, Noise& noise) {
    const int n = Frames(seconds);
    Grow(out, static_cast<size_t>(at + n));
    Filter bp(Filter::Kind::BandPass, hz0, q);
    const float ratio = hz1 / hz0;
    for (int i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(std::max(n - 1, 1));
        // Retuning costs a sine and a power, so it happens every 32 frames, about 0.7 ms, which is
        // fine enough for a smooth glide.
        if (i % 32 == 0) bp.Set(hz0 * std::pow(ratio, u), q);
        const float t = static_cast<float>(i) / Rate, left = static_cast<float>(n - i) / Rate;
        const float env = std::min(attack > 0 ? t / attack : 1.0f, 1.0f) * std::min(release > 0 ? left / release : 1.0f, 1.0f);
        out[static_cast<size_t>(at + i)] += amplitude * bp.Run(noise.White()) * env;
    }
}

void Thump(Buffer& out, int at, float seconds, float cutoffHz, float amplitude, Noise& noise, float bodyHz) {
    const int n = Frames(seconds);
    Grow(out, static_cast<size_t>(at + n));
    Filter lp(Filter::Kind::LowPass, cutoffHz, 0.8f);
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(at + i)] += amplitude * 2.5f * lp.Run(noise.White()) * Envelope(i, n, 0.002f, seconds / 4);
    // The body falls in pitch as it fades: a bodyHz of 100 starts at 140 Hz.
    if (bodyHz > 0) Tone(out, at, seconds, bodyHz * 1.4f, bodyHz, amplitude * 0.8f, 0.002f, seconds / 3, 0.05f);
}

void Bubble(Buffer& out, int at, float hz, float amplitude, float seconds) {
    Tone(out, at, seconds, hz, hz * 1.9f, amplitude, 0.004f, seconds * 0.6f, 0.05f);
}

// Grains start at random within the first 90% of the duration and last 25 ms each, so the sound
// can overrun: at 0.1 s, a grain may end as late as 0.115 s.
void Crunch(Buffer& out, int at, float seconds, float hz, float amplitude, Noise& noise, int grains) {
    for (int g = 0; g < grains; ++g) {
        const int start = at + Frames(seconds * noise.Range(0, 0.9f));
        Breath(out, start, 0.025f, hz, hz * 0.8f, 2.0f, amplitude * noise.Range(0.5f, 1.0f), 0.001f, 0.02f, noise);
    }
}

// Expects mono, since delays are counted in samples. Echoes collect in a separate buffer, so none
// feeds another, and only they are low-passed; the dry sound stays as it was. With amount 0.5, a
// sample of 1 returns as 0.25 after 23 ms, before filtering.
void Room(Buffer& b, float amount) {
    const int taps[] = {Frames(0.023f), Frames(0.041f), Frames(0.067f), Frames(0.093f)};
    const float gains[] = {0.5f, 0.35f, 0.25f, 0.15f};
    Buffer wet(b.size() + static_cast<size_t>(taps[3]), 0.0f);
    for (size_t i = 0; i < b.size(); ++i)
        for (int k = 0; k < 4; ++k) wet[i + static_cast<size_t>(taps[k])] += b[i] * gains[k] * amount;
    Filter lp(Filter::Kind::LowPass, 3000, 0.7f);
    b.resize(wet.size(), 0.0f);
    for (size_t i = 0; i < wet.size(); ++i) b[i] += lp.Run(wet[i]);
}

void Finish(Buffer& b, float peak, float cutHz) {
    if (b.empty()) return;
    Filter lp(Filter::Kind::LowPass, cutHz, 0.6f);
    Filter dc(Filter::Kind::HighPass, 30, 0.6f);  // no offset, no sub rumble
    for (float& x : b) x = lp.Run(dc.Run(x));
    // Measured after filtering, which changes the level. A buffer that is practically silent gets
    // a gain of zero instead of having its residue blown up.
    float top = 0;
    for (float x : b) top = std::max(top, std::fabs(x));
    const float g = top > 1e-6f ? peak / top : 0.0f;
    // Capped at half the buffer so the two fades fit a very short clip. For a single sample it is
    // zero, and neither division below is reached.
    const int fade = std::min<int>(Frames(0.004f), static_cast<int>(b.size() / 2));
    for (size_t i = 0; i < b.size(); ++i) {
        float e = 1;
        const int fromEnd = static_cast<int>(b.size() - 1 - i);
        if (static_cast<int>(i) < fade) e = static_cast<float>(i) / static_cast<float>(fade);
        if (fromEnd < fade) e = std::min(e, static_cast<float>(fromEnd) / static_cast<float>(fade));
        b[i] *= g * e;
    }
}

// Needs at least `length` samples in b. The head starts out as almost pure b[length], the sample
// that naturally follows the last one returned, so the wrap is continuous. With an overlap of 4,
// the first frame mixes 0.195 of the head with 0.981 of the tail.
Buffer MakeLoop(const Buffer& b, int length, int overlap) {
    Buffer out(b.begin(), b.begin() + length);
    overlap = std::min({overlap, length, static_cast<int>(b.size()) - length});
    for (int i = 0; i < overlap; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(overlap);
        const float in = std::sin(0.5f * Pi * u), tail = std::cos(0.5f * Pi * u);
        out[static_cast<size_t>(i)] = b[static_cast<size_t>(i)] * in + b[static_cast<size_t>(length + i)] * tail;
    }
    return out;
}

Buffer HalveLoopRate(const Buffer& loop, int channels) {
    // A windowed-sinc low-pass (Blackman, 49 taps) cutting at 10.5 kHz of 48: flat to about 8 kHz,
    // and what would fold back into the audible band is 70 dB down.
    constexpr int kHalf = 24;
    constexpr float kCut = 10500.0f / Rate;
    std::array<float, 2 * kHalf + 1> taps{};
    float sum = 0;
    for (int k = -kHalf; k <= kHalf; ++k) {
        const float sinc = k == 0 ? 2 * kCut : std::sin(2 * Pi * kCut * static_cast<float>(k)) / (Pi * static_cast<float>(k));
        const float w = 0.42f + 0.5f * std::cos(Pi * static_cast<float>(k) / kHalf) + 0.08f * std::cos(2 * Pi * static_cast<float>(k) / kHalf);
        taps[static_cast<size_t>(k + kHalf)] = sinc * w;
        sum += sinc * w;
    }
    // Makes the taps sum to one, so the loop keeps its level.
    for (float& t : taps) t /= sum;
    const int ch = std::max(channels, 1);
    const int frames = static_cast<int>(loop.size()) / ch;
    // An odd frame count loses its last frame.
    Buffer out(static_cast<size_t>(frames / 2) * ch);
    for (int i = 0; i < frames / 2; ++i)
        for (int c = 0; c < ch; ++c) {
            float acc = 0;
            for (int k = -kHalf; k <= kHalf; ++k) {
                int at = 2 * i + k;
                // The double modulo also handles negative positions and loops shorter than the
                // filter: in 100 frames, -3 becomes 97.
                if (at < 0 || at >= frames) at = (at % frames + frames) % frames;
                acc += taps[static_cast<size_t>(k + kHalf)] * loop[static_cast<size_t>(at) * ch + c];
            }
            out[static_cast<size_t>(i) * ch + c] = acc;
        }
    return out;
}

const char* BuildStamp() { return __DATE__ " " __TIME__; }

Buffer StereoLoop(float seconds, uint64_t seed, const std::function<Buffer(Noise&, int, int)>& channel, float peak) {
    const int length = Frames(seconds), overlap = Frames(1.0f);
    Buffer sides[2];
    float top = 0;
    for (int c = 0; c < 2; ++c) {
        // Gives each side its own stream, so the two are not copies: seed 3 yields 22 and 23.
        Noise noise(seed * 7 + static_cast<uint64_t>(c) + 1);
        Buffer raw = channel(noise, length + overlap, c);
        // Guarantees the length MakeLoop relies on, whatever the callback returned.
        raw.resize(static_cast<size_t>(length + overlap), 0.0f);
        // No offset, and a gentle top: a bed is heard for minutes, so it carries no hiss.
        Filter dc(Filter::Kind::HighPass, 30, 0.6f), gentle(Filter::Kind::LowPass, 4500, 0.6f);
        for (float& x : raw) x = gentle.Run(dc.Run(x));
        // Filtering has to come before this: a filter run over the finished loop would start from
        // rest and break the seam. Here its start-up falls in the head, where the cross-fade is
        // still quiet.
        sides[c] = MakeLoop(raw, length, overlap);
        for (float x : sides[c]) top = std::max(top, std::fabs(x));
    }
    // One gain from the louder side serves both, which preserves the stereo balance.
    const float g = top > 1e-6f ? peak / top : 0.0f;
    Buffer out(static_cast<size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        out[static_cast<size_t>(2 * i)] = sides[0][static_cast<size_t>(i)] * g;
        out[static_cast<size_t>(2 * i + 1)] = sides[1][static_cast<size_t>(i)] * g;
    }
    return out;
}

}  // namespace florimo::content::synth
