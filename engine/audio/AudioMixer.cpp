#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {
constexpr int RampFrames = 256;
constexpr double kMixPi = 3.14159265358979323846;

// Wraps or ends a position past the clip's end; false when the voice has played out.
bool Wrap(MixVoice& v, double& pos) {
    if (pos < v.frames) return true;
    if (v.loop && v.frames > 0) {
        pos = std::fmod(pos, static_cast<double>(v.frames));
        return true;
    }
    v.ended = true;
    pos = v.frames;
    return false;
}

// A stored sample as the float it stands for (exact: the scale is a power of two).
inline float Pcm(const int16_t* d, size_t i) { return static_cast<float>(d[i]) * (1.0f / 32768.0f); }

// Interpolated frames from a run where every read stays inside the clip (i0 + 1 < frames), with the
// gains moving by dl, dr per frame.
template <int Channels>
void Run(const MixVoice& v, double& pos, float* out, int count, float& gl, float& gr, float dl, float dr) {
    // 32.32 fixed point inside the run: integer steps are cheaper than doubles and exact enough.
    constexpr double One = 4294967296.0;
    uint64_t p = static_cast<uint64_t>(pos * One);
    const uint64_t step = static_cast<uint64_t>(v.step * One);
    constexpr float FracScale = 1.0f / 4294967296.0f;
    const int16_t* d = v.data;
    float l = gl, r = gr;
    for (int i = 0; i < count; ++i) {
        const auto i0 = static_cast<size_t>(p >> 32);
        const float frac = static_cast<float>(p & 0xffffffffu) * FracScale;
        if constexpr (Channels == 1) {
            const float s0 = Pcm(d, i0), s1 = Pcm(d, i0 + 1);
            const float s = s0 + (s1 - s0) * frac;
            out[2 * i] += s * l;
            out[2 * i + 1] += s * r;
        } else {
            const int16_t* a = d + i0 * 2;
            const float l0 = Pcm(a, 0), r0 = Pcm(a, 1), l1 = Pcm(a, 2), r1 = Pcm(a, 3);
            out[2 * i] += (l0 + (l1 - l0) * frac) * l;
            out[2 * i + 1] += (r0 + (r1 - r0) * frac) * r;
        }
        l += dl;
        r += dr;
        p += step;
    }
    gl = l;
    gr = r;
    pos = static_cast<double>(p) / One;
}

// The band-limited interpolator: a Blackman-windowed sinc 32 clip samples long, cutting at 0.4375 of
// the clip's rate (10.5 kHz of 24), tabulated at 256 fractional positions with each position's taps
// summing to 1. Flat within 0.01 dB to a third of the clip's rate (8 kHz of 24); the mirror image above
// the half rate lies 80 dB down or more.
constexpr int SincHalf = 16, SincTaps = 2 * SincHalf, SincPhases = 256;
constexpr double SincCut = 0.4375;

struct SincTable {
    // taps[p][j] weighs clip sample i0 + j - (SincHalf - 1) for a position i0 + p / SincPhases.
    std::array<std::array<float, SincTaps>, SincPhases + 1> taps{};
    SincTable() {
        for (int p = 0; p <= SincPhases; ++p) {
            const double f = static_cast<double>(p) / SincPhases;
            double sum = 0;
            std::array<double, SincTaps> h{};
            for (int j = 0; j < SincTaps; ++j) {
                const double x = f - (j - (SincHalf - 1));  // from that sample to the position
                const double u = x / SincHalf;
                if (std::fabs(u) >= 1) continue;
                const double sinc = std::fabs(x) < 1e-12 ? 2 * SincCut : std::sin(2 * kMixPi * SincCut * x) / (kMixPi * x);
                const double w = 0.42 + 0.5 * std::cos(kMixPi * u) + 0.08 * std::cos(2 * kMixPi * u);
                h[static_cast<size_t>(j)] = sinc * w;
                sum += sinc * w;
            }
            for (int j = 0; j < SincTaps; ++j) taps[static_cast<size_t>(p)][static_cast<size_t>(j)] = static_cast<float>(h[static_cast<size_t>(j)] / sum);
        }
    }
};

const SincTable& Sinc() {
    static const SincTable table;
    return table;
}

// The voice's frame at clip position pos (0 <= pos < frames), interpolated band-limited. Samples
// before the start or past the end are the loop's other end, or silence for a clip that does not loop.
template <int Channels>
void SincFrame(const MixVoice& v, double pos, float& left, float& right) {
    const auto i0 = static_cast<int>(pos);
    const double ph = (pos - i0) * SincPhases;
    const auto p0 = std::min(static_cast<int>(ph), SincPhases - 1);
    const float a = static_cast<float>(ph - p0);
    const auto& t0 = Sinc().taps[static_cast<size_t>(p0)];
    const auto& t1 = Sinc().taps[static_cast<size_t>(p0 + 1)];
    const int first = i0 - (SincHalf - 1);
    const bool inside = first >= 0 && first + SincTaps <= v.frames;
    float l = 0, r = 0;
    for (int j = 0; j < SincTaps; ++j) {
        int at = first + j;
        if (!inside && (at < 0 || at >= v.frames)) {
            if (!v.loop) continue;
            at = (at % v.frames + v.frames) % v.frames;
        }
        const float w = t0[static_cast<size_t>(j)] + (t1[static_cast<size_t>(j)] - t0[static_cast<size_t>(j)]) * a;
        if constexpr (Channels == 1) {
            l += w * Pcm(v.data, static_cast<size_t>(at));
        } else {
            l += w * Pcm(v.data, static_cast<size_t>(at) * 2);
            r += w * Pcm(v.data, static_cast<size_t>(at) * 2 + 1);
        }
    }
    left = l;
    right = Channels == 1 ? l : r;
}

// Adds one voice's next `frames` frames into a stereo buffer through the band-limited interpolator,
// the gains gliding over the first `ramp` frames as in MixVoiceInto.
template <int Channels>
void MixBandLimited(MixVoice& v, double& pos, float* out, int frames, int ramp, float gl, float gr, float dl, float dr) {
    for (int i = 0; i < frames; ++i) {
        if (!Wrap(v, pos)) break;
        if (i == ramp) gl = v.gainLeft, gr = v.gainRight;
        float l, r;
        SincFrame<Channels>(v, pos, l, r);
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
        if (i < ramp) gl += dl, gr += dr;
        pos += v.step;
    }
}

// Adds one voice's next `frames` frames into a stereo buffer.
void MixVoiceInto(MixVoice& v, float* out, int frames) {
    if (v.fresh) {
        v.appliedLeft = v.gainLeft;
        v.appliedRight = v.gainRight;
        v.fresh = false;
    }
    const int ramp = std::min(frames, RampFrames);
    float gl = v.appliedLeft, gr = v.appliedRight;
    const float dl = (v.gainLeft - gl) / static_cast<float>(ramp), dr = (v.gainRight - gr) / static_cast<float>(ramp);
    double pos = v.position;
    const int last = v.frames - 1;
    if (gl == 0 && gr == 0 && v.gainLeft == 0 && v.gainRight == 0) {  // keeps time without touching the samples
        pos += v.step * frames;
        Wrap(v, pos);
        v.position = pos;
        return;
    }
    if (v.bandLimited) {
        if (v.channels == 1) MixBandLimited<1>(v, pos, out, frames, ramp, gl, gr, dl, dr);
        else MixBandLimited<2>(v, pos, out, frames, ramp, gl, gr, dl, dr);
        if (!v.ended) Wrap(v, pos);
        v.position = pos;
        v.appliedLeft = v.gainLeft;
        v.appliedRight = v.gainRight;
        return;
    }
    int i = 0;
    while (i < frames) {
        if (!Wrap(v, pos)) break;
        // Frames before the gains settle glide; after that they hold.
        const int gliding = i < ramp ? ramp - i : frames - i;
        const float stepL = i < ramp ? dl : 0, stepR = i < ramp ? dr : 0;
        if (i == ramp) gl = v.gainLeft, gr = v.gainRight;
        // How many frames read strictly inside the clip from here.
        const int inside = pos < last ? static_cast<int>(std::ceil((last - pos) / v.step)) : 0;
        const int count = std::min(gliding, inside);
        if (count > 0) {
            if (v.channels == 1) Run<1>(v, pos, out + 2 * i, count, gl, gr, stepL, stepR);
            else Run<2>(v, pos, out + 2 * i, count, gl, gr, stepL, stepR);
            i += count;
            continue;
        }
        // The last frame of the clip: its neighbour is the first frame when looping, else itself.
        const int i0 = std::min(static_cast<int>(pos), last);
        const int i1 = v.loop ? 0 : i0;
        const float frac = static_cast<float>(pos - i0);
        float sl, sr;
        if (v.channels == 1) {
            const float a = Pcm(v.data, static_cast<size_t>(i0)), b = Pcm(v.data, static_cast<size_t>(i1));
            sl = sr = a + (b - a) * frac;
        } else {
            const int16_t* a = v.data + static_cast<ptrdiff_t>(i0) * 2;
            const int16_t* b = v.data + static_cast<ptrdiff_t>(i1) * 2;
            sl = Pcm(a, 0) + (Pcm(b, 0) - Pcm(a, 0)) * frac;
            sr = Pcm(a, 1) + (Pcm(b, 1) - Pcm(a, 1)) * frac;
        }
        out[2 * i] += sl * gl;
        out[2 * i + 1] += sr * gr;
        gl += stepL;
        gr += stepR;
        pos += v.step;
        ++i;
    }
    if (!v.ended) Wrap(v, pos);
    v.position = pos;
    v.appliedLeft = v.gainLeft;
    v.appliedRight = v.gainRight;
}

// Above the knee, peaks bend smoothly towards 1 and never reach it.
float SoftKnee(float x) {
    constexpr float k = AudioMixer::LimiterThreshold;
    const float a = std::fabs(x);
    if (!(a > k)) return std::isfinite(x) ? x : 0.0f;
    const float bent = k + (1 - k) * std::tanh((a - k) / (1 - k));
    return std::copysign(std::min(bent, 0.99999f), x);
}
}  // namespace

float BusMeters::Rms(AudioBus bus) const {
    if (frames <= 0) return 0;
    return static_cast<float>(std::sqrt(sumSquares[static_cast<size_t>(bus)] / (2.0 * static_cast<double>(frames))));
}

AudioMixer::AudioMixer(int sampleRate) : rate(sampleRate > 0 ? sampleRate : 48000) {
    (void)Sinc();  // made here, not on the device's thread
    // The gain drops within about 1 ms of a peak and recovers over about 150 ms.
    attack = 1 - std::exp(-1.0f / (0.001f * static_cast<float>(rate)));
    release = 1 - std::exp(-1.0f / (0.15f * static_cast<float>(rate)));
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(std::max(frames, 0)) * 2, 0.0f);
    std::lock_guard lock(mutex);
    if (control.paused || frames <= 0) return;
    for (int done = 0; done < frames; done += BlockFrames) MixBlock(out + static_cast<size_t>(done) * 2, std::min(BlockFrames, frames - done));
}

void AudioMixer::MixBlock(float* out, int frames) {
    for (auto& b : busBuffers) std::fill(b.begin(), b.begin() + frames * 2, 0.0f);
    for (MixVoice& v : voices) {
        if (!v.active || v.ended || v.paused || !v.data || v.frames <= 0) continue;
        MixVoiceInto(v, busBuffers[static_cast<size_t>(std::clamp(v.bus, 0, AudioBusCount - 1))].data(), frames);
    }
    const int ramp = std::min(frames, RampFrames);
    for (size_t b = 0; b < busBuffers.size(); ++b) {
        const float g0 = appliedBus[b], g1 = std::max(control.busVolume[b], 0.0f);
        const float dg = (g1 - g0) / static_cast<float>(ramp);
        const float* in = busBuffers[b].data();
        double squares = 0;
        float peak = meters.peak[b];
        for (int i = 0; i < frames; ++i) {
            const float g = g0 + dg * static_cast<float>(std::min(i, ramp));
            const float l = in[2 * i] * g, r = in[2 * i + 1] * g;
            out[2 * i] += l;
            out[2 * i + 1] += r;
            squares += static_cast<double>(l) * l + static_cast<double>(r) * r;
            peak = std::max({peak, std::fabs(l), std::fabs(r)});
        }
        meters.sumSquares[b] += squares;
        meters.peak[b] = peak;
        appliedBus[b] = g1;
    }
    meters.frames += frames;
    Limit(out, frames);
}

void AudioMixer::Limit(float* out, int frames) {
    constexpr float t = LimiterThreshold;
    float gain = limiterGain;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float wanted = peak > t ? t / peak : 1.0f;
        gain += (wanted - gain) * (wanted < gain ? attack : release);
        if (gain < 0.999f) ++meters.limitedFrames;
        // What the gain's short attack lets through, the knee bends below full scale.
        l = SoftKnee(l * gain);
        r = SoftKnee(r * gain);
    }
    limiterGain = gain;
}

void AudioMixer::Advance(int frames) {
    std::lock_guard lock(mutex);
    if (control.paused || frames <= 0) return;
    for (MixVoice& v : voices) {
        if (!v.active || v.ended || v.paused || v.frames <= 0) continue;
        double pos = v.position + v.step * frames;
        Wrap(v, pos);
        v.position = pos;
    }
}

BusMeters AudioMixer::TakeMeters() {
    std::lock_guard lock(mutex);
    BusMeters m = meters;
    meters = BusMeters{};
    return m;
}

}  // namespace engine
