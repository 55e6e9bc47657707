#include "app/Game.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include "app/Autoplay.h"
#include "app/Soak.h"
#include "app/StateDump.h"
#include "engine/core/Files.h"
#include "content/animals/AnimalLineUp.h"
#include "content/animals/AnimalModels.h"
#include "content/animals/WildlifeScenes.h"
#include "content/animals/templates/AnimalTemplates.h"
#include "content/cameras/ViewsScene.h"
#include "content/core/ContentDir.h"
#include "content/demo/TestScene.h"
#include "content/ecosystem/EcosystemScene.h"
#include "content/effects/EffectsContent.h"
#include "content/gui/BedtimeScene.h"
#include "content/gui/GuiArt.h"
#include "content/gui/GuiGallery.h"
#include "content/gui/ZoomViewGui.h"
#include "content/interface/InterfaceScene.h"
#include "content/light/LightContent.h"
#include "content/demo/motion/MotionDemo.h"
#include "content/tools/ToolsContent.h"
#include "content/vegetation/GroundCoverScene.h"
#include "content/vegetation/GroundCoverView.h"
#include "content/vegetation/TreeScene.h"
#include "content/vegetation/TreeTools.h"
#include "content/world/WorldScene.h"
#include "content/sounds/SoundCatalogue.h"
#include "src/service/Service.h"
#include "content/service/HomeTiles.h"
#include "content/service/ServiceContent.h"
#include "app/ShellState.h"
#include "engine/core/Prefs.h"
#include "engine/platform/Browser.h"
#include "engine/platform/sdl/ImGuiHost.h"
#include <imgui.h>
#include "engine/input/Input.h"
#include "src/gui/LoaderController.h"
#include "src/service/Controller.h"
#include "src/service/CrossPromotionLink.h"
#include "src/service/DesktopHost.h"
#include "src/service/Facade.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/audio/null/NullAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/StartupMarks.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/sdl/SdlInputSource.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/null/NullBackend.h"
#include "src/cameras/DesktopAlbum.h"
#include "src/cameras/VeskCamera.h"
#include "src/device/DeviceFacts.h"
#include "src/device/DiagnosticsGui.h"
#include "src/vegetation/TreeController.h"

namespace florimo::app {
using namespace engine;

namespace {
using Clock = std::chrono::steady_clock;

// A stop asked by the system (Ctrl-C, SIGTERM) ends the run after the frame under way, so the run's
// files (snapshot, mix, screenshot) are still written whole.
volatile std::sig_atomic_t stopSignal = 0;
extern "C" void OnStopSignal(int sig) { stopSignal = sig; }

// The window and its GL backend, or the null backend for headless runs. Null on failure, after telling
// the player why.
std::unique_ptr<RenderBackend> OpenGraphics(const Options& options, std::unique_ptr<SdlWindow>& window) {
    // Headless, skinned meshes go to the null backend as to the GL one (bind pose and its 48 bone
    // matrices), so soaks and tests do not blend every animal on the CPU for a picture nobody sees.
    if (options.headless) return std::make_unique<NullBackend>(48);
    WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    ws.gles = options.gles;
    std::string error;
    window = SdlWindow::Open(ws, error);
    if (!window) {
        std::fprintf(stderr, "florimo: %s\n", error.c_str());
        return nullptr;
    }
    SdlWindow* w = window.get();
    auto gl = GlBackend::Create({w->GetProcLoader(), w->IsGles(), [w] { w->Swap(); }}, error);
    if (!gl) {
        std::fprintf(stderr, "florimo: cannot draw: %s\n", error.c_str());
        return nullptr;
    }
    return gl;
}

// The script when one is given, else the platform's events; nothing for headless runs. Null, after
// telling the player, when the script cannot be read.
bool OpenInput(const Options& options, bool startInOverview, SdlWindow* window, std::unique_ptr<InputSource>& source) {
    if (options.autoplay) {
        source = std::make_unique<AutoplayInput>(*options.autoplay, options.width, options.height, startInOverview);
        return true;
    }
    if (!options.script.empty()) {
        source = ScriptedInputSource::FromFile(options.script);
        if (!source) std::fprintf(stderr, "florimo: cannot read the input script '%s'\n", options.script.c_str());
        return source != nullptr;
    }
    if (!window) return true;
    // The window only watches SDL's queue; the input source empties it.
    window->SetEventQueueReadElsewhere(true);
    SdlInputSettings settings;
    settings.pumpEvents = true;
    settings.mouseAsFinger = options.touch;
    source = std::make_unique<SdlInputSource>(settings);
    return true;
}
// The run's mix written to a WAV file, frame by frame (the offline output's manual clock).
class MixRecorder {
public:
    MixRecorder(NullAudioOutput& out, const std::string& path) : output(out), wav(path, 2, out.SampleRate()), file(path) {}
    [[nodiscard]] bool Ok() const { return wav.Ok(); }
    void Frame(float dt) {
        owed += static_cast<double>(dt) * output.SampleRate();
        const int frames = static_cast<int>(owed);
        owed -= frames;
        if (frames > 0) wav.Write(output.Render(frames));
    }
    bool Finish(AudioSystem& audio) {
        const BusMeters m = audio.TakeBusMeters();
        char line[200];
        std::snprintf(line, sizeof(line), "florimo: mix RMS effects %.4f, ambience %.4f, music %.4f; limited %.2f%% of %.1f s",
                      m.Rms(AudioBus::Effects), m.Rms(AudioBus::Ambience), m.Rms(AudioBus::Music),
                      m.frames > 0 ? 100.0 * static_cast<double>(m.limitedFrames) / static_cast<double>(m.frames) : 0.0,
                      static_cast<double>(m.frames) / output.SampleRate());
        Log::Message(line);
        // What was heard: each clip that got a voice, with how often.
        const std::map<std::string, int> started = audio.TakeStartedClips();
        int total = 0;
        std::string heard;
        for (const auto& [name, count] : started) {
            total += count;
            heard += " " + name + (count > 1 ? " x" + std::to_string(count) : "");
        }
        Log::Message("florimo: " + std::to_string(total) + " sounds of " + std::to_string(started.size()) +
                     " clips:" + heard);
        if (!wav.Close()) {
            std::fprintf(stderr, "florimo: cannot write the mix to '%s'\n", file.c_str());
            return false;
        }
        Log::Message("florimo: wrote " + file);
        return true;
    }

private:
    NullAudioOutput& output;
    WavWriter wav;
    std::string file;
    double owed = 0;
};
}  // namespace

int RunGame(const Options& options) {
    StartupMarks::Mark("main");
    if (!options.contentDir.empty()) content::SetContentDir(options.contentDir);
    Random::InitState(options.seed ? *options.seed : static_cast<uint32_t>(std::time(nullptr)));
    SystemInfo::Detect();
    Screen::SetSize(options.width, options.height);
    Service::UseServerForThisRun(options.promoServer);
    // A cap: the world picks the level of each view, up to this one.
    if (options.quality) {
        QualitySettings::SetMaximumLevel(*options.quality);
        QualitySettings::SetQualityLevel(*options.quality);
    }
    // Quality filters read the device facts when the scene loads them.
    if (!options.deviceProfile.empty()) {
        if (auto facts = DeviceFacts::Profile(options.deviceProfile)) DeviceFacts::SetCurrent(*facts);
    }

    // The desktop's photo album; the folder a run asks for, else the pictures folder's.
    Vesk::Camera::Native::SetHost(std::make_shared<DesktopAlbum>(options.photos));
    struct AlbumOff {
        ~AlbumOff() { Vesk::Camera::Native::SetHost(nullptr); }
    } albumOff;

    Runtime runtime;
    const std::optional<DayTime> holdTime = content::ParseDayTime(options.time);
    // A plain launch goes the whole way from the intro; runs that open a given place open it at once.
    const bool opensAtOnce = options.frames >= 0 || !options.script.empty() || options.sceneGiven ||
                             !options.view.empty() || options.autoplay || options.soakMinutes;
    const bool wholePath = options.startup || !opensAtOnce;
    const content::StartView startView = options.view == "zoom"       ? content::StartView::Zoom
                                         : options.view == "overview" ? content::StartView::Overview
                                         : options.view == "home"     ? content::StartView::Home
                                         : (!options.script.empty() || options.frames >= 0) && !options.autoplay && !wholePath
                                             ? content::StartView::Overview
                                             : content::StartView::Home;
    content::SetSoundCacheDir(content::DefaultSoundCacheDir());  // sounds are made on the first start only
    content::RegisterAnimalTemplates();
    // The main scene in steps, so the loader's background load spreads it over frames.
    struct MainParts {
        TreeController* trees = nullptr;
        std::optional<content::Tools> tools;
    };
    auto parts = std::make_shared<MainParts>();
    runtime.Scenes().RegisterScene(
        "Main", std::vector<SceneManager::Builder>{
                    [](Scene& scene) {
                        content::RegisterTreeContent();  // the tree colours, before the world's materials take them
                        content::BuildWorld(scene, false);
                    },
                    [startView, holdTime](Scene& scene) {
                        content::BuildViews(scene, startView);
                        content::BuildDayCycle(scene, holdTime);
                    },
                    [parts](Scene& scene) { parts->trees = &content::BuildTrees(scene); },
                    // The ground-plant controller, the food and the inventory.
                    [](Scene& scene) { content::BuildGroundCover(scene); },
                    [parts](Scene& scene) {
                        parts->tools = content::AddPlayerTools(scene);  // the touch service and the tools
                        content::TreeTools treeTools = content::AddTreeTools(scene, *parts->tools);
                        content::BuildInterface(scene, *parts->tools, treeTools);  // after the tools its buttons select
                        content::BuildZoomViewGui(scene);  // after the touch service: its bars poll buttons the service set
                    },
                    [parts](Scene& scene) {
                        // After the animal templates.
                        const content::Ecosystem eco = content::BuildEcosystem(scene, parts->trees, &*parts->tools);
                        if (eco.animals) content::AssembleAnimals(scene, *eco.animals);
                    },
                    [](Scene& scene) { content::BuildEffects(scene); },
                    [](Scene& scene) {
                        content::AddAudio(scene);
                        content::AddShellLink(scene);
                    },
                });
    content::RegisterServiceContent();
    runtime.Scenes().RegisterScene("Intro", content::BuildIntroScene);
    runtime.Scenes().RegisterScene("Loader", content::BuildLoaderScene);
    runtime.Scenes().RegisterScene("AnimalSlope", [startView](Scene& scene) { content::BuildAnimalSlopeScene(scene, startView); });
    content::RegisterWildlifeScenes(runtime.Scenes(), startView);
    runtime.Scenes().RegisterScene("Bedtime", [startView](Scene& scene) { content::BuildBedtimeScene(scene, startView); });
    runtime.Scenes().RegisterScene("Lives", [startView, holdTime](Scene& scene) {
        content::BuildLivesScene(scene, startView, holdTime);
        content::BuildZoomViewGui(scene);
    });
    runtime.Scenes().RegisterScene("TestScene", content::BuildTestScene);
    runtime.Scenes().RegisterScene("GuiGallery", [holdTime](Scene& scene) { content::BuildGuiGallery(scene, holdTime); });
    content::RegisterEffectsShowcase(runtime.Scenes());
    content::RegisterMotionDemo(runtime.Scenes());
    content::RegisterGroundCoverViews(runtime.Scenes());
    content::RegisterAnimalModels();
    content::RegisterGuiArt();
    content::SetLineUpClip(options.clip);
    content::RegisterAnimalLineUp(runtime.Scenes());
    const std::string firstScene = wholePath ? "Intro" : options.scene;
    LoaderController::DefaultMainScene = options.scene;
    // The loader makes the sounds and the skies on worker threads while the hare looks around.
    LoaderController::WarmUp = [] {
        content::PrefetchSounds();
        content::PrefetchSkyTextures();
    };
    LoaderController::WarmedUp = [] { return content::SoundsPrefetched() && content::SkyTexturesPrefetched(); };
    // A wrong scene name is refused before any window or sound opens.
    if (!runtime.Scenes().HasScene(options.scene)) {
        std::fprintf(stderr, "florimo: no scene '%s'\n", options.scene.c_str());
        return 2;
    }
    StartupMarks::Mark("registered");
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<RenderBackend> backend = OpenGraphics(options, window);
    if (!backend) return 1;
    StartupMarks::Mark("renderer");
    if (window) window->AttachTo(runtime);
    RenderSystem renderer(runtime, std::move(backend));
    // The immediate-mode interface over each finished frame (windows with desktop GL): the diagnostic
    // overlays, the parental gate and the grown-ups' settings. It reads the game's own pointer, so a
    // script drives it as a hand does.
    const auto imgui = window ? ImGuiHost::Open() : nullptr;
    const int imguiOverlay = imgui ? renderer.AddOverlay([&imgui] { imgui->Frame(); }) : 0;
    struct OverlayOff {
        RenderSystem& renderer;
        int id;
        ~OverlayOff() {
            if (id) renderer.RemoveOverlay(id);
        }
    } overlayOff{renderer, imguiOverlay};
    if (imgui)
        imgui->SetInputOverride([](ImGuiIO& io) {
            const Vector2 p = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
            io.MousePos = ImVec2(p.x, static_cast<float>(Screen::height) - p.y);
            io.MouseDown[0] = Input::GetMouseButton(0) || Input::touchCount() > 0;
        });
    const auto diagnostics = DiagnosticsGui::Host::Open(imgui.get(), options.diagnostics);
    StartupMarks::Mark("interface");
    // The host platform of a computer; the shell reaches it through the facade.
    DesktopHost::Settings hostSettings;
    hostSettings.openUrl = [](const std::string& url) { return OpenInBrowser(url); };
    {
        const std::string prefs = Prefs::Path();
        const size_t slash = prefs.find_last_of('/');
        if (slash != std::string::npos) hostSettings.logPath = prefs.substr(0, slash + 1) + "service-log.txt";
    }
    hostSettings.imgui = imgui.get();
    DesktopHost::TileFactory = [](Scene& scene, HomeTile tile) { return content::MakeHomeTile(scene, tile); };
    DesktopHost host(std::move(hostSettings));
    Controller::IsQuitting = false;
    Controller::InstallCrossPromotion = InstallServiceAndPromo;
    Facade::SetHost(&host);
    struct HostRelease {
        ~HostRelease() { Facade::SetHost(nullptr); }
    } hostRelease;
    std::unique_ptr<InputSource> inputSource;
    if (!OpenInput(options, startView != content::StartView::Home, window.get(), inputSource)) return 2;
    InputSystem input(runtime, std::move(inputSource), options.touch ? DeviceType::Handheld : DeviceType::Desktop);
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<MixRecorder> recorder;
    if (!options.audioOut.empty()) {
        auto offline = std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::Manual);
        NullAudioOutput& out = *offline;
        audio = std::make_unique<AudioSystem>(runtime, std::move(offline));
        recorder = std::make_unique<MixRecorder>(out, options.audioOut);
        if (!recorder->Ok()) {
            std::fprintf(stderr, "florimo: cannot write the mix to '%s'\n", options.audioOut.c_str());
            return 2;
        }
    } else {
        audio = AudioSystem::Open(runtime, !options.headless);
    }

    StartupMarks::Mark("audio");
    runtime.Scenes().LoadScene(firstScene);
    // The whole path shows its white intro in the very first frame instead of an empty black one.
    // (Runs that open a scene keep the empty first frame their scripts and frame counts were made with.)
    if (wholePath) runtime.Scenes().EndOfFrame();

    const auto started = Clock::now();
    bool firstFrameLogged = false;
    auto last = started;
    const bool interactive = !options.headless && options.frames < 0;
    std::unique_ptr<SoakMonitor> soak = options.soakMinutes ? std::make_unique<SoakMonitor>(*options.soakMinutes) : nullptr;
    stopSignal = 0;
    const auto oldInt = std::signal(SIGINT, OnStopSignal);
    const auto oldTerm = std::signal(SIGTERM, OnStopSignal);
    int frame = 0;
    std::string lastScene;
    double worstLoaderFrame = 0;
    // One frame; false when the run is over.
    const auto step = [&]() -> bool {
        if (options.frames >= 0 && frame >= options.frames) return false;
        const bool firstFrame = frame++ == 0;
        const auto frameStart = Clock::now();
        float dt;
        if (options.fixedStep) {
            dt = *options.fixedStep;
        } else {
            dt = firstFrame ? 1.0f / 60.0f : std::chrono::duration<float>(frameStart - last).count();
            last = frameStart;
        }
        // The loaded scene becomes active at the end of a frame; its first frame is the next one.
        const std::string sceneBefore = runtime.ActiveScene().Name();
        const bool sceneWasActive = sceneBefore == firstScene;
        const auto stepStart = Clock::now();
        runtime.Step(dt);
        if (sceneBefore != lastScene) {
            lastScene = sceneBefore;
            StartupMarks::Mark(sceneBefore + " frame");
            const long ms = std::lround(StartupMarks::Now());
            if (sceneBefore == "Loader" || (sceneBefore == "Main" && wholePath)) {
                Log::Message("florimo: " + sceneBefore + "'s first frame after " + std::to_string(ms) + " ms");
                // Where the start-up went, from static initialisation (at the given wall-clock time).
                char epoch[64];
                std::snprintf(epoch, sizeof(epoch), "%.3f", StartupMarks::EpochAtStart());
                Log::Message("florimo: start-up marks (ms; began at " + std::string(epoch) + "): " + StartupMarks::Line());
            }
        }
        // The loader's frames while it shows (the last one, which hands over to the main scene under
        // the full white, is told apart).
        if (sceneBefore == "Loader") {
            const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            if (runtime.ActiveScene().Name() == "Loader") {
                worstLoaderFrame = std::max(worstLoaderFrame, frameMs);
            } else {
                char worst[128];
                std::snprintf(worst, sizeof(worst), "florimo: worst loader frame %.1f ms; the switch to %s took %.1f ms",
                              worstLoaderFrame, runtime.ActiveScene().Name().c_str(), frameMs);
                Log::Message(worst);
            }
        }
        if (soak && soak->Frame(std::chrono::duration<double, std::milli>(Clock::now() - stepStart).count(), &runtime.ActiveScene())) return false;
        if (recorder) recorder->Frame(dt);
        if (sceneWasActive && !firstFrameLogged) {
            firstFrameLogged = true;
            const long ms = std::lround(StartupMarks::Now());
            Log::Message("florimo: first frame after " + std::to_string(ms) + " ms");
        }
        return !runtime.QuitRequested() && !stopSignal;
    };
    const auto frameSeconds = [&]() -> double {
        if (interactive && QualitySettings::targetFrameRate > 0) return 1.0 / QualitySettings::targetFrameRate;
        if (!options.fixedStep && options.headless && options.frames < 0) return 0.016;
        return 0;
    };
    // What follows the last frame: the run's files and its exit status.
    const auto finish = [&]() -> int {
        std::signal(SIGINT, oldInt);
        std::signal(SIGTERM, oldTerm);
        // A run ended while the loader was still making sounds or skies: no worker may outlive the game.
        content::StopPrefetchingSounds();
        content::WaitForSkyTextures();
        const int stoppedBy = stopSignal;
        if (stoppedBy) Log::Message("florimo: stopped by signal " + std::to_string(stoppedBy) + " after the frame under way");
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        char line[160];
        std::snprintf(line, sizeof(line), "florimo: ran %d frames (%.2f ms per frame, %s)", Time::frameCount,
                      Time::frameCount > 0 ? seconds * 1000.0 / Time::frameCount : 0.0, renderer.Backend().Name());
        Log::Message(line);

        if (recorder && !recorder->Finish(*audio)) return 1;
        if (!options.dumpState.empty()) {
            std::string error;
            nlohmann::json state = WorldState();
            state["shell"] = ShellState(runtime, &host);
            if (!Files::WriteAtomically(options.dumpState, state.dump(2) + "\n", error)) {
                std::fprintf(stderr, "florimo: cannot write the state: %s\n", error.c_str());
                return 1;
            }
            Log::Message("florimo: wrote " + options.dumpState);
        }
        if (soak) {
            Log::Message(soak->Summary());
            if (!soak->Passed()) return 1;
        }
        if (!options.screenshot.empty()) {
            if (!ScreenCapture::CaptureScreenshot(options.screenshot)) return 1;
            Log::Message("florimo: wrote " + options.screenshot);
        }
        // The shell's convention for a process ended by a signal, so a caller sees the run was cut short.
        return stoppedBy ? 128 + stoppedBy : 0;
    };
    return MainLoop::Run(step, frameSeconds, finish);
}

}  // namespace florimo::app
