// A photograph in the zoom view, drawn offscreen with OpenGL at 1280 x 800: the worst frame while it is
// taken (its two capture frames and the hand-over of its PNG, which is encoded aside), the mean frame
// before it, at screen size (arg 1) and at twice that (arg 2), and the resident memory before the
// photograph, with the picture held, and once the picture is freed again (as the preview closes).
// Needs a GL context (SDL_VIDEODRIVER=offscreen); skipped without one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "content/cameras/ViewsScene.h"
#include "content/device/DeviceFilters.h"
#include "content/light/LightContent.h"
#include "content/world/WorldScene.h"
#include "content/world/WorldTextures.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Screen.h"
#include "src/cameras/CameraController.h"
#include "src/cameras/ScreenShotCameraController.h"
#include "src/cameras/VeskCamera.h"
#include "src/device/DeviceLockFilter.h"
#include "tests/support/GlWindow.h"
#include "tests/support/RecordingAlbum.h"

using namespace engine;
using namespace florimo;
using Clock = std::chrono::steady_clock;

namespace {
constexpr float kPhotoStep = 1.0f / 60;

double PhotoResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_Photograph(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetEcho(false);
    Random::InitState(5);
    Screen::SetSize(1280, 800);
    auto album = std::make_shared<test_support::RecordingAlbum>();
    Vesk::Camera::Native::SetHost(album);
    Runtime runtime;
    std::string error;
    auto gl = test_support::GlWindow::Open(runtime, 1280, 800, error);
    if (!gl) {
        state.SkipWithError(("no GL window: " + error).c_str());
        return;
    }
    content::RegisterDeviceFilters();
    Scene& scene = runtime.ActiveScene();
    scene.BeginBuild();
    content::BuildWorld(scene, false);
    content::BuildViews(scene, content::StartView::Zoom);
    content::BuildDayCycle(scene, DayTime::Day);
    scene.EndBuild();
    ScreenShotCameraController* photo = ScreenShotCameraController::Instance();
    auto filter = std::make_shared<DeviceLockFilter>();
    filter->passed = state.range(0) == 2;
    photo->HighresPhoto = filter;
    runtime.RunFrames(2);
    content::FinishTerrainTextures();
    runtime.RunFrames(150);

    for (auto _ : state) {
        double before = 0;
        for (int i = 0; i < 30; ++i) {
            const auto t0 = Clock::now();
            runtime.Step(kPhotoStep);
            before += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        const double memoryBefore = PhotoResidentMb();
        double memoryHeld = 0;
        // The first photograph of a run and a later one: the first also makes the GPU targets.
        for (const char* which : {"first", "second"}) {
            photo->TakeScreenShot(nullptr);
            double worst = 0;
            const size_t saves = album->saves.size();
            for (int i = 0; i < 600 && album->saves.size() == saves; ++i) {
                const auto t0 = Clock::now();
                runtime.Step(kPhotoStep);
                worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (photo->Encoding() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            memoryHeld = std::max(memoryHeld, PhotoResidentMb());
            photo->ReleaseLastScreenShot();
            album->saves.clear();
            runtime.RunFrames(30);  // pooled targets unused for a few frames are freed
            state.counters[std::string(which) + "_photo_worst_frame_ms"] = worst;
        }
        state.counters["mean_frame_before_ms"] = before / 30;
        state.counters["rss_before_mb"] = memoryBefore;
        state.counters["rss_with_picture_mb"] = memoryHeld;
        state.counters["rss_after_mb"] = PhotoResidentMb();
        state.counters["picture_side"] = photo->Size();
    }
    Vesk::Camera::Native::SetHost(nullptr);
}
BENCHMARK(BM_Photograph)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
