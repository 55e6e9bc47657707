/*
 * Keeps the mixer moving without a sound device: OnFrame turns frame time into whole audio frames
 * to skip, while Render pulls mixed samples on demand from the mixer that Start stored.
 */
#include "engine/audio/null/NullAudioOutput.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

NullAudioOutput::NullAudioOutput(Clock c, int sampleRate) : clock(c), rate(sampleRate > 0 ? sampleRate : 48000) {}

void NullAudioOutput::OnFrame(AudioMixer& m, float dt) {
    // The negated test also turns away a NaN dt.
    if (clock != Clock::FrameTime || !(dt > 0)) return;
    owedFrames += static_cast<double>(dt) * rate;
    // The fraction carries over: 480.48 owed advances 480 and leaves 0.48 for the next call.
    const int whole = static_cast<int>(owedFrames);
    owedFrames -= whole;
    m.Advance(whole);
}

std::string NullAudioOutput::Describe() const {
    return clock == Clock::Manual ? "offline mix" : "no sound device";
}

std::vector<float> NullAudioOutput::Render(int frames) {
    if (!mixer || frames <= 0) return {};
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    mixer->Mix(out.data(), frames);
    return out;
}

}  // namespace engine
