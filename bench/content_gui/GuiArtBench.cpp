// Start-up cost of the interface's art: every button, picture, plate and box mesh, the logo's parts,
// and the three photograph logos. Goal: all of it well under 100 ms on one core, and the meshes a
// start loads before the first frame (the overview's bar and the home screen) far less.
// The animals' models are made once before measuring: the game has them before the interface.
#include <benchmark/benchmark.h>

#include "content/animals/AnimalModels.h"
#include "content/gui/GuiArt.h"

namespace {
using namespace florimo;

void WarmAnimals() {
    for (AnimalCategory c : content::AllSpecies) (void)content::LoadedSpecies(c);
}

void BM_AllInterfaceMeshes(benchmark::State& state) {
    WarmAnimals();
    const auto paths = content::GuiArtMeshPaths();
    size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const auto& p : paths) {
            auto mesh = content::MakeGuiMesh(p);
            vertices += static_cast<size_t>(mesh->VertexCount());
            benchmark::DoNotOptimize(mesh);
        }
    }
    state.counters["meshes"] = static_cast<double>(paths.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_AllInterfaceMeshes)->Unit(benchmark::kMillisecond);

// Each mesh on its own, labelled with its path and size.
void BM_OneMesh(benchmark::State& state) {
    WarmAnimals();
    const std::string path = content::GuiArtMeshPaths().at(static_cast<size_t>(state.range(0)));
    int vertices = 0;
    for (auto _ : state) {
        auto mesh = content::MakeGuiMesh(path);
        vertices = mesh->VertexCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.SetLabel(path);
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_OneMesh)->DenseRange(0, static_cast<int>(florimo::content::GuiArtMeshPaths().size()) - 1)->Unit(benchmark::kMillisecond);

// What the home screen and the overview's bars show first.
void BM_FirstScreenMeshes(benchmark::State& state) {
    WarmAnimals();
    const char* paths[] = {"Gui/Buttons/Play", "Gui/Logo/Mark", "Gui/Logo/Title", "Gui/Buttons/Home",
                           "Gui/Icons/Zoom", "Gui/Icons/Raise", "Gui/Icons/Dig", "Gui/Icons/RemoveTree",
                           "Gui/Icons/Sapling/Spruce", "Gui/Plates/Round", "Gui/Plates/BarLeft", "Gui/Plates/BarRight"};
    for (auto _ : state)
        for (const char* p : paths) benchmark::DoNotOptimize(content::MakeGuiMesh(p));
}
BENCHMARK(BM_FirstScreenMeshes)->Unit(benchmark::kMillisecond);

void BM_LogoPicture(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(content::MakeLogoPicture(size));
}
BENCHMARK(BM_LogoPicture)->Arg(640)->Arg(768)->Arg(1536)->Unit(benchmark::kMillisecond);
}  // namespace
