/*
 * Runs the two-step load of the cross-promotion data and builds and checks what passes over the
 * network. Load starts LoadSequence, which awaits the app list, then the promotion tile, whose
 * request carries that list. A step reports trouble through Fail, which sets State; the sequence
 * looks at State between steps and finally raises either OnComplete or OnError. The parse
 * functions return a whole result or none, with a text saying why. A server named for the run is
 * held in one file-wide string, shared by all Service objects, and overrides both the mode and the
 * preference switch.
 */
#include "src/service/Service.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"

namespace florimo {

namespace {

// Not empty means three things at once: Mode gives Local, LocalBaseUrl gives this address, and
// IsSwitchedOn is true whatever the preference says.
std::string serviceRunServer;  // --promo-server, for this run only

// Indexed by the enum's numeric value, so the order must match DistributionPlatform: AmazonTeal is
// 5 and its name stands at index 5. A platform added to the enum needs its name at the same
// position here.
constexpr const char* ServicePlatformNames[] = {
    "Unknown", "iOS",     "GooglePlay",  "Kindle",       "KindleFreeTime", "AmazonTeal", "SmartEducation",
    "Leapfrog", "Putao",  "Thales",      "WindowsStore", "WindowsPhone",   "Bemobi",     "Fingerprint",
    "Ziosk",   "Panasonic", "SamsungStore", "Vanilla",   "Timwe",          "Appland",    "Renxo",
    "Hatch",   "Nextbook", "Turkcell",   "LinuxServer",  "macOS",          "Windows",
};
// Read in both directions: ToString indexes it by ServiceMode, and ServiceModeFromName casts a
// found index back to the enum.
constexpr const char* ServiceModeNames[] = {"Unknown", "Local", "Debug", "Release"};

// "Name = value" lines of the reply's headers, wrapped as the error texts show them; empty without any.
std::string ServiceHeaderBlock(const engine::WebResponse& r) {
    if (r.headers.empty()) return "";
    std::string block = "{\n";
    for (const auto& [name, value] : r.headers) block += "\t" + name + " = " + value + "\n";
    return block + "}\n";
}

// Why a reply cannot be used, or empty when it can: a transport failure, a time-out, or a status
// outside 2xx.
std::string ServiceWhyUnusable(const engine::WebResponse& r, float timeoutSeconds) {
    switch (r.failure) {
        case engine::WebFailure::None: break;
        case engine::WebFailure::TimedOut:
            // The figure is the limit passed in, not the time measured: 10 seconds is shown as
            // 10000 ms.
            return "timed out after " + std::to_string(static_cast<int>(timeoutSeconds * 1000)) + " ms (" + r.error + ")";
        default: return r.error;
    }
    // A transfer that went through can still carry a refusal, so the status is checked only after
    // the transport failures. A 304 or a 404 ends here too.
    if (r.status < 200 || r.status > 299) return "HTTP status " + std::to_string(r.status);
    return "";
}

std::string ServiceDownloadError(const char* what, const engine::WebResponse& r, const std::string& why) {
    const std::string headers = ServiceHeaderBlock(r);
    const std::string lead = std::string("Could not download ") + what + " data.\n";
    // With headers, the promo text has a space after its last arrow and the config text none.
    if (headers.empty()) return lead + "-> No response headers. \n->Actual Error: " + why;
    // The string_view makes this a comparison of characters; comparing the bare pointers would not
    // be reliable.
    const bool promo = std::string_view(what) == "promo";
    return lead + "-> Response Header: " + headers + (promo ? "\n-> Actual Error: " : "\n->Actual Error: ") + why;
}

// A string field: absent (or null, where allowed) gives `fallback`; another type is an error.
bool ServiceReadString(const nlohmann::json& object, const char* key, bool required, bool nullAllowed,
                       std::string& out, std::string& error) {
    // An absent optional field leaves out untouched, so the caller's initial value stands. Where
    // null is not allowed, it falls through to the type check and is reported as "null, not a
    // string".
    const auto it = object.find(key);
    if (it == object.end() || (nullAllowed && it->is_null())) {
        if (!required) return true;
        error = std::string("\"") + key + "\" is missing";
        return false;
    }
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" is " + it->type_name() + ", not a string";
        return false;
    }
    out = it->get<std::string>();
    if (required && out.empty()) {
        error = std::string("\"") + key + "\" is empty";
        return false;
    }
    return true;
}

// Turns the parser's exception into a return value, so callers test is_discarded() instead of
// catching.
nlohmann::json ServiceParse(const std::string& text, std::string& error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        // A discarded value differs from a parsed JSON null, which is valid text and gets the
        // callers' wrong-type message instead.
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

// Takes the first variable that yields a usable code; unset and empty ones are passed over, and
// "en" is the last resort.
std::string ServiceLanguageFromEnvironment() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (!value || !*value) continue;
        std::string code;
        // Stops at the first character that is not a letter, so region and encoding never get in:
        // "de_DE.UTF-8" gives "de". Three letters are allowed for codes such as "fil".
        for (const char* c = value; *c && std::isalpha(static_cast<unsigned char>(*c)) && code.size() < 3; ++c)
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        // The locale "C" yields a single letter, which is too short, so the search goes on to the
        // next variable.
        if (code.size() >= 2 && code != "c" && code != "posix") return code;
    }
    return "en";
}

}  // namespace

std::string_view ToString(DistributionPlatform platform) {
    // A negative value turns into a very large index here, so the one upper check below covers
    // both ends.
    const auto i = static_cast<size_t>(platform);
    return i < std::size(ServicePlatformNames) ? ServicePlatformNames[i] : "Unknown";
}

std::string_view ToString(ServiceMode mode) {
    const auto i = static_cast<size_t>(mode);
    return i < std::size(ServiceModeNames) ? ServiceModeNames[i] : "Unknown";
}

// The match is exact, including case: "Release" gives Release, while "release" gives Unknown, in
// which a load ends in error.
ServiceMode ServiceModeFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(ServiceModeNames); ++i)
        if (name == ServiceModeNames[i]) return static_cast<ServiceMode>(i);
    return ServiceMode::Unknown;
}

std::string ToJsonName(const char* name) {
    if (!name) throw std::invalid_argument("ToJsonName: name is null");
    std::string out;
    for (size_t i = 0; name[i]; ++i) {
        // The character functions are undefined for negative values other than EOF, which a plain
        // char can hold for bytes above 127.
        const auto c = static_cast<unsigned char>(name[i]);
        if (std::isupper(c)) {
            // Capitals are treated one by one, so a run of them is split: "UrlScheme" becomes
            // "url_scheme", but "URLScheme" would become "u_r_l_scheme".
            if (i > 0) out += '_';
            out += static_cast<char>(std::tolower(c));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Platform is not set here, so it keeps the struct's default, GooglePlay, and the requests carry
// that name.
ServiceDeviceFacts DesktopDeviceFacts() {
    ServiceDeviceFacts facts;
    facts.BundleId = "com.veskloma.florimo";
    facts.BundleVersion = "1.0";
    facts.BundleVersionCode = "1";
    facts.Language = ServiceLanguageFromEnvironment();
#if defined(_WIN32)
    facts.OperatingSystem = "Windows";
#elif defined(__APPLE__)
    facts.OperatingSystem = "macOS";
#else
    facts.OperatingSystem = "Linux";
#endif
    facts.ScreenWidth = engine::Screen::width;
    facts.ScreenHeight = engine::Screen::height;
    return facts;
}

std::string ReplaceStreamingAssetsPath(std::string text, const std::string& path) {
    const std::string token = Service::StreamingAssetsToken;
    // The search resumes behind the inserted path, so a path that itself contained the token could
    // not make the loop endless. With "/data" put in at position 0, the next search starts at 5.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + path.size()))
        text.replace(at, token.size(), path);
    return text;
}

// All or nothing: one bad entry rejects the whole list. An empty array is valid and gives a list
// without apps, and keys not read here are ignored.
std::optional<ServiceConfigData> ParseConfigData(const std::string& text, std::string& error) {
    const nlohmann::json j = ServiceParse(text, error);
    if (j.is_discarded()) return std::nullopt;
    if (!j.is_array()) {
        error = std::string("the reply is ") + j.type_name() + ", not an array of apps";
        return std::nullopt;
    }
    ServiceConfigData data;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& entry = j[i];
        // The index counts from 0, so a fault in the second entry reads "app 1: ...".
        const std::string where = "app " + std::to_string(i) + ": ";
        if (!entry.is_object()) {
            error = where + "is " + entry.type_name() + ", not an object";
            return std::nullopt;
        }
        App app;
        std::string why;
        // The chain stops at the first field that fails, so why describes that field and no later
        // one overwrites it.
        const bool ok = ServiceReadString(entry, "bundle_id", true, false, app.BundleId, why) &&
                        ServiceReadString(entry, "name", true, false, app.Name, why) &&
                        ServiceReadString(entry, "url_scheme", false, true, app.UrlScheme, why) &&
                        ServiceReadString(entry, "company_name", false, true, app.CompanyName, why);
        if (!ok) {
            error = where + why;
            return std::nullopt;
        }
        // A null counts as absent and leaves Installed at false; a number or a string is an error,
        // not converted.
        if (const auto it = entry.find("installed"); it != entry.end() && !it->is_null()) {
            if (!it->is_boolean()) {
                error = where + "\"installed\" is " + it->type_name() + ", not a boolean";
                return std::nullopt;
            }
            app.Installed = it->get<bool>();
        }
        data.Apps.push_back(std::move(app));
    }
    return data;
}

// Works like ParseConfigData but for a single object: both addresses must be present and not
// empty, while the campaign fields may be absent or null and then stay empty.
std::optional<ServicePromoData> ParsePromoData(const std::string& text, std::string& error) {
    const nlohmann::json j = ServiceParse(text, error);
    if (j.is_discarded()) return std::nullopt;
    if (!j.is_object()) {
        error = std::string("the reply is ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    ServicePromoData data;
    const bool ok = ServiceReadString(j, "image_url", true, false, data.ImageUrl, error) &&
                    ServiceReadString(j, "page_url", true, false, data.PageUrl, error) &&
                    ServiceReadString(j, "campaign_id", false, true, data.CampaignId, error) &&
                    ServiceReadString(j, "campaign_name", false, true, data.CampaignName, error) &&
                    ServiceReadString(j, "promo_id", false, true, data.PromoId, error);
    if (!ok) return std::nullopt;
    return data;
}

// --- Service ---

bool Service::IsSwitchedOn() {
    return !serviceRunServer.empty() || engine::Prefs::GetInt(EnabledPreference, 0) != 0;
}

void Service::UseServerForThisRun(std::string baseUrl) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    // The endpoint paths begin with a slash, so trailing ones are cut first to avoid a double
    // slash in the request. An argument of slashes alone ends up empty and so clears the override.
    serviceRunServer = std::move(baseUrl);
}

const std::string& Service::ServerForThisRun() { return serviceRunServer; }

ServiceMode Service::Mode() const {
    if (!serviceRunServer.empty()) return ServiceMode::Local;
    // ModeSource is asked on each call, not once, so a mode that becomes known later is picked up
    // without further steps.
    return ModeSource ? ModeSource() : ServiceMode::Unknown;
}

std::string Service::LocalBaseUrl() const {
    if (!serviceRunServer.empty()) return serviceRunServer;
    std::string url = engine::Prefs::GetString(BaseUrlPreference, "");
    // An empty stored value counts as unset, so SetLocalBaseUrl("") leads back to the staging
    // address.
    return url.empty() ? StagingBaseUrl : url;
}

void Service::SetLocalBaseUrl(const std::string& url) { engine::Prefs::SetString(BaseUrlPreference, url); }

// An empty result makes LoadConfigData fail before a request is created. PromoUrl follows the same
// rules with its own path.
std::optional<std::string> Service::ConfigUrl() const {
    switch (Mode()) {
        case ServiceMode::Local: return LocalBaseUrl() + "/api/appList";
        case ServiceMode::Debug: return StagingBaseUrl + "/api/appList";
        case ServiceMode::Release: return ProductionBaseUrl + "/api/appList";
        case ServiceMode::Unknown: break;
    }
    return std::nullopt;
}

std::optional<std::string> Service::PromoUrl() const {
    switch (Mode()) {
        case ServiceMode::Local: return LocalBaseUrl() + "/api/titleTile";
        case ServiceMode::Debug: return StagingBaseUrl + "/api/titleTile";
        case ServiceMode::Release: return ProductionBaseUrl + "/api/titleTile";
        case ServiceMode::Unknown: break;
    }
    return std::nullopt;
}

// Built anew for each request, so both time limits apply per call: with the defaults, the two
// transfers together may take about 20 seconds.
engine::WebRequestPolicy Service::Policy() const {
    engine::WebRequestPolicy p;
    p.allowPlainHttp = Mode() == ServiceMode::Local;  // a developer's or tester's own server
    p.connectTimeoutMs = static_cast<long>(ConnectTimeoutSeconds * 1000);
    p.totalTimeoutMs = static_cast<long>(TotalTimeoutSeconds * 1000);
    p.maxReplyBytes = MaxReplyBytes;
    p.extraCaFile = ExtraCaFile;
    return p;
}

std::string Service::ConfigRequestBody() const {
    const ServiceDeviceFacts facts = FactsSource ? FactsSource() : DesktopDeviceFacts();
    // The ordered variant writes keys as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json body;
    body["platform"] = std::string(ToString(facts.Platform));
    body["vesktrellis_sdk_version"] = SdkVersion;
    return body.dump();
}

// The key order below matches PromoRequestKeys, so a key added, dropped or moved here must change
// there too.
std::string Service::PromoRequestBody(const std::vector<App>& apps) const {
    const ServiceDeviceFacts f = FactsSource ? FactsSource() : DesktopDeviceFacts();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const App& a : apps)
        list.push_back({{ToJsonName("BundleId"), a.BundleId},
                        {ToJsonName("Name"), a.Name},
                        {ToJsonName("Installed"), a.Installed},
                        {ToJsonName("UrlScheme"), a.UrlScheme},
                        {ToJsonName("CompanyName"), a.CompanyName}});
    nlohmann::ordered_json body;
    body["bundle_id"] = f.BundleId;
    body["bundle_version"] = f.BundleVersion;
    body["bundle_version_code"] = f.BundleVersionCode;
    body["apps"] = list.dump();  // a string holding JSON text, as the service expects
    body["language"] = f.Language;
    body["operating_system"] = f.OperatingSystem;
    body["platform"] = std::string(ToString(f.Platform));
    body["screen_height"] = f.ScreenHeight;
    body["screen_width"] = f.ScreenWidth;
    // The adjusted size repeats the plain one; the facts hold no separate value for it.
    body["screen_adjusted_height"] = f.ScreenHeight;
    body["screen_adjusted_width"] = f.ScreenWidth;
    body["url_scheme"] = f.BundleId;
    body["company_name"] = CompanyNameVeskLoma;
    body["vesktrellis_sdk_version"] = SdkVersion;
    return body.dump();
}

// Any state but Unknown is refused, so neither a running load nor a finished or failed one is
// repeated until Clear has reset it.
void Service::Load() {
    if (State != ServiceState::Unknown) return;
    StartCoroutine(LoadSequence());
}

// The sequence is stopped before the fields are reset, as it writes to the same ones. Neither
// event is raised, and State returns to the one value from which Load will start.
void Service::Clear() {
    StopAllCoroutines();  // destroys the sequence and with it its request: the transfer is aborted
    ConfigData.reset();
    PromoData.reset();
    Error.clear();
    State = ServiceState::Unknown;
    Timestamp = 0;
}

// Only records the failure. It does not leave the calling coroutine, which must return by itself,
// and OnError is raised later by LoadSequence.
void Service::Fail(std::string text) {
    Error = std::move(text);
    State = ServiceState::Error;
}

engine::Sequence Service::LoadSequence() {
    // Gives ModeSource one more frame to supply a mode. If it is still Unknown when ConfigUrl asks
    // again, the load ends in error.
    if (Mode() == ServiceMode::Unknown) co_await engine::NextFrame{};
    State = ServiceState::Loading;
    Timestamp = 0;
    // Stands before both steps: the Error state set here makes the next two lines skip them, so no
    // request is built, yet OnError is still raised.
    if (!IsSwitchedOn()) Fail("Cross-promotion is switched off: nothing was sent");
    if (State != ServiceState::Error) co_await LoadConfigData();
    if (State != ServiceState::Error) co_await LoadPromoData();
    if (State == ServiceState::Error) {
        Timestamp = 0;
        OnError.Invoke(*this);
    } else {
        // State and Timestamp are set before the event, so a handler already sees IsLoaded() as
        // true and the final time.
        State = ServiceState::Complete;
        Timestamp = engine::Time::realtimeSinceStartup;
        OnComplete.Invoke(*this);
    }
}

engine::Sequence Service::LoadConfigData() {
    const auto url = ConfigUrl();
    if (!url) {
        Fail("Could not retrieve a valid ConfigUrl");
        co_return;
    }
    // The request is a local of the coroutine, so it lives as long as the wait does. The lambda's
    // reference to it, and the reply reference below, rely on that.
    engine::WebRequest request = engine::WebRequest::Post(*url, ConfigRequestBody(), "application/json", Policy());
    co_await engine::WaitUntil{[&request] { return request.Done(); }};
    const engine::WebResponse& reply = request.Response();
    if (const std::string why = ServiceWhyUnusable(reply, TotalTimeoutSeconds); !why.empty()) {
        Fail(ServiceDownloadError("config", reply, why));
        co_return;
    }
    std::string why;
    // A failed parse leaves ConfigData empty, so a rejected list is never visible to readers.
    ConfigData = ParseConfigData(reply.body, why);
    if (!ConfigData) Fail("Could not parse config data: " + why);
}

engine::Sequence Service::LoadPromoData() {
    const auto url = PromoUrl();
    if (!url) {
        Fail("Could not retrieve a valid PromoUrl");
        co_return;
    }
    // Works on a copy, because ConfigData is replaced below with the adjusted list.
    std::vector<App> apps = ConfigData ? ConfigData->Apps : std::vector<App>{};
    if (CheckAppsAvailability) {
        apps = CheckAppsAvailability(apps);
    } else {
        // Overwrites what the reply claimed, so an app listed with "installed": true is still sent
        // as false.
        for (App& a : apps) a.Installed = false;  // the desktop never looks at what else is installed
    }
    // Makes the public list the same as the one sent. This happens before the request, so the list
    // remains readable even when the promotion call fails.
    ConfigData = ServiceConfigData{apps};
    engine::WebRequest request = engine::WebRequest::Post(*url, PromoRequestBody(apps), "application/json", Policy());
    co_await engine::WaitUntil{[&request] { return request.Done(); }};
    const engine::WebResponse& reply = request.Response();
    if (const std::string why = ServiceWhyUnusable(reply, TotalTimeoutSeconds); !why.empty()) {
        Fail(ServiceDownloadError("promo", reply, why));
        co_return;
    }
    // Logged before parsing, so a body that then fails its checks can still be read in the log.
    engine::Log::Message("LoadPromoDataAsync API call returned OK: " + reply.body);
    std::string why;
    PromoData = ParsePromoData(reply.body, why);
    if (!PromoData) {
        Fail("Could not parse promo data: " + why);
        co_return;
    }
    // Replaced after parsing, so the path needs no JSON escaping; backslashes put into the raw
    // reply could break it.
    PromoData->ImageUrl = ReplaceStreamingAssetsPath(PromoData->ImageUrl, StreamingAssetsPath);
    PromoData->PageUrl = ReplaceStreamingAssetsPath(PromoData->PageUrl, StreamingAssetsPath);
}

}  // namespace florimo
