/*
 * Plays the host's part on a desktop: pages go to a URL opener, movies are answered as played, the
 * settings screen is a panel and events go to a local log. Requests queue their answers as named
 * messages, which Pump posts to the sink the controller sets. Pump also imitates the pauses a
 * covering screen would cause, and keeps the tiles in step with what was last asked for. It has to
 * run every frame for pages, movies and the panel to finish.
 */
#include "src/service/DesktopHost.h"

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/SystemInfo.h"
#include "engine/platform/sdl/ImGuiHost.h"
#include "src/input/STColliderButton.h"
#include "src/service/Controller.h"
#include "src/service/ParentalLock.h"
#include "src/service/ParentalLockView.h"
#include "src/service/SettingsPanel.h"

namespace florimo {
using engine::Log;

namespace {
// Indexed by the number of the HomeTile, as are shown, tiles and tileTaps; the four must keep one
// order.
const char* const desktopTileMessages[3] = {Controller::SettingsTileMessage, Controller::ParentsTileMessage,
                                            Controller::PromoTileMessage};

std::string DesktopFontPath() {
    const auto font = engine::Resources::TryLoad<FontAsset>("Fonts/GateFont");
    return font ? font->path : std::string();
}
}  // namespace

DesktopHost::DesktopHost(Settings s) : settings(std::move(s)), panel(std::make_unique<SettingsPanel>()) {
    language = settings.language.empty() ? SystemLanguage() : LanguageOf(settings.language);
    if (settings.imgui) {
        engine::ImGuiHost* imgui = settings.imgui;
        // The drawer captures this object, so the destructor has to remove it before the panel
        // goes. Without ImGui neither the gate nor the panel is drawn.
        gateDrawer = imgui->AddDrawer([this, imgui] {
            DrawParentalLock(*imgui);
            panel->Draw(*imgui, DesktopFontPath());
        });
    }
}

DesktopHost::~DesktopHost() {
    if (settings.imgui) settings.imgui->RemoveDrawer(gateDrawer);
}

std::string DesktopHost::LanguageOf(const std::string& locale) {
    // "pt_BR.UTF-8" stops at the underscore and gives "pt". "C.UTF-8" passes this line but leaves
    // the single letter "c", which the length check below turns into "en". A digit or other sign
    // before a separator also gives "en".
    if (locale.size() < 2 || locale == "C" || locale == "POSIX") return "en";
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        if (c < 'A' || (c > 'Z' && c < 'a') || c > 'z') return "en";
        // Setting this bit lowers an ASCII capital and leaves a small letter unchanged; the check
        // above has let only letters through.
        code += static_cast<char>(c | 0x20);
    }
    return code.size() >= 2 && code.size() <= 3 ? code : "en";
}

std::string DesktopHost::SystemLanguage() {
    // The first variable that is set and not empty decides, in the order of precedence POSIX gives
    // them; later ones are not asked even when its value falls back to "en".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return LanguageOf(v);
    }
    return "en";
}

// --- Messages ---

void DesktopHost::Queue(std::string name, std::string data) { queued.push_back({std::move(name), std::move(data)}); }

void DesktopHost::Pump() {
    engine::Runtime* rt = engine::Runtime::Exists() ? &engine::Runtime::Current() : nullptr;
    // No movie player: the game goes to the background for a frame, as it does while a movie plays.
    if (rt && moviePhase == 1) {
        // Pause and resume take one call of Pump each, so the game sees a whole frame in the
        // background. Doing both in one call would leave nothing for it to notice.
        rt->SetApplicationPaused(true);
        moviePhase = 2;
    } else if (rt && moviePhase == 2) {
        rt->SetApplicationPaused(false);
        moviePhase = 0;
    }
    // A page in the browser: gone once the game has the focus back, or when the browser never took it.
    if (!webViewClosing.empty() && rt) {
        // The page counts as closed once a pause has been seen and is over. If no pause comes
        // within WebViewGrace, it is taken as closed as well, or the controller would wait for the
        // message forever and keep the sound down.
        if (rt->ApplicationPaused()) webViewLeft = true;
        const bool back = webViewLeft && !rt->ApplicationPaused();
        if (back || (!webViewLeft && engine::Time::unscaledTime - webViewOpenedAt > WebViewGrace)) {
            // The exchange empties webViewClosing as it queues the message, so one page is
            // reported closed once.
            Queue(std::exchange(webViewClosing, std::string()));
        }
    }
    // The settings panel stands for the host's settings screen: the game is in the background meanwhile.
    if (rt && !panel->IsOpen() && rt->ApplicationPaused() && moviePhase == 0 && webViewClosing.empty() && settingsPaused) {
        settingsPaused = false;
        rt->SetApplicationPaused(false);
    }
    KeepTiles();
    while (!queued.empty()) {
        // The message is copied and removed before it is posted, because its handler may queue
        // more. Those are still delivered in this same loop, in order.
        const engine::HostMessage m = queued.front();
        queued.pop_front();
        Post(m);
    }
}

void DesktopHost::PlayIntroMovie(const std::string& fileName) {
    WriteLog("movie " + fileName + " (no player here: answered as played)");
    // Only starts the phases; the next two calls of Pump carry out the pause and the resume.
    moviePhase = 1;
}

void DesktopHost::PlayMovieAsView(const engine::HostMovie& movie) {
    WriteLog("movie view " + movie.path + " (no player here: answered as played)");
    // Queued instead of posted, so the answer comes from Pump after this call has returned and not
    // in the middle of the caller's work.
    Queue("InvokeOnVideoDidDisappear");
}

void DesktopHost::OpenWebView(const engine::HostWebView& view) {
    const bool opened = settings.openUrl && !view.url.empty() && settings.openUrl(view.url);
    WriteLog("web view " + view.url + (opened ? "" : " (could not open)"));
    // The appearance is reported even when opening failed, so the controller always gets its
    // messages in pairs and the sound it ducks is restored. The "error" sent with the second makes
    // it reload the promotion or the parents' section.
    Queue(view.willAppearMessage);
    if (!opened) {
        Queue(view.didDisappearMessage, "error");
        return;
    }
    webViewClosing = view.didDisappearMessage;
    // Unscaled time, so the grace period also runs out while the game's time scale is 0.
    webViewOpenedAt = engine::Time::unscaledTime;
    webViewLeft = false;
}

void DesktopHost::ShowSettings(const std::string& settingsText, const std::string&, const std::string&,
                               const std::string&, const std::string&) {
    panel->Open(settingsText);
    // A game that is already paused is left to whoever paused it; settingsPaused stays as it was
    // and Pump does not resume on the panel's behalf.
    if (engine::Runtime::Exists() && !engine::Runtime::Current().ApplicationPaused()) {
        engine::Runtime::Current().SetApplicationPaused(true);
        settingsPaused = true;
    }
}

// --- Tiles ---

void DesktopHost::ToggleSettings(bool s) { shown[0] = s; KeepTiles(); }
void DesktopHost::ToggleGrownups(bool s) { shown[1] = s; KeepTiles(); }
// The picture's address is ignored, as TileFactory is given only the scene and the kind of tile.
void DesktopHost::TogglePromo(bool s, const std::string&) { shown[2] = s; KeepTiles(); }
void DesktopHost::ToggleGuiEnabled(bool enabled) { guiEnabled = enabled; KeepTiles(); }

engine::GameObject* DesktopHost::Tile(HomeTile tile) const { return tiles[static_cast<int>(tile)].Get(); }

void DesktopHost::KeepTiles() {
    // The wishes in shown are kept when nothing can be built yet; Pump calls this every time, so
    // they take effect as soon as there is a runtime and a factory.
    if (!engine::Runtime::Exists() || !TileFactory) return;
    engine::Scene& scene = engine::Runtime::Current().ActiveScene();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = tiles[i].Get();
        // A tile is built when it is first wanted, and again in the active scene when the old
        // object is gone, for instance with its scene. The new button needs its own subscription.
        if (!go && shown[i]) {
            go = TileFactory(scene, static_cast<HomeTile>(i));
            tiles[i] = go;
            if (auto* button = go ? go->GetComponent<STColliderButton>() : nullptr) {
                const char* message = desktopTileMessages[i];
                tileTaps[i] = button->OnSTColliderButtonRelease.Subscribe(
                    [this, message](STColliderButton&, const std::shared_ptr<STTouch>&) { Queue(message); });
            }
        }
        if (!go) continue;
        // Showing and reacting are separate: behind the gate or the panel a tile stays on screen,
        // but its button is off.
        const bool active = shown[i] && guiEnabled && !panel->IsOpen();
        go->SetActive(shown[i]);
        if (auto* button = go->GetComponent<STColliderButton>()) {
            if (active && !button->IsTouchEnabled()) button->Enable();
            if (!active && button->IsTouchEnabled()) button->Disable();
        }
    }
}

// --- Analytics, attribution and crash details: the local log ---

void DesktopHost::WriteLog(const std::string& line) {
    if (settings.logPath.empty()) return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", std::gmtime(&now));
    std::string text;
    {
        // The whole log is read and written back for each line, which allows the trimming and the
        // atomic replacement below. A file that cannot be opened counts as empty.
        std::ifstream in(settings.logPath, std::ios::binary);
        if (in) {
            std::stringstream s;
            s << in.rdbuf();
            text = s.str();
        }
    }
    text += std::string(stamp) + " " + line + "\n";
    if (text.size() > LogLimit) {
        // Keep the newer half, from a line's start.
        size_t cut = text.size() - LogLimit / 2;
        // With a limit of 1000 and a text of 1200 the cut falls at 700; if the next line break is
        // at 730, the text is kept from 731. This way the log never begins in the middle of a
        // line.
        cut = text.find('\n', cut);
        text = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    }
    std::string error;
    std::error_code ec;
    // The error code is ignored here, because a folder that could not be made shows up as a failed
    // write just below, which is only a warning.
    std::filesystem::create_directories(std::filesystem::path(settings.logPath).parent_path(), ec);
    if (!engine::Files::WriteAtomically(settings.logPath, text, error)) Log::Warning("Desktop host: cannot write its log: " + error);
}

void DesktopHost::SendDetailsToCrashLytics(const std::string& text) { WriteLog("crash details " + text); }
void DesktopHost::TrackEvent(const std::string& name) { WriteLog("event " + name); }
void DesktopHost::TrackEventWithProperties(const std::string& name, const std::string& p) {
    WriteLog("event " + name + " " + p);
}
void DesktopHost::TrackAdjustEvent(const std::string& token) { WriteLog("attribution " + token); }
void DesktopHost::TrackAdjustPurchaseEvent(const std::string& token, double revenue, const std::string& currency) {
    // std::to_string writes six decimals, so a revenue of 1.99 is logged as 1.990000.
    WriteLog("attribution purchase " + token + " " + std::to_string(revenue) + " " + currency);
}

// --- Device ---

int64_t DesktopHost::TotalMemory() const { return static_cast<int64_t>(engine::SystemInfo::systemMemorySize) << 20; }

std::string DesktopHost::AppVersionName() const { return "1.0"; }

std::string DesktopHost::Architecture() const {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "arm64";
#else
    return "unknown";
#endif
}

std::map<std::string, bool> DesktopHost::PlatformFeatures() const {
    return {{"Accelerometer", false}, {"Gyroscope", false}, {"Location Service", false}, {"Vibration", false},
            {"Has Camera", false}};
}

std::string DesktopHost::InstalledApps(const std::string& appsJson) const {
    // Which apps are installed is nobody's business: every one reads as not installed.
    nlohmann::json apps = nlohmann::json::parse(appsJson, nullptr, false);
    // Parsing is set not to throw; broken text yields a value that is no array and so ends here
    // too. Entries that are not objects pass through unchanged, and objects get the field even if
    // they had none.
    if (!apps.is_array()) return "[]";
    for (auto& a : apps)
        if (a.is_object()) a["installed"] = false;
    return apps.dump();
}

}  // namespace florimo
