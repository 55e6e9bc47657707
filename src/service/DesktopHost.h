#pragma once
// The host platform on a computer. It draws the home screen's tiles itself (objects of the interface,
// made by TileFactory), opens the grown-ups' settings panel, opens web pages in the system browser,
// has no movie player (a movie request is answered as a movie that played: the game is paused and
// resumed), and writes analytics, attribution and crash details to a bounded local log, nowhere else.
//
// Privacy: no device identifier (VendorId is empty), no installed-app list (every app reads as not
// installed) and nothing of the locale is handed out for sending; the locale's language serves the
// gate's texts on this machine only.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/platform/HostBridge.h"

namespace engine {
class GameObject;
class ImGuiHost;
class Scene;
}  // namespace engine

namespace florimo {

class SettingsPanel;
class STColliderButton;

enum class HomeTile : int { Settings = 0, Parents = 1, Promo = 2 };

class DesktopHost final : public engine::HostBridge {
public:
    static constexpr const char* BundleIdentifier = "com.veskloma.florimo";
    static constexpr size_t LogLimit = 64 * 1024;  // bytes; the older half goes when it is reached
    static constexpr float WebViewGrace = 3;       // seconds a browser gets to take the focus

    struct Settings {
        // Opens a page in the system browser; false when it could not.
        std::function<bool(const std::string&)> openUrl;
        std::string logPath;          // the local log; empty: no log file
        std::string language;         // two-letter code; empty: from the system locale
        engine::ImGuiHost* imgui = nullptr;  // draws the settings panel and the gate; null: not drawn
    };

    // Makes a tile in the scene: an object of the interface with an STColliderButton, hidden (scale 0);
    // set by the content that knows the interface's look. Unset: no tiles are drawn.
    static inline std::function<engine::GameObject*(engine::Scene&, HomeTile)> TileFactory;

    explicit DesktopHost(Settings settings);
    ~DesktopHost() override;

    void Pump() override;

    void PlayIntroMovie(const std::string& fileName) override;
    void PlayMovieAsView(const engine::HostMovie& movie) override;
    void OpenWebView(const engine::HostWebView& view) override;
    void ShowSettings(const std::string& settingsText, const std::string& shellVersion, const std::string& mode,
                      const std::string& sdkText, const std::string& parentsPath) override;
    void ToggleSettings(bool shown) override;
    void ToggleGrownups(bool shown) override;
    void TogglePromo(bool shown, const std::string& imageUrl) override;
    void ToggleGuiEnabled(bool enabled) override;
    void SendDetailsToCrashLytics(const std::string& text) override;
    void TrackEvent(const std::string& name) override;
    void TrackEventWithProperties(const std::string& name, const std::string& propertiesJson) override;
    void TrackAdjustEvent(const std::string& token) override;
    void TrackAdjustPurchaseEvent(const std::string& token, double revenue, const std::string& currency) override;

    [[nodiscard]] std::string AppStoreName() const override { return "GooglePlay"; }
    [[nodiscard]] int64_t TotalMemory() const override;
    [[nodiscard]] std::string BundleId() const override { return BundleIdentifier; }
    [[nodiscard]] std::string AppVersionName() const override;
    [[nodiscard]] int AppVersionCode() const override { return 1; }
    [[nodiscard]] std::string InternetConnectionType() const override { return "NONE"; }
    [[nodiscard]] std::string Language() const override { return language; }
    [[nodiscard]] std::string Country() const override { return ""; }
    [[nodiscard]] int OSVersion() const override { return 0; }
    [[nodiscard]] std::string TimeZone() const override { return ""; }
    [[nodiscard]] std::string VendorId() const override { return ""; }
    [[nodiscard]] std::string Architecture() const override;
    [[nodiscard]] std::string Board() const override { return "desktop"; }
    [[nodiscard]] std::map<std::string, bool> PlatformFeatures() const override;
    [[nodiscard]] std::string InstalledApps(const std::string& appsJson) const override;
    [[nodiscard]] bool MaySendDeviceDetails() const override { return false; }

    // The language of a locale name as the system gives it ("de_DE.UTF-8" -> "de"); "en" when unusable.
    [[nodiscard]] static std::string LanguageOf(const std::string& locale);
    // The system's locale language: LC_ALL, LC_MESSAGES, LANG, in that order.
    [[nodiscard]] static std::string SystemLanguage();

    // --- State, for the game's state dump and tests ---
    [[nodiscard]] bool TileShown(HomeTile tile) const { return shown[static_cast<int>(tile)]; }
    [[nodiscard]] bool GuiEnabled() const { return guiEnabled; }
    [[nodiscard]] SettingsPanel* Panel() const { return panel.get(); }
    [[nodiscard]] engine::GameObject* Tile(HomeTile tile) const;
    [[nodiscard]] const std::string& LogPath() const { return settings.logPath; }

private:
    void WriteLog(const std::string& line);
    void Queue(std::string name, std::string data = "");
    void KeepTiles();

    Settings settings;
    std::string language;
    std::deque<engine::HostMessage> queued;
    bool shown[3] = {false, false, false};
    bool guiEnabled = true;
    engine::Ref<engine::GameObject> tiles[3];
    const engine::Scene* tilesScene = nullptr;
    // A movie in progress: 1 pause asked, 2 resume asked.
    int moviePhase = 0;
    // A web view in progress: its closing message, when it was opened, whether the game lost the focus.
    std::string webViewClosing;
    float webViewOpenedAt = 0;
    bool webViewLeft = false;
    std::unique_ptr<SettingsPanel> panel;
    bool settingsPaused = false;  // the panel put the game in the background
    engine::Subscription tileTaps[3];
    int gateDrawer = 0;
};

}  // namespace florimo
