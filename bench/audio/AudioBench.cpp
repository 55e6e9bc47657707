// The mixer's cost for many voices (goal: 32 voices within 3 % of one core at 48 kHz) and the time
// the first start spends making every sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "content/sounds/SoundCatalogue.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {
using namespace engine;

constexpr int Rate = 48000;

// `voices` looping mono clips at 44.1 kHz (resampled as the game's are), spread over the three buses,
// at gains that keep the limiter busy now and then; `stereo` makes every other one stereo.
void MixVoices(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::vector<int16_t>> clips(static_cast<size_t>(count));
    AudioMixer mixer(Rate);
    mixer.Edit([&](std::span<MixVoice> voices, MixControl&) {
        for (int i = 0; i < count; ++i) {
            const int channels = i % 2 ? 2 : 1;
            auto& data = clips[static_cast<size_t>(i)];
            data.resize(static_cast<size_t>(44100 * channels));
            for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<int16_t>(16384 * std::sin(0.02f * static_cast<float>(k) * static_cast<float>(i + 1)));
            MixVoice& v = voices[static_cast<size_t>(i)];
            v.data = data.data();
            v.frames = 44100;
            v.channels = channels;
            v.bus = i % AudioBusCount;
            v.step = 44100.0 / Rate * (1 + 0.01 * i);
            v.gainLeft = v.gainRight = 0.2f;
            v.active = v.loop = true;
        }
    });
    std::vector<float> out(static_cast<size_t>(AudioMixer::BlockFrames) * 2);
    int block = 0;
    for (auto _ : state) {
        // Gains move every block, as they do while sources move.
        if (++block % 4 == 0)
            mixer.Edit([&](std::span<MixVoice> voices, MixControl&) {
                for (int i = 0; i < count; ++i) voices[static_cast<size_t>(i)].gainLeft = 0.1f + 0.1f * static_cast<float>((block / 4 + i) % 3);
            });
        mixer.Mix(out.data(), AudioMixer::BlockFrames);
        benchmark::DoNotOptimize(out.data());
    }
    const double blockSeconds = static_cast<double>(AudioMixer::BlockFrames) / Rate;
    // Share of one core: mixing time per block over the block's playing time.
    // Share of one core in percent: 100 x (mixing time per block) / (the block's playing time). The
    // counter is inverted, so its value is the reciprocal of what the rate would give.
    state.counters["core_percent"] =
        benchmark::Counter(blockSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * AudioMixer::BlockFrames);
}
BENCHMARK(MixVoices)->Arg(8)->Arg(32)->Arg(64)->Arg(128);

void GenerateAllSounds(benchmark::State& state) {
    Log::SetEcho(false);
    int clips = 0;
    for (auto _ : state) {
        Resources::Clear();
        florimo::content::ClearSoundCache();
        clips = florimo::content::MakeAllSounds();
    }
    state.counters["clips"] = clips;
    Log::SetEcho(true);
}
BENCHMARK(GenerateAllSounds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
