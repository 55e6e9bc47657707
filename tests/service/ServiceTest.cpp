// The cross-promotion service against a real local server: what it sends, in which order, and how every
// kind of bad reply ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WebRequest.h"
#include "src/service/Service.h"
#include "tests/support/LocalWebServer.h"

using namespace florimo;
using engine::Prefs;
using test_support::LocalWebServer;
using test_support::Misbehaviour;
namespace fs = std::filesystem;

namespace {

// Holds the preferences file; the process id keeps test processes that run at once from sharing
// it.
fs::path ServiceTestFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("florimo-service-test-" + std::to_string(getpid()));
    return folder;
}

// Lists the top-level keys as they stand in the text. It needs ordered_json, because the plain
// json type sorts its keys and would hide a wrong order. Text that is not JSON throws, which fails
// the calling test.
std::vector<std::string> KeysInOrder(const std::string& jsonText) {
    std::vector<std::string> keys;
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(jsonText);
    for (auto it = parsed.begin(); it != parsed.end(); ++it) keys.push_back(it.key());
    return keys;
}

// A half-second time-out ends a hang or a drip; every other bad reply gets time to be sent on a busy
// machine, so it ends by its own fault and not by the clock.
float ServiceCaseTimeout(const Misbehaviour& reply) {
    using Kind = Misbehaviour::Kind;
    return reply.kind == Kind::Hang || reply.kind == Kind::Drip ? 0.5f : 5.0f;
}

// Drives the real service against the local server, with a preferences file of its own and
// counters for the two ways a load can end.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        fs::create_directories(ServiceTestFolder());
        // The path has to be set before DeleteAll, which would otherwise wipe whichever
        // preferences were in use before.
        Prefs::SetPath((ServiceTestFolder() / "prefs.json").string());
        Prefs::DeleteAll();
        // Without this the service refuses to send anything, as cross-promotion is off until it is
        // switched on.
        Prefs::SetInt(Service::EnabledPreference, 1);
        // The address is stored as a preference, so it has to come after DeleteAll.
        service.SetLocalBaseUrl(server.BaseUrl());
        // Reads the member at each call, so a test can change the mode after this point by
        // assigning to it.
        service.ModeSource = [this] { return mode; };
        service.TotalTimeoutSeconds = 2;
        // Used only as text to put in place of the token; these tests open nothing below it.
        service.StreamingAssetsPath = "/opt/florimo/data";
        completes = service.OnComplete.Subscribe([this](Service&) { ++completed; });
        errors = service.OnError.Subscribe([this](Service&) { ++failed; });
    }
    // The server chosen for the run is static and outlives the service object, so it is withdrawn
    // here, or the next test would inherit it.
    void TearDown() override { Service::UseServerForThisRun(""); }

    // Runs frames (sleeping a little between them, as a real frame takes time) until done() or a bound.
    // Returns how many frames ran.
    int RunUntil(const std::function<bool()>& done, double maxSeconds = 8) {
        // Measured on the steady clock, as the transfers run in real time and not in the time the
        // frames pretend to take.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        int frames = 0;
        // Ends without complaint when the time is up, so the tests assert the state they waited
        // for.
        while (!done() && std::chrono::steady_clock::now() < end) {
            runtime.Step(1.0f / 60);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }
    // Waits for either end: IsLoaded is true after an error as well as after success, so callers
    // still have to look at State.
    int LoadToTheEnd() {
        service.Load();
        return RunUntil([this] { return service.IsLoaded(); });
    }

    LocalWebServer server{FLORIMO_SERVICE_FIXTURES};
    // Declared before the reference to the service, which lives in an object of this runtime's
    // scene.
    engine::Runtime runtime;
    Service& service = runtime.ActiveScene().CreateGameObject("Service").AddComponent<Service>();
    ServiceMode mode = ServiceMode::Local;
    int completed = 0, failed = 0;
    // Kept as members so that they last as long as the test; declared last, they are destroyed
    // before the service they listen to.
    engine::Subscription completes, errors;
};

}  // namespace

TEST(ServiceNamingTest, UpperCamelCaseBecomesUnderscoredLowerCase) {
    // An underscore goes before each capital except at the start, so "BundleVersionCode" becomes
    // "bundle_version_code" and "A" just "a". A name already in lower case and an empty one come
    // back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"BundleId", "bundle_id"},   {"UrlScheme", "url_scheme"}, {"BundleVersionCode", "bundle_version_code"},
        {"ImageUrl", "image_url"},   {"CampaignId", "campaign_id"}, {"Name", "name"},
        {"name", "name"},            {"A", "a"},                    {"", ""},
        {"TotalMemory", "total_memory"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ToJsonName(in), out) << in;
    // A null name is refused with an exception rather than read. The cast to void drops the unused
    // result without a warning.
    EXPECT_THROW((void)ToJsonName(nullptr), std::invalid_argument);
}

TEST(ServiceTextTest, EveryStreamingAssetsTokenIsReplaced) {
    // Both tokens become "/data", with the text between and after them kept: "/data" + "/a/" +
    // "/data" + ".png".
    EXPECT_EQ(ReplaceStreamingAssetsPath("%streamingAssetsPath%/a/%streamingAssetsPath%.png", "/data"),
              "/data/a//data.png");
    EXPECT_EQ(ReplaceStreamingAssetsPath("https://x/y.png", "/data"), "https://x/y.png");
    // A path that holds the token itself is put in once, not again and again.
    EXPECT_EQ(ReplaceStreamingAssetsPath("%streamingAssetsPath%", "%streamingAssetsPath%!"), "%streamingAssetsPath%!");
}

TEST_F(ServiceTest, EndpointsFollowTheMode) {
    service.StagingBaseUrl = "https://staging.example.test";
    service.ProductionBaseUrl = "https://production.example.test";
    struct Case {
        ServiceMode mode;
        const char* localPref;  // null: unset
        const char* config;     // null: none
        const char* promo;
    };
    // The stored address counts only in Local mode, where staging takes over when none is stored.
    // Debug uses staging even with an address stored, Release uses production, and Unknown has no
    // address at all.
    const Case cases[] = {
        {ServiceMode::Local, "http://127.0.0.1:9", "http://127.0.0.1:9/api/appList", "http://127.0.0.1:9/api/titleTile"},
        {ServiceMode::Local, nullptr, "https://staging.example.test/api/appList", "https://staging.example.test/api/titleTile"},
        {ServiceMode::Debug, "http://127.0.0.1:9", "https://staging.example.test/api/appList", "https://staging.example.test/api/titleTile"},
        {ServiceMode::Release, nullptr, "https://production.example.test/api/appList", "https://production.example.test/api/titleTile"},
        {ServiceMode::Unknown, "http://127.0.0.1:9", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.mode)) + (c.localPref ? " with the preference" : ""));
        mode = c.mode;
        // Removes the address of the case before, which the cases without one would otherwise pick
        // up.
        Prefs::DeleteKey(Service::BaseUrlPreference);
        if (c.localPref) service.SetLocalBaseUrl(c.localPref);
        // A missing address is turned into the word "none", so it can be compared as text like the
        // others.
        EXPECT_EQ(service.ConfigUrl().value_or("none"), c.config ? c.config : "none");
        EXPECT_EQ(service.PromoUrl().value_or("none"), c.promo ? c.promo : "none");
    }
    // The last case stored this address. Reading it under the literal name pins the key, so
    // renaming it would lose the settings testers have stored.
    EXPECT_EQ(Prefs::GetString("VeskTrellisBaseUrl"), "http://127.0.0.1:9");
    service.ModeSource = nullptr;  // no controller
    EXPECT_EQ(service.Mode(), ServiceMode::Unknown);
    EXPECT_EQ(ServiceModeFromName("Release"), ServiceMode::Release);
    // Names are matched with their case; an unknown one gives Unknown, the mode in which nothing
    // is sent.
    EXPECT_EQ(ServiceModeFromName("release"), ServiceMode::Unknown);
}

TEST_F(ServiceTest, ALoadSendsOnlyWhatTheServiceNeedsInItsOrder) {
    // Leaves the two adjusted screen sizes unset, so the test also shows what the service sends
    // for them: the height of 800 set here comes back as the adjusted height.
    service.FactsSource = [] {
        ServiceDeviceFacts f;
        f.BundleId = "com.veskloma.florimo";
        f.BundleVersion = "1.4";
        f.BundleVersionCode = "14";
        f.Language = "de";
        f.OperatingSystem = "Linux";
        f.ScreenWidth = 1280;
        f.ScreenHeight = 800;
        return f;
    };
    std::vector<std::string> logged;
    // The listener writes into a local list, so it has to be removed before this function ends,
    // also ahead of the asserts that may leave it early.
    const int sub = engine::Log::Subscribe([&](const engine::LogEntry& e) { logged.push_back(e.text); });
    LoadToTheEnd();
    engine::Log::Unsubscribe(sub);
    ASSERT_EQ(service.State, ServiceState::Complete) << service.Error;
    EXPECT_TRUE(service.IsLoaded());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_GT(service.Timestamp, 0);

    const auto seen = server.Requests();
    // Exactly two calls and no picture: fetching that is left to the Promo.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/api/appList");
    EXPECT_EQ(seen[1].path, "/api/titleTile");
    for (const auto& r : seen) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.contentType, "application/json");
        EXPECT_EQ(r.body.find('\n'), std::string::npos) << "written with indentation";
    }
    // The first call names only the platform and the SDK version, and tells nothing of the device
    // or the game.
    EXPECT_EQ(seen[0].body, R"({"platform":"GooglePlay","vesktrellis_sdk_version":"2.3.1"})");

    // Compares the order as well as the names, so a key that is moved, added or dropped fails
    // here.
    EXPECT_EQ(KeysInOrder(seen[1].body),
              (std::vector<std::string>{"bundle_id", "bundle_version", "bundle_version_code", "apps", "language",
                                        "operating_system", "platform", "screen_height", "screen_width",
                                        "screen_adjusted_height", "screen_adjusted_width", "url_scheme",
                                        "company_name", "vesktrellis_sdk_version"}));
    const auto promo = nlohmann::json::parse(seen[1].body);
    EXPECT_EQ(promo["bundle_id"], "com.veskloma.florimo");
    EXPECT_EQ(promo["url_scheme"], "com.veskloma.florimo");
    EXPECT_EQ(promo["bundle_version"], "1.4");
    EXPECT_EQ(promo["bundle_version_code"], "14");
    EXPECT_EQ(promo["language"], "de");
    EXPECT_EQ(promo["platform"], "GooglePlay");
    EXPECT_EQ(promo["screen_width"], 1280);
    EXPECT_EQ(promo["screen_adjusted_height"], 800);
    EXPECT_EQ(promo["company_name"], "Vesk Loma");
    // "apps" is a string of JSON text, not a nested array; the installed flags are never looked up here,
    // so the fixture's `true` goes back as false.
    ASSERT_TRUE(promo["apps"].is_string());
    // Being a string, the list needs a parse of its own. It also keeps its key order through the
    // sorting json type above, so the order can still be checked below.
    const std::string apps = promo["apps"];
    const auto list = nlohmann::ordered_json::parse(apps);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(KeysInOrder(list[0].dump()),
              (std::vector<std::string>{"bundle_id", "name", "installed", "url_scheme", "company_name"}));
    EXPECT_EQ(list[0]["bundle_id"], "com.veskloma.tidepool");
    // Both calls are affected by this: the parsed config holds false for the app as well as the
    // text sent here.
    EXPECT_EQ(list[0]["installed"], false);
    EXPECT_EQ(list[1]["name"], "Skyloft");

    ASSERT_TRUE(service.ConfigData);
    ASSERT_EQ(service.ConfigData->Apps.size(), 2u);
    EXPECT_EQ(service.ConfigData->Apps[1],
              (App{"com.veskloma.skyloft", "Skyloft", false, "skyloft", "Vesk Loma"}));
    ASSERT_TRUE(service.PromoData);
    EXPECT_EQ(service.PromoData->ImageUrl, server.BaseUrl() + "/tiles/tidepool.png");
    EXPECT_EQ(service.PromoData->PageUrl, server.BaseUrl() + "/pages/tidepool.html");
    EXPECT_EQ(service.PromoData->CampaignId, "spring-17");
    EXPECT_EQ(service.PromoData->CampaignName, "Tidepool in spring");
    EXPECT_EQ(service.PromoData->PromoId, "tile-3");
    const std::string okLine = "LoadPromoDataAsync API call returned OK: ";
    int okLines = 0;
    // Adds one for each line that starts with the wording and also holds the tile's id, so the
    // reply itself must be in the log.
    for (const auto& m : logged) okLines += m.rfind(okLine, 0) == 0 && m.find("tile-3") != std::string::npos;
    EXPECT_EQ(okLines, 1);
}

TEST_F(ServiceTest, TheHostsAvailabilityCheckFillsTheInstalledFlags) {
    std::vector<App> asked;
    // The check gets the parsed list and returns a new one, which takes the place of the old both
    // in ConfigData and in the second request.
    service.CheckAppsAvailability = [&](const std::vector<App>& apps) {
        asked = apps;
        std::vector<App> checked = apps;
        checked[1].Installed = true;
        return checked;
    };
    LoadToTheEnd();
    ASSERT_EQ(service.State, ServiceState::Complete) << service.Error;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(service.ConfigData->Apps[1].Installed);
    // Two parses, first of the body and then of the JSON text inside its "apps" field. The flag
    // has to arrive in the request and not only in ConfigData.
    const auto apps = nlohmann::json::parse(nlohmann::json::parse(server.Requests()[1].body)["apps"].get<std::string>());
    EXPECT_EQ(apps[1]["installed"], true);
}

TEST_F(ServiceTest, EveryBadFirstReplyEndsInErrorWithoutASecondCall) {
    // Errors fall into two kinds: the reply never arrived properly, or it arrived and did not fit.
    // The beginning of the text tells them apart, and each case states which it expects.
    const std::string download = "Could not download config data.\n";
    const std::string parse = "Could not parse config data: ";
    struct Case {
        const char* name;
        Misbehaviour reply;
        std::string errorStart;
        const char* errorHolds;
    };
    // Some replies carry usable content, so that only the fault under test can stop them. The
    // oversized one is a valid empty array of 300 x 1024 spaces and two brackets, 307202 bytes,
    // and so fails by its size alone. Entries are counted from 0, so the bad second entry is named
    // app 1.
    const Case cases[] = {
        {"server error", Misbehaviour::Reply(500, R"({"apps":[]})"), download, "HTTP status 500"},
        {"not found", Misbehaviour::Reply(404, "[]"), download, "HTTP status 404"},
        {"null", Misbehaviour::Body("null"), parse, "null, not an array"},
        {"empty object", Misbehaviour::Body("{}"), parse, "object, not an array"},
        {"not an array", Misbehaviour::Body(R"({"apps":[{"bundle_id":"a","name":"b"}]})"), parse, "not an array"},
        {"not JSON", Misbehaviour::Body("<html>maintenance</html>"), parse, "parse error"},
        {"empty body", Misbehaviour::Body(""), parse, "parse error"},
        {"a number for a name", Misbehaviour::Body(R"([{"bundle_id":"a","name":5}])"), parse, "app 0: \"name\" is number"},
        {"a text for installed", Misbehaviour::Body(R"([{"bundle_id":"a","name":"b","installed":"yes"}])"), parse,
         "\"installed\" is string, not a boolean"},
        {"no bundle id", Misbehaviour::Body(R"([{"name":"b"}])"), parse, "\"bundle_id\" is missing"},
        {"an entry not an object", Misbehaviour::Body(R"([{"bundle_id":"a","name":"b"}, 3])"), parse, "app 1: is number"},
        {"truncated", Misbehaviour::Truncated(R"([{"bundle_id":"a","name":"b"}])"), download, "Actual Error: "},
        {"hang", Misbehaviour::Hang(), download, "timed out after 500 ms"},
        {"slow drip", Misbehaviour::Drip(R"([{"bundle_id":"a","name":"b"}])", 100), download, "timed out after 500 ms"},
        {"oversized", Misbehaviour::Body("[" + std::string(300 * 1024, ' ') + "]"), download, "larger than"},
        {"redirect loop", Misbehaviour::Redirect("/api/appList"), download, "Actual Error: "},
        {"redirect to a file", Misbehaviour::Redirect("file:///etc/passwd"), download, "Actual Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.TotalTimeoutSeconds = ServiceCaseTimeout(c.reply);
        // Leaves the Error of the case before, in which IsLoaded is already true and the wait
        // would stop before the new reply came.
        service.Clear();
        // One server serves all the cases, so the last fault is lifted before the next is set.
        server.BehaveAgain();
        server.Misbehave("/api/appList", c.reply);
        // The server's counts run on through the cases, so the check below compares with the value
        // before this load.
        const size_t secondCalls = server.RequestCount("/api/titleTile");
        const int failedBefore = failed;
        service.Load();
        // Counts the checks at which the load was still under way. At least one shows that frames
        // went on while the reply was awaited; a load that blocked would go straight to its end.
        int loadingFrames = 0;
        RunUntil([&] {
            loadingFrames += service.State == ServiceState::Loading;
            return service.IsLoaded();
        });
        ASSERT_EQ(service.State, ServiceState::Error);
        EXPECT_EQ(service.Error.rfind(c.errorStart, 0), 0u) << service.Error;
        EXPECT_NE(service.Error.find(c.errorHolds), std::string::npos) << service.Error;
        EXPECT_FALSE(service.ConfigData);
        EXPECT_FALSE(service.PromoData);
        // A failed load leaves no time stamp, so its result cannot pass for fresh data.
        EXPECT_EQ(service.Timestamp, 0);
        EXPECT_EQ(failed, failedBefore + 1);
        EXPECT_EQ(server.RequestCount("/api/titleTile"), secondCalls) << "a second call followed a failed first";
        EXPECT_GE(loadingFrames, 1) << "the frame waited for the reply";
    }
    EXPECT_EQ(completed, 0);
}

TEST_F(ServiceTest, EveryBadSecondReplyEndsInError) {
    const std::string download = "Could not download promo data.\n";
    const std::string parse = "Could not parse promo data: ";
    struct Case {
        const char* name;
        Misbehaviour reply;
        std::string errorStart;
        const char* errorHolds;
    };
    // The first call succeeds in each case, so the error must come from the second reply. The page
    // and the picture are both required, and an empty page counts as an error like a missing one;
    // a campaign field may be left out but not have the wrong type.
    const Case cases[] = {
        {"server error", Misbehaviour::Reply(503, "{}"), download, "HTTP status 503"},
        {"null", Misbehaviour::Body("null"), parse, "null, not an object"},
        {"empty object", Misbehaviour::Body("{}"), parse, "\"image_url\" is missing"},
        {"an array", Misbehaviour::Body(R"([{"image_url":"https://a/b.png","page_url":"https://a"}])"), parse, "array, not an object"},
        {"a number for the image", Misbehaviour::Body(R"({"image_url":7,"page_url":"https://a"})"), parse, "\"image_url\" is number"},
        {"no page", Misbehaviour::Body(R"({"image_url":"https://a/b.png"})"), parse, "\"page_url\" is missing"},
        {"an empty page", Misbehaviour::Body(R"({"image_url":"https://a/b.png","page_url":""})"), parse, "\"page_url\" is empty"},
        {"an object for a campaign", Misbehaviour::Body(R"({"image_url":"https://a/b.png","page_url":"https://a","campaign_id":{}})"),
         parse, "\"campaign_id\" is object"},
        {"truncated", Misbehaviour::Truncated(R"({"image_url":"https://a/b.png","page_url":"https://a"})"), download, "-> Actual Error: "},
        {"hang", Misbehaviour::Hang(), download, "timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.TotalTimeoutSeconds = ServiceCaseTimeout(c.reply);
        service.Clear();
        server.BehaveAgain();
        server.Misbehave("/api/titleTile", c.reply);
        LoadToTheEnd();
        ASSERT_EQ(service.State, ServiceState::Error);
        EXPECT_EQ(service.Error.rfind(c.errorStart, 0), 0u) << service.Error;
        EXPECT_NE(service.Error.find(c.errorHolds), std::string::npos) << service.Error;
        EXPECT_FALSE(service.PromoData);
        // An error is an end too; a caller that waits on IsLoaded would otherwise wait for ever.
        EXPECT_TRUE(service.IsLoaded());
    }
    EXPECT_EQ(completed, 0);
    // One error for each case, ten in all, so none was reported twice or left out.
    EXPECT_EQ(failed, static_cast<int>(std::size(cases)));
}

TEST_F(ServiceTest, OptionalCampaignFieldsMayBeMissingOrNull) {
    server.Misbehave("/api/titleTile",
                     Misbehaviour::Body(R"({"image_url":"%streamingAssetsPath%/t/%streamingAssetsPath%.png",)"
                                        R"("page_url":"https://a.test/p","campaign_name":null})"));
    LoadToTheEnd();
    ASSERT_EQ(service.State, ServiceState::Complete) << service.Error;
    // Each of the two tokens becomes "/opt/florimo/data", with "/t/" between them and ".png" at
    // the end. The replacement is made in the parsed record, so the Promo gets a plain path.
    EXPECT_EQ(service.PromoData->ImageUrl, "/opt/florimo/data/t//opt/florimo/data.png");
    // Null and a missing field give the same empty text, so readers of the record need not tell
    // them apart.
    EXPECT_EQ(service.PromoData->CampaignName, "");
    EXPECT_EQ(service.PromoData->PromoId, "");
}

TEST_F(ServiceTest, ErrorTextsKeepTheirWording) {
    // With headers: the reply's headers listed one a line between braces.
    server.Misbehave("/api/appList", Misbehaviour::Reply(500, "{}"));
    LoadToTheEnd();
    const std::string& e = service.Error;
    // An assert, because it also guards the substr below: this beginning has 55 characters and the
    // tail 34, so the text is long enough for the subtraction.
    ASSERT_EQ(e.rfind("Could not download config data.\n-> Response Header: {\n\t", 0), 0u) << e;
    EXPECT_NE(e.find("\tContent-Type = application/json\n"), std::string::npos) << e;
    EXPECT_NE(e.find("\tContent-Length = 2\n"), std::string::npos) << e;
    // The config error writes "->Actual" and the promo error "-> Actual" with a space. The
    // difference is pinned on purpose by the two tails, so the two texts cannot share one format.
    const std::string tail = "}\n\n->Actual Error: HTTP status 500";
    EXPECT_EQ(e.substr(e.size() - tail.size()), tail) << e;

    service.Clear();
    server.BehaveAgain();
    server.Misbehave("/api/titleTile", Misbehaviour::Reply(500, "{}"));
    LoadToTheEnd();
    const std::string promoTail = "}\n\n-> Actual Error: HTTP status 500";
    // Only the tail is checked this time, so the length has to be asserted first, or the
    // subtraction could wrap around.
    ASSERT_GE(service.Error.size(), promoTail.size());
    EXPECT_EQ(service.Error.substr(service.Error.size() - promoTail.size()), promoTail) << service.Error;

    // Without any reply: nobody listens on the port.
    const int closedPort = [] { return LocalWebServer{FLORIMO_SERVICE_FIXTURES}.Port(); }();
    // The temporary server above is destroyed when the lambda returns, which leaves a port number
    // that was just given up.
    service.Clear();
    service.SetLocalBaseUrl("http://127.0.0.1:" + std::to_string(closedPort));
    LoadToTheEnd();
    EXPECT_EQ(service.Error.rfind("Could not download config data.\n-> No response headers. \n->Actual Error: ", 0), 0u)
        << service.Error;
}

TEST_F(ServiceTest, UnknownModeWaitsAFrameAndSendsNothing) {
    mode = ServiceMode::Unknown;
    // Counted for the whole process, so the test compares the difference and not the number
    // itself.
    const long started = engine::WebRequest::StartedCount();
    service.Load();
    EXPECT_EQ(service.State, ServiceState::Unknown);  // the sequence waits a frame first
    // One frame is enough, as the missing address ends the load before any request is made.
    runtime.Step(1.0f / 60);
    EXPECT_EQ(service.State, ServiceState::Error);
    EXPECT_EQ(service.Error, "Could not retrieve a valid ConfigUrl");
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(engine::WebRequest::StartedCount(), started);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ServiceTest, NothingIsSentUntilAGrownUpSwitchesItOn) {
    const long started = engine::WebRequest::StartedCount();
    // Both ways of being off are tried: no stored value at all, and a stored 0. The second one
    // leaves the 0 in place for the last check of this test.
    for (bool unset : {true, false}) {
        SCOPED_TRACE(unset ? "never set" : "switched off");
        service.Clear();
        if (unset)
            Prefs::DeleteKey(Service::EnabledPreference);
        else
            Prefs::SetInt(Service::EnabledPreference, 0);
        EXPECT_FALSE(Service::IsSwitchedOn());
        LoadToTheEnd();
        EXPECT_EQ(service.State, ServiceState::Error);
        // The load ends in an error that gives the reason, rather than staying silent, so a caller
        // that waits is always answered.
        EXPECT_NE(service.Error.find("switched off"), std::string::npos);
    }
    EXPECT_EQ(engine::WebRequest::StartedCount(), started);
    EXPECT_TRUE(server.Requests().empty());

    // A tester's --promo-server switches it on for the run, against that server, without storing anything.
    service.Clear();
    // No mode source means Unknown mode, in which nothing would be sent. The load below succeeds
    // all the same, so the server given for the run has to settle the mode too.
    service.ModeSource = nullptr;
    // The address is given with a slash at its end, as a tester might type it; the paths that
    // follow must still come out right.
    Service::UseServerForThisRun(server.BaseUrl() + "/");
    EXPECT_TRUE(Service::IsSwitchedOn());
    LoadToTheEnd();
    EXPECT_EQ(service.State, ServiceState::Complete) << service.Error;
    // The 0 stored in the loop is still there. The default of -1 tells a stored 0 from a value
    // that was removed.
    EXPECT_EQ(Prefs::GetInt(Service::EnabledPreference, -1), 0);
}

TEST_F(ServiceTest, ClearDuringASlowReplyDropsIt) {
    server.Misbehave("/api/titleTile",
                     Misbehaviour::Drip(R"({"image_url":"https://a.test/late.png","page_url":"https://a.test"})", 20));
    // Long enough that the slow reply is ended by Clear and not by the time-out.
    service.TotalTimeoutSeconds = 5;
    service.Load();
    // Once the second request has arrived, the first reply has been taken in, so Clear has both a
    // stored config and a running transfer to drop.
    RunUntil([&] { return server.RequestCount("/api/titleTile") == 1; });
    ASSERT_EQ(service.State, ServiceState::Loading);
    ASSERT_TRUE(service.ConfigData);
    service.Clear();
    EXPECT_EQ(service.State, ServiceState::Unknown);
    EXPECT_FALSE(service.ConfigData);
    // The transfer is aborted (the server sees the client go) and the frames go on without its reply.
    RunUntil([&] { return server.AbandonedReplies() > 0; });
    // One client left one reply unfinished; the completed first reply does not count.
    EXPECT_EQ(server.AbandonedReplies(), 1);
    // Time for a late reply to do harm: it must not bring the state or the record back.
    RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(service.State, ServiceState::Unknown);
    EXPECT_FALSE(service.PromoData);
    // Clear reports nothing, so a load that was dropped counts neither as completed nor as failed.
    EXPECT_EQ(completed + failed, 0);

    // A fresh load afterwards works as ever.
    server.BehaveAgain();
    LoadToTheEnd();
    EXPECT_EQ(service.State, ServiceState::Complete) << service.Error;
    EXPECT_EQ(service.PromoData->PromoId, "tile-3");
}

TEST_F(ServiceTest, ASecondLoadWhileLoadingOrLoadedIsIgnored) {
    service.Load();
    // Comes before any frame has run, so the first load must already be marked as under way, or
    // two sequences would start.
    service.Load();
    RunUntil([&] { return service.IsLoaded(); });
    // Fresh data is not asked for again by Load alone; a new load needs Clear first.
    service.Load();
    // A wrongly started request would reach the server in this time and raise the counts below.
    RunUntil([] { return false; }, 0.2);
    EXPECT_EQ(service.State, ServiceState::Complete);
    EXPECT_EQ(server.RequestCount("/api/appList"), 1u);
    EXPECT_EQ(server.RequestCount("/api/titleTile"), 1u);
    EXPECT_EQ(completed, 1);
}

TEST_F(ServiceTest, OutsideLocalModeOnlyHttpsIsUsed) {
    // Debug mode with a staging address on plain HTTP: refused before anything leaves.
    mode = ServiceMode::Debug;
    // The test server's address is plain HTTP, so it is one that works but is not allowed in this
    // mode.
    service.StagingBaseUrl = server.BaseUrl();
    LoadToTheEnd();
    EXPECT_EQ(service.State, ServiceState::Error);
    EXPECT_NE(service.Error.find("HTTPS only"), std::string::npos) << service.Error;
    // Checked at the server and not just by the error text, since an error after sending would
    // come too late.
    EXPECT_TRUE(server.Requests().empty());
}
