// A whole run of the game and the network: with cross-promotion switched off nothing connects anywhere;
// pointed at the tests' server by a tester, the same run fetches the tile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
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
    }
    void TearDown() override {
        // A run that ends before its loader is through leaves the sound makers writing into its cache.
        while (!florimo::content::SoundsPrefetched()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (const auto& [var, value] : saved)
            if (value)
                setenv(var, value->c_str(), 1);
            else
                unsetenv(var);
        fs::remove_all(home);
    }
    int Run(std::vector<std::string> args) {
        auto parsed = ParseOptions(args);
        EXPECT_TRUE(parsed.errors.empty());
        return RunGame(parsed.options);
    }

    const fs::path home = fs::temp_directory_path() / ("florimo-promo-run-" + std::to_string(getpid()));
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    test_support::LocalWebServer server{FLORIMO_SERVICE_FIXTURES};
};

}  // namespace

TEST_F(PromoRunTest, SwitchedOffAWholeRunConnectsNowhere) {
    // Even a stored local server address is not asked while the switch is off.
    engine::Prefs::SetString("VeskTrellisBaseUrl", server.BaseUrl());
    const long started = engine::WebRequest::StartedCount();
    ASSERT_EQ(Run({"--headless", "--startup", "--view", "home", "--seed", "3", "--frames", "240"}), 0);
    EXPECT_EQ(engine::WebRequest::StartedCount(), started);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(PromoRunTest, ATestersServerIsAskedInTheSameRun) {
    const long started = engine::WebRequest::StartedCount();
    ASSERT_EQ(Run({"--headless", "--startup", "--view", "home", "--seed", "3", "--frames", "1200", "--promo-server",
                   server.BaseUrl()}),
              0);
    // A headless run goes by fast: what it asked is certain, how far the replies came is not.
    EXPECT_GE(engine::WebRequest::StartedCount(), started + 1);
    EXPECT_EQ(server.RequestCount("/api/appList"), 1u);
    EXPECT_EQ(engine::Prefs::GetInt("cross_promotion_enabled", -1), -1) << "the run stored the switch";
}
