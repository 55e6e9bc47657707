// The shell's controller with the real cross-promotion pieces against the local server: the tile reaches
// the host only after a grown-up switched cross-promotion on, nothing personal leaves the machine, the
// tile's page opens only past the parental gate, and every load tells the controller how it ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/WebRequest.h"
#include "src/service/CrossPromotionLink.h"
#include "src/service/Native.h"
#include "src/service/Promo.h"
#include "src/service/Service.h"
#include "tests/service/ShellWorld.h"
#include "tests/support/LocalWebServer.h"

namespace servicetest {
namespace {

namespace fs = std::filesystem;
using test_support::LocalWebServer;
using test_support::Misbehaviour;

// A host that knows personal things about the device, so a test can see that none of them is sent.
class PromoLinkHost final : public RecordingHost {
public:
    // Counts the queries for installed apps. It is mutable because the query that raises it is a
    // const method.
    mutable int installedAppsAsked = 0;
    // These answers replace the plain ones of RecordingHost with values that stand out as text, so
    // a substring search of a request body shows whether one of them was sent. The memory size
    // needs its 64-bit type: 7777777777 is beyond a 32-bit int.
    [[nodiscard]] int64_t TotalMemory() const override { return 7777777777; }
    [[nodiscard]] std::string AppVersionName() const override { return "1.4"; }
    [[nodiscard]] int AppVersionCode() const override { return 14; }
    [[nodiscard]] std::string InternetConnectionType() const override { return "WIFI"; }
    [[nodiscard]] std::string Language() const override { return "fr-FR"; }
    [[nodiscard]] std::string Country() const override { return "BE"; }
    [[nodiscard]] int OSVersion() const override { return 33; }
    [[nodiscard]] std::string TimeZone() const override { return "Europe/Brussels"; }
    [[nodiscard]] std::string VendorId() const override { return "vendor-4f1e-secret"; }
    [[nodiscard]] std::string Architecture() const override { return "arm64-v8a"; }
    [[nodiscard]] std::string Board() const override { return "board-x"; }
    [[nodiscard]] std::string InstalledApps(const std::string& apps) const override {
        ++installedAppsAsked;
        return apps;
    }
};

// Local mode matters here: the test server speaks plain HTTP, which the service refuses in Debug
// and Release mode.
ProductInfo PromoLinkProduct() {
    ProductInfo p = TestProduct();
    p.CrossPromoAPI = CrossPromoAPIMode::Local;
    return p;
}

// The process id keeps test runs that go on at the same time out of each other's folders; the
// static keeps the path the same for the whole process.
fs::path PromoLinkFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("florimo-promolink-test-" + std::to_string(getpid()));
    return folder;
}

class PromoLinkTest : public ::testing::Test {
protected:
    // Runs before a test first calls Shell(), so the cache folder, the host, the server's address
    // and the installer are in place by then.
    void SetUp() override {
        // The tile's picture cache goes where the shell's Promo finds it by default: a folder of our own.
        const char* old = std::getenv("XDG_CACHE_HOME");
        // Kept as a copy, since setenv may invalidate the pointer getenv gave. When the variable
        // was not set, savedCache stays empty, and TearDown then removes the variable instead of
        // giving it a value.
        if (old) savedCache = old;
        setenv("XDG_CACHE_HOME", (PromoLinkFolder() / "cache").c_str(), 1);
        world.emplace("", PromoLinkProduct());
        Facade::SetHost(&host);
        Prefs::SetString(Service::BaseUrlPreference, server.BaseUrl());
        Controller::InstallCrossPromotion = InstallServiceAndPromo;
    }
    void TearDown() override {
        // The shell goes first, while its cache folder and the environment variable still stand;
        // only then are they put back and removed.
        world.reset();
        if (savedCache)
            setenv("XDG_CACHE_HOME", savedCache->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        fs::remove_all(PromoLinkFolder());
    }

    // Real frames: the transfers run on the web worker in real time.
    void RunUntil(const std::function<bool()>& done, double maxSeconds = 8) {
        // Bounds the wait by a monotonic clock, so a change of the system time cannot stretch or
        // cut it. Running out of time is no failure by itself: the caller has to check afterwards
        // what it waited for.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        // The condition is tested before each frame, so one that already holds runs no frame.
        while (!done() && std::chrono::steady_clock::now() < end) {
            world->runtime.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void RunFor(double seconds) {
        // A condition that never holds makes RunUntil use its whole time.
        RunUntil([] { return false; }, seconds);
    }
    Controller& Shell() { return world->Shell(); }
    // Finds the component through the child object's name under the shell. The lookups are not
    // checked, so it may be called only once the pieces are installed under these names.
    [[nodiscard]] Service& TheService() {
        return *Shell().transform().Find("Service")->gameObject().GetComponent<Service>();
    }
    [[nodiscard]] Promo& ThePromo() { return *Shell().transform().Find("Promo")->gameObject().GetComponent<Promo>(); }
    // Has to match the text RecordingHost::TogglePromo writes, character for character. The
    // address in it is the picture's address on the server, also when the picture itself came from
    // the cache.
    [[nodiscard]] std::string TileShown() const { return "TogglePromo true [" + server.BaseUrl() + "/tiles/tidepool.png]"; }
    // Searches from the newest call back and lets the first TogglePromo line decide, so calls of
    // other kinds in between do not matter. After "TogglePromo true [x]", "ToggleSettings true",
    // "TogglePromo false []" it returns false, and also when the tile was never toggled.
    [[nodiscard]] bool LastToggleShows() const {
        for (auto it = host.calls.rbegin(); it != host.calls.rend(); ++it)
            if (it->rfind("TogglePromo ", 0) == 0) return it->rfind("TogglePromo true", 0) == 0;
        return false;
    }

    // The server and the host are declared before the world, so they are destroyed after it; the
    // Facade is given the host's address, not a copy.
    LocalWebServer server{FLORIMO_SERVICE_FIXTURES};
    PromoLinkHost host;
    std::optional<ShellWorld> world;
    std::optional<std::string> savedCache;
};

TEST_F(PromoLinkTest, SwitchedOnTheFixturesTileShowsWithNothingPersonalSent) {
    Prefs::SetInt(Service::EnabledPreference, 1);
    Shell().ShowGUI(false);
    RunUntil([&] { return host.Has(TileShown()); });
    ASSERT_TRUE(host.Has(TileShown())) << TheService().Error << ThePromo().Error;
    ASSERT_TRUE(ThePromo().Image);
    EXPECT_EQ(ThePromo().Image->Width(), 256);  // the fixture's picture, 256 x 256
    // The whole line is compared, so the properties must come as compact JSON in just this key
    // order.
    EXPECT_TRUE(host.Has(R"(trackEventWithProperties X-Promo - Impression Icon on Home Screen )"
                         R"({"campaign_id":"spring-17","campaign_name":"Tidepool in spring","image_url":")" +
                         server.BaseUrl() + R"(/tiles/tidepool.png","page_url":")" + server.BaseUrl() +
                         R"(/pages/tidepool.html","promo_id":"tile-3"})"));

    const auto seen = server.Requests();
    // Asserted and not merely expected, because the lines below index into the list.
    ASSERT_EQ(seen.size(), 3u);  // the app list, the tile, its picture
    EXPECT_EQ(seen[0].path, "/api/appList");
    EXPECT_EQ(seen[1].path, "/api/titleTile");
    EXPECT_EQ(seen[2].path, "/tiles/tidepool.png");
    const auto tile = nlohmann::json::parse(seen[1].body);
    EXPECT_EQ(tile["language"], "fr");  // the host's language, without its region
    EXPECT_EQ(tile["bundle_version"], "1.4");
    // The host gives the version code as the number 14, but it is sent as text.
    EXPECT_EQ(tile["bundle_version_code"], "14");
    // The raw body is searched, so a match inside a longer value counts too: a screen width of
    // 1334 would trip the check for 33. The search is case-sensitive, which keeps "BE" from
    // matching the "be" of an ordinary word.
    for (const auto& r : seen)
        for (const char* personal :
             {"vendor", "secret", "Europe", "BE", "7777777777", "arm64", "board-x", "WIFI", "33", "time_zone", "locale"})
            EXPECT_EQ(r.body.find(personal), std::string::npos) << personal << " sent to " << r.path;
    // The app list goes into the tile request without the host being asked which of the apps are
    // installed.
    EXPECT_EQ(host.installedAppsAsked, 0);
}

TEST_F(PromoLinkTest, UntilAGrownUpSwitchesItOnNothingGoesOut) {
    // The count belongs to the whole process and may already be above zero from earlier tests, so
    // only its change is compared.
    const long started = engine::WebRequest::StartedCount();
    Shell().ShowGUI(false);
    // A full second of frames gives a request that starts late the chance to show up.
    RunFor(1.0);
    EXPECT_TRUE(server.Requests().empty());
    // This also catches a request to some other address, which the local server would never see.
    EXPECT_EQ(engine::WebRequest::StartedCount(), started);
    EXPECT_FALSE(LastToggleShows());
}

TEST_F(PromoLinkTest, ATapOnTheTileOpensItsPageOnlyPastTheGate) {
    Prefs::SetInt(Service::EnabledPreference, 1);
    Controller& shell = Shell();
    shell.ShowGUI(false);
    RunUntil([&] { return host.Has(TileShown()); });
    ASSERT_TRUE(shell.GetNative().isPromoTileVisible);

    // The message is only queued here; it reaches the shell at the host's next Pump, so frames
    // have to run before the lock can show.
    host.Send(Controller::PromoTileMessage);
    RunFor(0.2);
    ASSERT_TRUE(ParentalLock::visible);
    EXPECT_FALSE(host.HasPrefix("OpenWebView"));
    ParentalLock* lock = ParentalLock::Current();
    ASSERT_NE(lock, nullptr);
    // The direction is read anew in each round, since the lock may ask for another one every time.
    // The pointer is not used after the loop, when the lock has gone.
    for (int round = 0; round < ParentalLock::Rounds; ++round) {
        world->Play(SwipeScript(lock->direction, 2));
        world->Frames(16);
    }
    world->Frames(30);
    EXPECT_FALSE(ParentalLock::visible);
    // The fields are the address, the two message names and the three flags, in the order
    // RecordingHost::OpenWebView writes them.
    EXPECT_TRUE(host.Has("OpenWebView " + server.BaseUrl() +
                         "/pages/tidepool.html InvokeOnPromoWebViewWillAppear InvokeOnPromoWebViewDidDisappear true false true"));
    // The recording host opens no page, so a request for it could come only from the game.
    EXPECT_EQ(server.RequestCount("/pages/tidepool.html"), 0u) << "the game fetched the page itself";
}

TEST_F(PromoLinkTest, DataOlderThanTwoMinutesIsAskedForAgain) {
    Prefs::SetInt(Service::EnabledPreference, 1);
    Controller& shell = Shell();
    shell.ShowGUI(false);
    RunUntil([&] { return host.Has(TileShown()); });
    ASSERT_EQ(server.RequestCount("/api/appList"), 1u);

    shell.HideGUI();
    shell.ShowGUI(false);  // fresh data: shown again at once, nothing asked
    // No frame has run since ShowGUI, so the tile must have been switched on within that call.
    EXPECT_TRUE(LastToggleShows());
    EXPECT_EQ(server.RequestCount("/api/appList"), 1u);

    shell.HideGUI();
    // Makes the data 121 seconds old, one past the limit, without waiting. Early in a run the
    // result is negative: 3 - 121 gives -118. The age is the difference between the two times, so
    // it still comes out right.
    TheService().Timestamp = engine::Time::realtimeSinceStartup - 121;
    shell.ShowGUI(false);
    // Drops the lines of the first showing, so the tile line waited for next can come only from
    // the reload.
    host.calls.clear();
    RunUntil([&] { return host.Has(TileShown()); });
    EXPECT_TRUE(host.Has(TileShown()));
    EXPECT_EQ(server.RequestCount("/api/appList"), 2u);
    EXPECT_EQ(server.RequestCount("/api/titleTile"), 2u);
    // The reload repeats both service calls, yet the picture's count stays at the one download
    // from the first showing.
    EXPECT_EQ(server.RequestCount("/tiles/tidepool.png"), 1u) << "the cached picture was fetched again";
    EXPECT_TRUE(ThePromo().ImageFromCache);
}

TEST_F(PromoLinkTest, AFailedLoadLeavesTheTileHidden) {
    struct Case {
        const char* name;
        const char* path;
        Misbehaviour misbehaviour;
        size_t pictureRequests;
        const char* logged;  // the reason, as the log gives it
    };
    const Case cases[] = {
        {"a tile reply of {}", "/api/titleTile", Misbehaviour::Body("{}"), 0,
         "Cross-promotion: no tile this time: Could not parse promo data: "},
        {"a server error for the picture", "/tiles/tidepool.png", Misbehaviour::Reply(500, "oops"), 1,
         "The promotion tile cannot be shown: the picture could not be downloaded: HTTP status 500"},
        {"a picture that is no picture", "/tiles/tidepool.png", Misbehaviour::Reply(200, "GIF89a"), 1,
         "The promotion tile cannot be shown: the picture at "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets a new shell and an empty picture cache. A picture left in the cache would
        // be shown without asking the server, and the two picture cases would not fail as they
        // should. The server and the host live on, which is why the picture requests are counted
        // as a difference.
        TearDown();
        SetUp();
        server.BehaveAgain();
        server.Misbehave(k.path, k.misbehaviour);
        const size_t picturesBefore = server.RequestCount("/tiles/tidepool.png");
        Prefs::SetInt(Service::EnabledPreference, 1);
        Shell().ShowGUI(false);
        // Either part may be the one that fails: a bad tile record stops the Service, and a bad
        // picture stops the Promo after the Service has completed.
        RunUntil([&] { return TheService().State == ServiceState::Error || ThePromo().State == ServiceState::Error; });
        // Gives a toggle that comes after the error time to be recorded, so a tile shown late is
        // noticed too.
        RunFor(0.2);
        EXPECT_FALSE(LastToggleShows());
        EXPECT_FALSE(Shell().GetNative().isPromoTileVisible);
        EXPECT_EQ(server.RequestCount("/tiles/tidepool.png") - picturesBefore, k.pictureRequests);
        EXPECT_TRUE(world->Logged(k.logged));
    }
}

// Every LoadPromo ends in one of the two callbacks, also without a tile record, so a caller waiting for
// the tile's fate is never left waiting.
TEST_F(PromoLinkTest, LoadingTheTileAlwaysReportsHowItEnded) {
    engine::Runtime& runtime = world->runtime;
    GameObject& serviceObject = runtime.ActiveScene().CreateGameObject("LoneService");
    GameObject& promoObject = runtime.ActiveScene().CreateGameObject("LonePromo");
    // The pieces are installed on two loose objects without a shell, so the test supplies the mode
    // itself and sets the callbacks a controller would use.
    CrossPromotion* link = InstallServiceAndPromo(serviceObject, promoObject);
    Service& service = *serviceObject.GetComponent<Service>();
    service.ModeSource = [] { return ServiceMode::Local; };
    int completes = 0, errors = 0;
    link->OnPromoComplete = [&] { ++completes; };
    link->OnPromoError = [&] { ++errors; };

    link->LoadPromo();  // the service has no tile record yet
    // No frame has run yet: without a record the error is reported from within LoadPromo.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(link->Tile(), nullptr);

    service.PromoData = ServicePromoData{server.BaseUrl() + "/tiles/tidepool.png",
                                         server.BaseUrl() + "/pages/tidepool.html", "c", "n", "p"};
    link->LoadPromo();
    // One error is already counted, so a sum above 1 means this load has reported, whichever way
    // it ended. The wait below uses 2 in the same way.
    RunUntil([&] { return completes + errors > 1; });
    EXPECT_EQ(completes, 1);
    ASSERT_NE(link->Tile(), nullptr);

    // Asked again for another record while the first is loaded: the new one is loaded, not the old kept.
    service.PromoData->PageUrl = server.BaseUrl() + "/pages/other.html";
    // The picture's address is unchanged and only the page differs, so a check that compared just
    // the pictures would wrongly keep the old tile.
    link->LoadPromo();
    RunUntil([&] { return completes + errors > 2; });
    EXPECT_EQ(completes, 2);
    ASSERT_NE(link->Tile(), nullptr);
    EXPECT_EQ(link->Tile()->PageUrl, server.BaseUrl() + "/pages/other.html");

    // Without a record the next load must also drop the tile shown before, or a tap could still
    // open its page.
    service.PromoData.reset();
    link->LoadPromo();
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(link->Tile(), nullptr);
    EXPECT_FALSE(link->PromoCompleted());
}

}  // namespace
}  // namespace servicetest
