// Start-up cost of the animals: every species' skeleton, both skinned meshes, all clips and skins.
// Goal: at most 150 ms for all seven on one core.
#include <benchmark/benchmark.h>

#include "content/animals/AnimalModels.h"
#include "content/animals/ThoughtBubble.h"

namespace {
using namespace florimo;

void BM_BuildAllSpecies(benchmark::State& state) {
    for (auto _ : state)
        for (AnimalCategory c : content::AllSpecies) benchmark::DoNotOptimize(content::MakeAnimalSpecies(c));
}
BENCHMARK(BM_BuildAllSpecies)->Unit(benchmark::kMillisecond);

void BM_BuildOneSpecies(benchmark::State& state) {
    const auto c = static_cast<AnimalCategory>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(content::MakeAnimalSpecies(c));
    state.SetLabel(content::SpeciesName(c));
}
BENCHMARK(BM_BuildOneSpecies)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_ThoughtBubble(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(content::MakeThoughtModel());
        for (const char* name : content::ThoughtPictures) benchmark::DoNotOptimize(content::MakeThoughtPicture(name));
    }
}
BENCHMARK(BM_ThoughtBubble)->Unit(benchmark::kMillisecond);
}  // namespace
