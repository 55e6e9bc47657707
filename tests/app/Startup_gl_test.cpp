// The whole start-up path in a window (the test environment's off-screen one), as a plain launch takes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "engine/core/Log.h"

using namespace florimo::app;
namespace fs = std::filesystem;

namespace {
fs::path StartupTempDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("florimo_startup_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int RunWith(std::vector<std::string> args) {
    auto parsed = ParseOptions(args);
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    return RunGame(parsed.options);
}
}  // namespace

// A run of the whole start-up path that ends while the loader's workers still make the sounds (an empty
// sound cache, a few frames) ends cleanly, also at the program's end: the workers are stopped before the
// clip cache they write into goes. In a fresh process of its own, ended as a program ends.
TEST(StartupPathTest, ARunEndedWhileTheSoundsAreMadeExitsCleanly) {
    const fs::path dir = StartupTempDir("sounds_at_exit");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* frames : {"6", "12", "30"}) {
        SCOPED_TRACE(frames);
        fs::remove_all(dir / "cache");
        EXPECT_EXIT(
            {
                setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
                engine::Log::SetEcho(false);
                const int code = RunWith({"--startup", "--seed", "3", "--frames", frames});
                std::fprintf(stderr, "exit code %d\n", code);
                std::exit(code);
            },
            ::testing::ExitedWithCode(0), "exit code 0");
    }
    fs::remove_all(dir);
}
