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
}  // namespace

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    std::lock_guard lock(mutex);
    if (paused || frames <= 0) return;
    for (MixVoice& v : voices) {
        if (!v.active || v.ended || v.paused || !v.data || v.frames <= 0) continue;
        if (v.fresh) {
            v.appliedLeft = v.gainLeft;
            v.appliedRight = v.gainRight;
            v.fresh = false;
        }
        // Gain changes glide over a few milliseconds, however long the block.
        const int ramp = std::min(frames, RampFrames);
        const float l0 = v.appliedLeft, r0 = v.appliedRight;
        const float dl = (v.gainLeft - l0) / static_cast<float>(ramp), dr = (v.gainRight - r0) / static_cast<float>(ramp);
        double pos = v.position;
        const int last = v.frames - 1;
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
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Advance(int frames) {
    std::lock_guard lock(mutex);
    if (paused || frames <= 0) return;
    for (MixVoice& v : voices) {
        if (!v.active || v.ended || v.paused || v.frames <= 0) continue;
        double pos = v.position + v.step * frames;
        Wrap(v, pos);
        v.position = pos;
    }
}

}  // namespace engine
