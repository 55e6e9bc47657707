// A whole run of the game and the network, in real time as a player has it (intro, loader, home screen):
// with cross-promotion switched off nothing connects anywhere; pointed at the tests' server by a tester,
// the same run fetches the tile and shows it on the home screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "content/sounds/SoundCatalogue.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/platform/WebRequest.h"
#include "tests/support/LocalWebServer.h"

using namespace florimo::app;
namespace fs = std::filesystem;

namespace {

using PromoRunClock = std::chrono::steady_clock;

// The run's preferences and caches live in a folder of the test's own.
class PromoRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        fs::remove_all(home);
        fs::create_directories(home);
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const char* old = std::getenv(var);
            saved.emplace_back(var, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        engine::Prefs::SetPath((home / "config" / "florimo" / "prefs.json").string());
        engine::Prefs::DeleteAll();
        logId = engine::Log::Subscribe([this](const engine::LogEntry& e) {
            if (e.text.find("Main activated") != std::string::npos) mainSceneUp = true;
        });
    }
    void TearDown() override {
        engine::Log::Unsubscribe(logId);
        // A run that ends before its loader is through leaves the sound makers writing into its cache.
        while (!florimo::content::SoundsPrefetched()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (const auto& [var, value] : saved)
            if (value)
                setenv(var, value->c_str(), 1);
            else
                unsetenv(var);
        fs::remove_all(home);
    }

    // Runs the game without a frame count, paced like a player's, until `enough` holds (or a bound), then
    // stops it as Ctrl-C does; returns its exit status.
    int RunUntil(std::vector<std::string> args, const std::function<bool()>& enough, double maxSeconds = 60) {
        auto parsed = ParseOptions(args);
        EXPECT_TRUE(parsed.errors.empty());
        struct sigaction before {};
        sigaction(SIGTERM, nullptr, &before);
        std::atomic<int> status{-1};
        std::thread run([&] { status = RunGame(parsed.options); });
        const auto end = PromoRunClock::now() + std::chrono::duration<double>(maxSeconds);
        // The signal may come only once the run has its own handler in place.
        auto handled = [&] {
            struct sigaction now {};
            sigaction(SIGTERM, nullptr, &now);
            return now.sa_handler != before.sa_handler;
        };
        while (status == -1 && !handled() && PromoRunClock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (status == -1 && !enough() && PromoRunClock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (status == -1 && handled()) std::raise(SIGTERM);
        run.join();
        return status;
    }
    [[nodiscard]] std::string ServiceLog() const {
        std::ifstream in(home / "config" / "florimo" / "service-log.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    const fs::path home = fs::temp_directory_path() / ("florimo-promo-run-" + std::to_string(getpid()));
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    test_support::LocalWebServer server{FLORIMO_SERVICE_FIXTURES};
    std::atomic<bool> mainSceneUp{false};
    int logId = 0;
};

const std::vector<std::string> promoRunArgs = {"--headless", "--startup", "--view", "home", "--seed", "3"};
constexpr int promoRunStopped = 128 + SIGTERM;

}  // namespace

TEST_F(PromoRunTest, SwitchedOffAWholeRunConnectsNowhere) {
    // Even a stored local server address is not asked while the switch is off.
    engine::Prefs::SetString("VeskTrellisBaseUrl", server.BaseUrl());
    const long started = engine::WebRequest::StartedCount();
    // On to the home screen, and time there for its overlay (1.4 s) and more.
    std::optional<PromoRunClock::time_point> homeAt;
    ASSERT_EQ(RunUntil(promoRunArgs,
                       [&] {
                           if (!homeAt && mainSceneUp) homeAt = PromoRunClock::now();
                           return homeAt && PromoRunClock::now() - *homeAt > std::chrono::seconds(4);
                       }),
              promoRunStopped);
    ASSERT_TRUE(homeAt) << "the run never reached its main scene";
    EXPECT_EQ(engine::WebRequest::StartedCount(), started);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(ServiceLog().find("X-Promo"), std::string::npos);
}

TEST_F(PromoRunTest, ATestersServerIsAskedAndItsTileShowsOnTheHomeScreen) {
    std::vector<std::string> args = promoRunArgs;
    args.insert(args.end(), {"--promo-server", server.BaseUrl()});
    const std::string shown = "event X-Promo - Impression Icon on Home Screen";
    ASSERT_EQ(RunUntil(args, [&] { return ServiceLog().find(shown) != std::string::npos; }), promoRunStopped);
    const std::string log = ServiceLog();
    const size_t at = log.find(shown);
    ASSERT_NE(at, std::string::npos) << "the tile never showed; the service log:\n" << log;
    // The impression names the fixture's campaign and picture.
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find(R"("campaign_id":"spring-17")"), std::string::npos) << line;
    EXPECT_NE(line.find(server.BaseUrl() + "/tiles/tidepool.png"), std::string::npos) << line;
    EXPECT_EQ(server.RequestCount("/api/appList"), 1u);
    EXPECT_EQ(server.RequestCount("/api/titleTile"), 1u);
    EXPECT_EQ(server.RequestCount("/tiles/tidepool.png"), 1u);
    EXPECT_EQ(engine::Prefs::GetInt("cross_promotion_enabled", -1), -1) << "the run stored the switch";
}
