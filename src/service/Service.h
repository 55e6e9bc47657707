#pragma once
// The cross-promotion service: asks the maker's web service which sibling apps exist and which
// promotion tile the home screen may show. Two JSON POSTs, one after the other, in one timed sequence;
// the transfers themselves run on the engine's web worker, and the sequence polls them once a frame.
//
// What leaves the machine, and when:
//   - nothing at all unless a grown-up has switched cross-promotion on ("cross_promotion_enabled" = 1,
//     off on the desktop until then) or the run names a promotion server on its command line;
//   - the first request sends "platform" and "vesktrellis_sdk_version";
//   - the second sends the keys of PromoRequestKeys: the app's identity and versions, the language, the
//     operating system's name, the screen size and the app list the first reply gave (installed flags all
//     false: the desktop never looks at what else is installed). No device identifier, locale, region,
//     time zone, memory size or hardware description is ever sent.
//
// Replies are checked before they are used: an HTTP status outside 200-299, a body of the wrong shape or
// a field of the wrong type ends the load in `Error` with a text saying what was wrong, and a failed first
// call is never followed by the second. A time-out or `Clear` ends a transfer; after `Clear` its reply,
// however late, is dropped.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/WebRequest.h"

namespace florimo {

// --- Types ---

enum class ServiceState : std::int32_t { Unknown = 0, Loading = 1, Complete = 2, Error = 3 };
enum class ServiceMode : std::int32_t { Unknown = 0, Local = 1, Debug = 2, Release = 3 };

// The distribution platforms the web service knows; the build's own is sent by name.
enum class DistributionPlatform : std::int32_t {
    Unknown = 0, iOS = 1, GooglePlay = 2, Kindle = 3, KindleFreeTime = 4, AmazonTeal = 5, SmartEducation = 6,
    Leapfrog = 7, Putao = 8, Thales = 9, WindowsStore = 10, WindowsPhone = 11, Bemobi = 12, Fingerprint = 13,
    Ziosk = 14, Panasonic = 15, SamsungStore = 16, Vanilla = 17, Timwe = 18, Appland = 19, Renxo = 20, Hatch = 21,
    Nextbook = 22, Turkcell = 23, LinuxServer = 24, macOS = 25, Windows = 26,
};
[[nodiscard]] std::string_view ToString(DistributionPlatform platform);
[[nodiscard]] std::string_view ToString(ServiceMode mode);
// By name, as the product information gives it; anything else is Unknown.
[[nodiscard]] ServiceMode ServiceModeFromName(std::string_view name);

struct App {
    std::string BundleId;
    std::string Name;
    bool Installed = false;
    std::string UrlScheme;
    std::string CompanyName;
    bool operator==(const App&) const = default;
};

struct ServiceConfigData {
    std::vector<App> Apps;
};

struct ServicePromoData {
    std::string ImageUrl;
    std::string PageUrl;
    std::string CampaignId;
    std::string CampaignName;
    std::string PromoId;
};

// The JSON naming rule: upper camel case becomes lower case with an underscore before every upper-case
// letter but the first character ("BundleVersionCode" -> "bundle_version_code"). A null name throws
// std::invalid_argument.
[[nodiscard]] std::string ToJsonName(const char* name);

// What the requests say about this copy of the game, from the host. Nothing else is ever sent.
struct ServiceDeviceFacts {
    DistributionPlatform Platform = DistributionPlatform::GooglePlay;
    std::string BundleId;           // the application's package name; also its URL scheme
    std::string BundleVersion;      // "1.4"
    std::string BundleVersionCode;  // decimal text
    std::string Language;           // two-letter language code only ("de"), never the region
    std::string OperatingSystem;    // its name only ("Linux"), never its version
    int ScreenWidth = 0;
    int ScreenHeight = 0;
};
// The desktop's own facts: the engine's screen size, the language of $LANGUAGE/$LC_ALL/$LANG.
[[nodiscard]] ServiceDeviceFacts DesktopDeviceFacts();

// The keys of the second request, in the order they are written.
inline constexpr const char* PromoRequestKeys[] = {
    "bundle_id",    "bundle_version", "bundle_version_code",    "apps",
    "language",     "operating_system", "platform",             "screen_height",
    "screen_width", "screen_adjusted_height", "screen_adjusted_width", "url_scheme",
    "company_name", "vesktrellis_sdk_version",
};

// --- The service ---

class Service : public engine::Component {
public:
    static constexpr const char* CompanyNameVeskLoma = "Vesk Loma";
    static constexpr const char* SdkVersion = "2.3.1";
    static constexpr const char* BaseUrlPreference = "VeskTrellisBaseUrl";
    static constexpr const char* EnabledPreference = "cross_promotion_enabled";
    static constexpr const char* StreamingAssetsToken = "%streamingAssetsPath%";

    // Called with the service after a load that ended without error / in error. Main thread.
    engine::Event<Service&> OnComplete;
    engine::Event<Service&> OnError;

    std::optional<ServiceConfigData> ConfigData;  // the first reply, once it passed its checks
    std::optional<ServicePromoData> PromoData;    // the second reply, likewise
    std::string Error;                            // what the last load failed on; empty otherwise
    ServiceState State = ServiceState::Unknown;
    float Timestamp = 0;  // real seconds since start-up at which the last load completed; 0 otherwise

    // Starts a load when the state is Unknown; otherwise does nothing (a reload is Clear, then Load).
    void Load();
    // Stops a running load (its transfer is aborted and its reply never applied) and forgets everything.
    void Clear();
    [[nodiscard]] bool IsLoaded() const { return State == ServiceState::Complete || State == ServiceState::Error; }

    // The endpoints of the current mode; none in Unknown mode.
    [[nodiscard]] ServiceMode Mode() const;
    [[nodiscard]] std::optional<std::string> ConfigUrl() const;
    [[nodiscard]] std::optional<std::string> PromoUrl() const;
    // The local server's base URL: the preference when set, else the staging endpoint's.
    [[nodiscard]] std::string LocalBaseUrl() const;
    void SetLocalBaseUrl(const std::string& url);

    // Whether a grown-up has switched cross-promotion on (the preference; off while unset), or the run
    // was pointed at a server with UseServerForThisRun.
    [[nodiscard]] static bool IsSwitchedOn();
    // For a tester's run (`florimo --promo-server URL`): Local mode against that server, switched on for
    // this run only; nothing is stored. An empty url undoes it.
    static void UseServerForThisRun(std::string baseUrl);
    [[nodiscard]] static const std::string& ServerForThisRun();

    // --- Wiring, set by the shell before the first load ---
    // The product information's mode; empty (no controller) means Unknown.
    std::function<ServiceMode()> ModeSource;
    // The facts the second request sends; empty means DesktopDeviceFacts().
    std::function<ServiceDeviceFacts()> FactsSource;
    // The host's check of which listed apps are installed; empty (the desktop) leaves every flag false.
    std::function<std::vector<App>(const std::vector<App>&)> CheckAppsAvailability;
    // The read-only data folder that ships with the game, put in for "%streamingAssetsPath%".
    std::string StreamingAssetsPath;

    // --- Scene values ---
    std::string StagingBaseUrl = "https://staging.crosspromo.veskloma.invalid";
    std::string ProductionBaseUrl = "https://crosspromo.veskloma.invalid";
    float ConnectTimeoutSeconds = 5;
    float TotalTimeoutSeconds = 10;  // per call
    size_t MaxReplyBytes = 256 * 1024;
    std::string ExtraCaFile;  // trust anchors added for a test server; empty: the system's own

    // The two bodies, as sent (for the log and the tests).
    [[nodiscard]] std::string ConfigRequestBody() const;
    [[nodiscard]] std::string PromoRequestBody(const std::vector<App>& apps) const;

private:
    engine::Sequence LoadSequence();
    engine::Sequence LoadConfigData();
    engine::Sequence LoadPromoData();
    [[nodiscard]] engine::WebRequestPolicy Policy() const;
    void Fail(std::string text);
};

// --- Reply checks (exposed for the tests of each rule) ---

// The app list: a JSON array of objects with string "bundle_id" and "name" (not empty), and when present
// a boolean "installed" and string "url_scheme" and "company_name". On failure `error` says why.
[[nodiscard]] std::optional<ServiceConfigData> ParseConfigData(const std::string& text, std::string& error);
// The promotion tile: a JSON object with string "image_url" and "page_url" (not empty), and when present
// string (or null) "campaign_id", "campaign_name" and "promo_id".
[[nodiscard]] std::optional<ServicePromoData> ParsePromoData(const std::string& text, std::string& error);
// Every "%streamingAssetsPath%" in text replaced by path.
[[nodiscard]] std::string ReplaceStreamingAssetsPath(std::string text, const std::string& path);

}  // namespace florimo
