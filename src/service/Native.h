#pragma once
// The shell's side of the host bridge: every call into the host platform goes through here, and the
// tiles' and web views' visibility as the shell last asked for it is kept here. With no host set
// (Facade::SetHost), calls are dropped.
#include <string>

#include "engine/core/Component.h"
#include <nlohmann/json.hpp>

#include "engine/platform/HostBridge.h"

namespace florimo {

class Native : public engine::Component {
public:
    bool isWebViewVisible = false;
    bool isPromoWebViewVisible = false;
    bool isParentsWebViewVisible = false;
    bool isSettingsTileVisible = false;
    bool isParentsTileVisible = false;
    bool isPromoTileVisible = false;

    void ToggleSettings(bool shown);
    void ToggleGrownups(bool shown);
    void TogglePromo(bool shown, const std::string& imageUrl);
    void ToggleGuiEnabled(bool enabled);
    void OpenWebView(const engine::HostWebView& view);
    void PlayIntroMovie(const std::string& fileName);
    void PlayMovieAsView(const engine::HostMovie& movie);
    void ShowSettings(const std::string& settingsText, const std::string& shellVersion, const std::string& mode,
                      const std::string& sdkText, const std::string& parentsPath);
    void SendDetailsToCrashLytics(const std::string& text);

    [[nodiscard]] static engine::HostBridge* Host();
};

// Analytics and attribution, sent only while the product information allows it.
class Analytics : public engine::Component {
public:
    // Without properties (or with an empty table) as "trackEvent", else "trackEventWithProperties".
    void TrackEvent(const std::string& name, const nlohmann::json& properties = nlohmann::json::object());
    void TrackAdjustEvent(const std::string& token);
    void TrackAdjustPurchaseEvent(const std::string& token, double revenue, const std::string& currency);
};

// The parents' section: its tile on the home screen, and the web page behind it.
class Parents : public engine::Component {
public:
    // Forgets what was loaded for the tile (nothing is kept on the desktop; here for the reload rule).
    void Clear() { cleared = true; }
    bool cleared = false;
};

}  // namespace florimo
