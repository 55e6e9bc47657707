/*
 * Static entry points that fetch the controller for each call and pass the request to it, to its
 * native side or to its analytics; when no controller is to be had, the call is dropped. Several
 * state queries go through Controller::Existing() instead of Instance() and answer false when it
 * returns null. The file also keeps the host pointer, which the native side reads back through
 * Host(), and a device description built from that host and the screen. That description stays
 * cached until the host is replaced or ForgetDeviceInfo() is called.
 */
#include "src/service/Facade.h"

#include <mutex>

#include "engine/platform/Screen.h"
#include "src/service/Controller.h"
#include "src/service/Native.h"
#include "src/service/ParentalLock.h"

namespace florimo {
namespace {
engine::HostBridge* facadeHost = nullptr;
// Held by the two Subscribe methods alone; the host pointer and the device description are read
// and written without it.
std::mutex facadeEventsLock;
std::optional<nlohmann::ordered_json> facadeDeviceInfo;

Controller* FacadeController() { return Controller::Instance(); }
}  // namespace

// The cached description holds the previous host's answers, so it is dropped together with that
// host. A reference obtained earlier from DeviceInfo() is dangling after this.
void Facade::SetHost(engine::HostBridge* host) {
    facadeHost = host;
    facadeDeviceInfo.reset();
}
engine::HostBridge* Facade::Host() { return facadeHost; }

void Facade::OnApplicationStart() {
    if (auto* c = FacadeController()) c->OnApplicationStart();
}
void Facade::ShowGUI(bool /*animated*/, bool hidePromo) {
    if (auto* c = FacadeController()) c->ShowGUI(hidePromo);
}
void Facade::HideGUI(bool /*animated*/) {
    if (auto* c = FacadeController()) c->HideGUI();
}
void Facade::PlayIntroMovie(const std::string& fileName) {
    if (auto* c = FacadeController()) c->GetNative().PlayIntroMovie(fileName);
}

void Facade::PlayMovie(const std::string& path, float r, float g, float b, float a, float startTime, int aspect,
                       bool isStreamingAsset) {
    auto* c = FacadeController();
    if (!c) return;
    engine::HostMovie m{path, r, g, b, a, startTime, aspect, isStreamingAsset};
    // The controller is told before the host gets the movie, so whatever the host does in answer
    // meets a controller that already knows of it. PlayMovieWithProperties keeps the same order.
    c->VideoWillAppear();
    c->GetNative().PlayMovieAsView(m);
}

void Facade::PlayMovieWithProperties(const std::string& path, float r, float g, float b, float a, float startTime,
                                     int aspect, bool isStreamingAsset, bool closeButton, bool closeOnTouch,
                                     bool closeOnFinish, bool showMediaControls) {
    auto* c = FacadeController();
    if (!c) return;
    // The values are matched by position, so their order must follow engine::HostMovie. The
    // literal true after isStreamingAsset and the four flags behind it are what sets this apart
    // from PlayMovie, which leaves those fields at their defaults.
    engine::HostMovie m{path, r, g, b, a, startTime, aspect, isStreamingAsset, true,
                        closeButton, closeOnTouch, closeOnFinish, showMediaControls};
    c->VideoWillAppear();
    c->GetNative().PlayMovieAsView(m);
}

// The three web-view openers differ only in the pair of message names and in the first two of the
// trailing flags: true, false here, false, true for the plain view and true, true for the parents'
// view. The last flag is true in each.
void Facade::OpenWebView(const std::string& url) {
    if (auto* c = FacadeController())
        c->GetNative().OpenWebView({url, "InvokeOnPromoWebViewWillAppear", "InvokeOnPromoWebViewDidDisappear", true, false, true});
}
void Facade::OpenNativeWebView(const std::string& url) {
    if (auto* c = FacadeController())
        c->GetNative().OpenWebView({url, "InvokeOnWebViewWillAppear", "InvokeOnWebViewDidDisappear", false, true, true});
}
void Facade::OpenParentalLockedWebView(const std::string& url) {
    if (auto* c = FacadeController())
        c->GetNative().OpenWebView(
            {url, "InvokeOnParentsWebViewWillAppear", "InvokeOnParentsWebViewDidDisappear", true, true, true});
}
void Facade::ShowSettings() {
    if (auto* c = FacadeController()) c->ShowSettings();
}
void Facade::SendDetailsToCrashLytics(const std::string& text) {
    if (auto* c = FacadeController()) c->GetNative().SendDetailsToCrashLytics(text);
}
void Facade::TrackEvent(const std::string& name, bool addInAppPrefix) {
    TrackEvent(name, nlohmann::json::object(), addInAppPrefix);
}
void Facade::TrackEvent(const std::string& name, const nlohmann::json& info, bool addInAppPrefix) {
    // With the prefix, "Start" is tracked as "[In App]-Start"; the properties pass through
    // unchanged.
    if (auto* c = FacadeController()) c->GetAnalytics().TrackEvent(addInAppPrefix ? "[In App]-" + name : name, info);
}
void Facade::TrackAdjustEvent(const std::string& token) {
    if (auto* c = FacadeController()) c->GetAnalytics().TrackAdjustEvent(token);
}
void Facade::TrackAdjustPurchaseEvent(const std::string& token, double revenue, const std::string& currency) {
    if (auto* c = FacadeController()) c->GetAnalytics().TrackAdjustPurchaseEvent(token, revenue, currency);
}

// The result is a snapshot: a later change of screen size, orientation or language does not show
// until the cache is dropped. Callers get a reference into the cache, so it must not be kept
// across SetHost() or ForgetDeviceInfo(). Without a host the description is still built, with
// empty texts and zeros in place of the host's answers.
const nlohmann::ordered_json& Facade::DeviceInfo() {
    if (facadeDeviceInfo) return *facadeDeviceInfo;
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    const engine::HostBridge* h = facadeHost;
    const int w = engine::Screen::width, hgt = engine::Screen::height;
    const std::string language = h ? h->Language() : "";
    const std::string region = h ? h->Country() : "";
    // "de" and "DE" give "de-DE"; an empty region leaves the dash, as in "de-".
    const std::string locale = language + "-" + region;
    // Indexed below by the numeric value of engine::ScreenOrientation, so the names must stay in
    // the order of that enum, starting at 0.
    const char* orientations[] = {"Unknown", "Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight"};
    const bool portrait = engine::Screen::orientation == engine::ScreenOrientation::Portrait ||
                          engine::Screen::orientation == engine::ScreenOrientation::PortraitUpsideDown;
    // Stays 0 unless the short side is less than half of the long one: 1080x2400 in portrait gives
    // 0.45 and so 1, 2400x1080 in landscape gives 2, and 1920x1080 gives 0.5625 and stays 0.
    // Exactly half also stays 0. An orientation that is neither of the portrait ones is measured
    // as landscape. The tests for a size above zero keep the division defined before the screen
    // has one.
    int aspect = 0;
    if (portrait && hgt > 0 && static_cast<float>(w) / static_cast<float>(hgt) < 0.5f) aspect = 1;
    if (!portrait && w > 0 && static_cast<float>(hgt) / static_cast<float>(w) < 0.5f) aspect = 2;
    nlohmann::ordered_json features = nlohmann::ordered_json::object();
    // The flags are stored as the texts "true" and "false", not as JSON booleans, so readers must
    // compare strings.
    if (h)
        for (const auto& [k, v] : h->PlatformFeatures()) features[k] = v ? "true" : "false";
    // The ordered JSON type keeps keys in the order they are assigned, so moving one of these
    // lines changes the serialised text. The version code and the system version go in as strings,
    // while memory and screen sizes stay numbers.
    d["TotalMemory"] = h ? h->TotalMemory() : 0;
    d["BundleId"] = h ? h->BundleId() : "";
    d["BundleVersion"] = h ? h->AppVersionName() : "";
    d["BundleVersionCode"] = std::to_string(h ? h->AppVersionCode() : 0);
    d["InternetConnectionType"] = h ? h->InternetConnectionType() : "NONE";
    d["Language"] = language;
    d["Locale"] = locale;
    d["PreferredLanguages"] = nlohmann::ordered_json::array({locale});
    d["OperatingSystem"] = "Android";
    d["OperatingSystemVersion"] = std::to_string(h ? h->OSVersion() : 0);
    d["Platform"] = GetActivePlatform();
    d["PlatformFeatures"] = features;
    d["Region"] = region;
    d["ScreenDensity"] = engine::Screen::dpi;
    d["ScreenOrientation"] = orientations[static_cast<int>(engine::Screen::orientation)];
    d["ScreenHeight"] = hgt;
    d["ScreenWidth"] = w;
    d["ScreenAdjustedHeight"] = hgt;
    d["ScreenAdjustedWidth"] = w;
    d["TimeZone"] = h ? h->TimeZone() : "";
    d["UrlScheme"] = h ? h->BundleId() : "";
    d["VendorId"] = h ? h->VendorId() : "";
    d["VesktrellisSdkVersion"] = Controller::ShellVersion;
    d["SafeAreaInsets"] = nlohmann::ordered_json::array({0, 0, 0, 0});
    d["SafeAreaRect"] = nlohmann::ordered_json::array({0, 0, w, hgt});
    d["AspectRatioType"] = aspect;
    d["AndroidDeviceArchitecture"] = h ? h->Architecture() : "";
    d["AndroidBoard"] = h ? h->Board() : "";
    facadeDeviceInfo = std::move(d);
    return *facadeDeviceInfo;
}

void Facade::ForgetDeviceInfo() { facadeDeviceInfo.reset(); }

bool Facade::IsParentalLockVisible() { return ParentalLock::visible; }
// Counts the parents' and the plain web-view flags of the native side; a playing movie is reported
// by isVideoVisible() instead.
bool Facade::IsModalOpen() {
    const Controller* c = Controller::Existing();
    return c && (c->GetNative().isParentsWebViewVisible || c->GetNative().isWebViewVisible);
}
bool Facade::IsCrossPromoEnabled() {
    const Controller* c = Controller::Existing();
    return c && c->IsPromoEnabled();
}
bool Facade::IsTrackingEnabled() {
    const Controller* c = Controller::Existing();
    return c && c->IsTrackingEnabled();
}
bool Facade::isVideoVisible() {
    const Controller* c = Controller::Existing();
    return c && c->IsVideoPlaying;
}
// Unlike the queries above, this one goes through Instance(), so it can be the call that makes the
// controller. The result is null without a controller, and callers must test it.
const ProductInfo* Facade::GetProductInfo() {
    const Controller* c = FacadeController();
    return c ? c->Product() : nullptr;
}
bool Facade::IsAppInstalled(const std::string& bundleId) {
    if (!facadeHost) return false;
    // The question is a JSON array with one object, [{"bundle_id": ..., "installed": false}], and
    // the host answers in the same shape with the flag filled in.
    nlohmann::json apps = nlohmann::json::array({{{"bundle_id", bundleId}, {"installed", false}}});
    // The last argument turns parse exceptions off: malformed text yields a discarded value, which
    // is not an array and so reads as not installed.
    const nlohmann::json answer = nlohmann::json::parse(facadeHost->InstalledApps(apps.dump()), nullptr, false);
    if (!answer.is_array()) return false;
    for (const auto& a : answer)
        if (a.is_object() && a.value("bundle_id", "") == bundleId) return a.value("installed", false);
    return false;
}

// The lock covers both fetching the controller and adding the handler, so two threads subscribing
// through these methods take turns. Without a controller the handler is dropped and an empty
// subscription comes back.
engine::Subscription Facade::SubscribeWebViewDidAppear(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(facadeEventsLock);
    auto* c = FacadeController();
    return c ? c->OnWebViewDidAppear.Subscribe(std::move(handler)) : engine::Subscription();
}
engine::Subscription Facade::SubscribeWebViewDidDisappear(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(facadeEventsLock);
    auto* c = FacadeController();
    return c ? c->OnWebViewDidDisappear.Subscribe(std::move(handler)) : engine::Subscription();
}

}  // namespace florimo
