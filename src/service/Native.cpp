/*
 * Passes the shell's requests on to the current host and drops them when there is none. The tile
 * toggles also record what was asked for, and the analytics calls first have to pass a common
 * permission check.
 */
#include "src/service/Native.h"

#include "src/service/Controller.h"
#include "src/service/Facade.h"

namespace florimo {

// Asked anew on each call and not stored, so a host replaced through the facade takes effect at
// once.
engine::HostBridge* Native::Host() { return Facade::Host(); }

void Native::ToggleSettings(bool shown) {
    // Recorded before the host is looked up, so the flag follows the request even when no host is
    // set; the other two tile toggles do the same.
    isSettingsTileVisible = shown;
    if (auto* h = Host()) h->ToggleSettings(shown);
}
void Native::ToggleGrownups(bool shown) {
    isParentsTileVisible = shown;
    if (auto* h = Host()) h->ToggleGrownups(shown);
}
void Native::TogglePromo(bool shown, const std::string& imageUrl) {
    isPromoTileVisible = shown;
    if (auto* h = Host()) h->TogglePromo(shown, imageUrl);
}
void Native::ToggleGuiEnabled(bool enabled) {
    if (auto* h = Host()) h->ToggleGuiEnabled(enabled);
}
void Native::OpenWebView(const engine::HostWebView& view) {
    if (auto* h = Host()) h->OpenWebView(view);
}
void Native::PlayIntroMovie(const std::string& fileName) {
    if (auto* h = Host()) h->PlayIntroMovie(fileName);
}
void Native::PlayMovieAsView(const engine::HostMovie& movie) {
    if (auto* h = Host()) h->PlayMovieAsView(movie);
}
void Native::ShowSettings(const std::string& settingsText, const std::string& shellVersion, const std::string& mode,
                          const std::string& sdkText, const std::string& parentsPath) {
    if (auto* h = Host()) h->ShowSettings(settingsText, shellVersion, mode, sdkText, parentsPath);
}
void Native::SendDetailsToCrashLytics(const std::string& text) {
    if (auto* h = Host()) h->SendDetailsToCrashLytics(text);
}

namespace {
// Needs a controller, a product whose mode is not Unknown, and tracking switched on. A non-null
// product implies a non-null controller, so the last test can use it without a check of its own.
bool AnalyticsAllowed() {
    const Controller* c = Controller::Existing();
    const ProductInfo* p = c ? c->Product() : nullptr;
    return p && p->MixpanelMode != AnalyticsMode::Unknown && c->IsTrackingEnabled();
}
}  // namespace

void Analytics::TrackEvent(const std::string& name, const nlohmann::json& properties) {
    engine::HostBridge* h = Native::Host();
    if (!h || !AnalyticsAllowed()) return;
    // An empty object goes out as a plain event; Facade::TrackEvent without properties arrives
    // here that way. Properties that are not an object are left out too.
    if (properties.is_object() && !properties.empty())
        h->TrackEventWithProperties(name, properties.dump());
    else
        h->TrackEvent(name);
}

void Analytics::TrackAdjustEvent(const std::string& token) {
    if (auto* h = Native::Host(); h && AnalyticsAllowed()) h->TrackAdjustEvent(token);
}

void Analytics::TrackAdjustPurchaseEvent(const std::string& token, double revenue, const std::string& currency) {
    if (auto* h = Native::Host(); h && AnalyticsAllowed()) h->TrackAdjustPurchaseEvent(token, revenue, currency);
}

}  // namespace florimo
