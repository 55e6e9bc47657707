#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int RampFrames = 256;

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

// Adds one voice's next `frames` frames into a stereo buffer.
void MixVoiceInto(MixVoice& v, float* out, int frames) {
    if (v.fresh) {
        v.appliedLeft = v.gainLeft;
        v.appliedRight = v.gainRight;
        v.fresh = false;
    }
    const int ramp = std::min(frames, RampFrames);
    const float l0 = v.appliedLeft, r0 = v.appliedRight;
    const float dl = (v.gainLeft - l0) / static_cast<float>(ramp), dr = (v.gainRight - r0) / static_cast<float>(ramp);
    double pos = v.position;
    const int last = v.frames - 1;
    const bool silent = l0 == 0 && r0 == 0 && v.gainLeft == 0 && v.gainRight == 0;
    if (silent) {  // keeps time without touching the samples
        pos += v.step * frames;
        Wrap(v, pos);
        v.position = pos;
        return;
    }
    for (int i = 0; i < frames; ++i) {
        if (!Wrap(v, pos)) break;
        const int i0 = static_cast<int>(pos);
        const int i1 = i0 < last ? i0 + 1 : (v.loop ? 0 : i0);
        const float frac = static_cast<float>(pos - i0);
        float sl, sr;
        if (v.channels == 1) {
            sl = sr = v.data[i0] + (v.data[i1] - v.data[i0]) * frac;
        } else {
            const float* a = v.data + static_cast<ptrdiff_t>(i0) * 2;
            const float* b = v.data + static_cast<ptrdiff_t>(i1) * 2;
            sl = a[0] + (b[0] - a[0]) * frac;
            sr = a[1] + (b[1] - a[1]) * frac;
        }
        const float fi = static_cast<float>(std::min(i, ramp));
        out[2 * i] += sl * (l0 + dl * fi);
        out[2 * i + 1] += sr * (r0 + dr * fi);
        pos += v.step;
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
