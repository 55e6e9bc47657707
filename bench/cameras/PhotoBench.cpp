// A photograph in the zoom view, drawn offscreen with OpenGL at 1280 x 800, saved by the desktop album
// into a temporary folder: the worst frame while a photograph is taken and saved (its four capture
// frames, the hand-over of its PNG, encoded aside, and the file, written aside), for the first
// photograph of a run and the median of five later ones, beside the median worst frame of as many
// stretches of ordinary frames and the mean frame, at screen size (arg 1) and at twice that (arg 2);
// and the resident memory before the photographs, the most with a picture held, and the most 30
// frames after a picture was freed (the preview closed).
// Needs a GL context (SDL_VIDEODRIVER=offscreen); skipped without one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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
#include "src/cameras/DesktopAlbum.h"
#include "src/cameras/VeskCamera.h"
#include "src/device/DeviceLockFilter.h"
#include "tests/support/GlWindow.h"

using namespace engine;
using namespace florimo;
using Clock = std::chrono::steady_clock;

namespace {
constexpr float kPhotoStep = 1.0f / 60;
constexpr int kPhotoRounds = 5;

double PhotoResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The worst and the summed frame time of `frames` steps, or of steps until `done` (at most 600).
struct PhotoFrames {
    double worst = 0, total = 0;
    int count = 0;
};
PhotoFrames PhotoStepWhile(Runtime& runtime, int frames, const std::function<bool()>& more = nullptr) {
    PhotoFrames f;
    for (int i = 0; i < (more ? 600 : frames) && (!more || more()); ++i) {
        const auto t0 = Clock::now();
        runtime.Step(kPhotoStep);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        f.worst = std::max(f.worst, ms);
        f.total += ms;
        ++f.count;
        // Between frames the workers get the time a display's frame leaves them.
        if (more) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return f;
}

void BM_Photograph(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetEcho(false);
    Random::InitState(5);
    Screen::SetSize(1280, 800);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("florimo-bench-photos-" + std::to_string(::getpid()));
    auto album = std::make_shared<DesktopAlbum>(folder.string());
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
        // The machine's own noise: the worst frame of stretches as long as a photograph takes, with
        // no photograph. Figures are medians over several, as other work on the machine comes and goes.
        std::vector<double> ordinaryWorst, laterWorst;
        double ordinaryTotal = 0;
        int ordinaryFrames = 0;
        for (int i = 0; i < kPhotoRounds; ++i) {
            const PhotoFrames f = PhotoStepWhile(runtime, 10);
            ordinaryWorst.push_back(f.worst);
            ordinaryTotal += f.total;
            ordinaryFrames += f.count;
        }
        const double memoryBefore = PhotoResidentMb();
        double memoryHeld = 0, memoryFreed = 0, firstWorst = 0;
        // The first photograph of a run, then later ones.
        for (int i = 0; i <= kPhotoRounds; ++i) {
            const int saved = Vesk::Camera::Controller::Instance().SavedCount();
            photo->TakeScreenShot(nullptr);
            const PhotoFrames taking = PhotoStepWhile(runtime, 0, [&] {
                return photo->Capturing() || photo->Encoding() > 0 || Vesk::Camera::Controller::Instance().IsSaving() ||
                       Vesk::Camera::Controller::Instance().SavedCount() == saved;
            });
            memoryHeld = std::max(memoryHeld, PhotoResidentMb());
            photo->ReleaseLastScreenShot();  // the preview closed
            PhotoStepWhile(runtime, 30);
            memoryFreed = std::max(memoryFreed, PhotoResidentMb());
            (i == 0 ? firstWorst : laterWorst.emplace_back()) = taking.worst;
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        state.counters["mean_frame_ms"] = ordinaryTotal / std::max(1, ordinaryFrames);
        state.counters["ordinary_worst_frame_ms"] = median(ordinaryWorst);
        state.counters["first_photo_worst_frame_ms"] = firstWorst;
        state.counters["later_photo_worst_frame_ms"] = median(laterWorst);
        state.counters["rss_before_mb"] = memoryBefore;
        state.counters["rss_with_picture_mb"] = memoryHeld;
        state.counters["rss_preview_closed_mb"] = memoryFreed;
        state.counters["picture_side"] = photo->Size();
        state.counters["saved"] = Vesk::Camera::Controller::Instance().SavedCount();
    }
    Vesk::Camera::Native::SetHost(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_Photograph)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
