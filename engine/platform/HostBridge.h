#pragma once
// The game's one way out to the host platform: the overlay with the home screen's tiles, web views,
// the movie player, analytics, attribution, crash details and device queries. A device build talks to
// the platform's plug-ins; the desktop host answers itself; tests use a recording fake.
//
// Calls go out on the main thread and return at once. The host answers later with messages (a name
// and a data text, as "InvokeOnWebViewDidDisappear"), which it posts to the sink set with SetSink; the
// sink is called on the main thread only, from the host's Pump, never from inside a call into the host.
// Any message name may arrive, known or not, with any data: the receiver checks them.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

struct HostMessage {
    std::string name;
    std::string data;
};

// A movie shown as a view over the game ("PlayMovieAsView").
struct HostMovie {
    std::string path;
    float red = 0, green = 0, blue = 0, alpha = 1;  // the colour around the picture
    float startTime = 0;                            // seconds into the movie
    int aspect = 0;
    bool isStreamingAsset = true;
    bool withProperties = false;  // the long form: the four flags below are passed
    bool closeButton = false, closeOnTouch = false, closeOnFinish = true, showMediaControls = false;
};

// A web view: the page, the messages it answers with, and its three flags, as the kind of view asks.
struct HostWebView {
    std::string url;
    std::string willAppearMessage;
    std::string didDisappearMessage;
    bool flag1 = false, flag2 = false, flag3 = false;
};

class HostBridge {
public:
    using Sink = std::function<void(const HostMessage&)>;

    virtual ~HostBridge() = default;
    HostBridge() = default;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // Where messages go; replaces the previous sink. An empty sink drops them.
    void SetSink(Sink s) { sink = std::move(s); }
    // Delivers what the host has to say; called once a frame on the main thread.
    virtual void Pump() {}

    // --- The native bridge ---
    virtual void PlayIntroMovie(const std::string& fileName) = 0;
    virtual void PlayMovieAsView(const HostMovie& movie) = 0;
    virtual void OpenWebView(const HostWebView& view) = 0;
    virtual void ShowSettings(const std::string& settingsText, const std::string& shellVersion,
                              const std::string& crossPromotionMode, const std::string& sdkText,
                              const std::string& parentsPath) = 0;
    virtual void ToggleSettings(bool shown) = 0;
    virtual void ToggleGrownups(bool shown) = 0;
    virtual void TogglePromo(bool shown, const std::string& imageUrl) = 0;
    virtual void ToggleGuiEnabled(bool enabled) = 0;
    virtual void SendDetailsToCrashLytics(const std::string& text) = 0;

    // --- Analytics and attribution ---
    virtual void TrackEvent(const std::string& name) = 0;
    virtual void TrackEventWithProperties(const std::string& name, const std::string& propertiesJson) = 0;
    virtual void TrackAdjustEvent(const std::string& token) = 0;
    virtual void TrackAdjustPurchaseEvent(const std::string& token, double revenue, const std::string& currency) = 0;

    // --- Device queries (answered at once) ---
    [[nodiscard]] virtual std::string AppStoreName() const = 0;  // as reported: "Amazon", "GooglePlay", ...
    [[nodiscard]] virtual int64_t TotalMemory() const = 0;       // bytes
    [[nodiscard]] virtual std::string BundleId() const = 0;
    [[nodiscard]] virtual std::string AppVersionName() const = 0;
    [[nodiscard]] virtual int AppVersionCode() const = 0;
    [[nodiscard]] virtual std::string InternetConnectionType() const = 0;  // "WIFI", "DATA" or "NONE"
    [[nodiscard]] virtual std::string Language() const = 0;                // two-letter code, "en"
    [[nodiscard]] virtual std::string Country() const = 0;                 // region code, "GB"
    [[nodiscard]] virtual int OSVersion() const = 0;
    [[nodiscard]] virtual std::string TimeZone() const = 0;
    [[nodiscard]] virtual std::string VendorId() const = 0;  // empty where the host gives none
    [[nodiscard]] virtual std::string Architecture() const = 0;
    [[nodiscard]] virtual std::string Board() const = 0;
    [[nodiscard]] virtual std::map<std::string, bool> PlatformFeatures() const = 0;
    // The app list (JSON array of apps) with each entry's "installed" as the host knows it.
    [[nodiscard]] virtual std::string InstalledApps(const std::string& appsJson) const = 0;
    // False where the device's details (language, locale, region, time zone, identifiers, installed
    // apps) must stay on the machine: whatever goes over the network then leaves them empty. The answers
    // above still serve the game itself (the gate's language).
    [[nodiscard]] virtual bool MaySendDeviceDetails() const { return true; }

protected:
    // For implementations: hands a message to the sink (main thread, outside calls into the host).
    void Post(const HostMessage& message) const {
        if (sink) sink(message);
    }

private:
    Sink sink;
};

}  // namespace engine
