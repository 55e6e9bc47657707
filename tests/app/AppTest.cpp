// The executable's own parts: the autoplayer's script, the world snapshot and its file, and the faults a
// run survives or refuses before its first frame.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/Options.h"
#include "app/StateDump.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInputSource.h"

using namespace florimo::app;
namespace fs = std::filesystem;

namespace {

// A fresh folder for one test's files.
fs::path TempDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("florimo_app_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int RunWith(std::vector<std::string> args) {
    auto parsed = ParseOptions(args);
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    return RunGame(parsed.options);
}

}  // namespace

TEST(AutoplayTest, SameSeedSameScriptAndEveryKindOfPlayWithinTenMinutes) {
    const std::string a = AutoplayScript(7, 600, 1280, 800, false);
    EXPECT_EQ(a, AutoplayScript(7, 600, 1280, 800, false));
    EXPECT_NE(a, AutoplayScript(8, 600, 1280, 800, false));

    // It plays through the scripted input without a single line that cannot be read.
    int errors = 0;
    const int token = engine::Log::Subscribe([&](const engine::LogEntry& e) { errors += e.type == engine::LogType::Error; });
    engine::Log::SetEcho(false);
    EXPECT_NE(engine::ScriptedInputSource::FromString(a), nullptr);
    engine::Log::Unsubscribe(token);
    engine::Log::SetEcho(true);
    EXPECT_EQ(errors, 0);

    // It starts by flying down, and in ten minutes does everything a child would, through the screen alone.
    const size_t firstAction = a.find("\n+") + 1;
    EXPECT_EQ(a.substr(firstAction, a.find('\n', firstAction) - firstAction).find("tapon 1 PlayButton"), 7u) << "its first action";
    for (const char* action : {"RaiseToolButton", "DigToolButton", "TreeToolButton", "PineButton", "BirchButton",
                               "SpruceButton", "AspenButton", "OakButton", "RemoveTreeToolButton", "dragfrom 1 ZoomToolButton",
                               "tapon 1 BackButton", "tapon 1 HomeButton", "dragfrom 1 Globe", "drag 1", "tap 1", "down 1",
                               "tapon 1 CameraButton", "tapon 1 MiddleIndicator", "tapon 1 PhotoBackground"})
        EXPECT_NE(a.find(action), std::string::npos) << action;
    // Food dragged out of the zoom view's boxes.
    int fed = 0;
    for (const char* box : {"BlueBerry", "RedBerry", "Acorn", "Mushroom", "Fish"})
        fed += a.find(std::string("dragfrom 1 ") + box + "ToolButton") != std::string::npos;
    EXPECT_GE(fed, 1);
    for (const char* key : {"key ", "keydown", "keyup"}) EXPECT_EQ(a.find(key), std::string::npos) << key;

    // Long enough: the times add up to at least what was asked for.
    double total = 0;
    std::istringstream lines(a);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '+') total += std::stod(line.substr(1));
    EXPECT_GE(total, 600);
    EXPECT_LT(total, 660);
}

TEST(StateFileTest, WritesWholeFilesOrNothing) {
    const fs::path dir = TempDir("files");
    std::string error;
    const fs::path file = dir / "state.json";
    ASSERT_TRUE(engine::Files::WriteAtomically(file.string(), "first", error)) << error;
    ASSERT_TRUE(engine::Files::WriteAtomically(file.string(), "second", error)) << error;
    EXPECT_EQ(Read(file), "second");
    // Into a folder that is not there: refused, and nothing left behind.
    EXPECT_FALSE(engine::Files::WriteAtomically((dir / "missing" / "x.json").string(), "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1)
        << "only the file itself, no temporary file beside it";
    fs::remove_all(dir);
}

// Writers that race for one path each write a whole file of their own: the path ends up holding one of
// them whole (a shared temporary name let one writer rename another's half-written file), and that
// writer reported success.
TEST(StateFileTest, WritersAtOnceNeverMixTheirBytes) {
    const fs::path dir = TempDir("race");
    const fs::path file = dir / "state.json";
    for (int round = 0; round < 20; ++round) {
        const int writers = 4;
        std::vector<pid_t> children;
        for (int w = 0; w < writers; ++w) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                std::string error;
                const std::string body = "{\"writer\": " + std::to_string(w) + ", \"pad\": \"" + std::string(200000, 'a' + w) + "\"}";
                const bool ok = engine::Files::WriteAtomically(file.string(), body, error);
                ::_exit(ok ? 10 + w : 1);
            }
            children.push_back(pid);
        }
        std::set<int> reportedOk;
        for (const pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) >= 10) reportedOk.insert(WEXITSTATUS(status) - 10);
        }
        const auto parsed = nlohmann::json::parse(Read(file), nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << "round " << round << ": the file is not whole JSON";
        const int winner = parsed["writer"];
        EXPECT_EQ(parsed["pad"], std::string(200000, static_cast<char>('a' + winner)));
        EXPECT_TRUE(reportedOk.count(winner)) << "round " << round << ": the winner reported a failure";
        EXPECT_EQ(reportedOk.size(), static_cast<size_t>(writers)) << "round " << round;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1) << "no temporary file left";
    fs::remove_all(dir);
}

// A link is written through and stays a link; a pipe at the path gets the bytes as a stream.
TEST(StateFileTest, LinksAreWrittenThroughAndPipesGetTheBytes) {
    const fs::path dir = TempDir("links");
    std::string error;
    const fs::path real = dir / "real.json";
    const fs::path link = dir / "link.json";
    { std::ofstream(real) << "old"; }
    fs::create_symlink(real, link);
    ASSERT_TRUE(engine::Files::WriteAtomically(link.string(), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), "new");

    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    const pid_t reader = ::fork();
    if (reader == 0) {
        std::ifstream in(fifo);
        const std::string got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ::_exit(got == "through the pipe" ? 0 : 1);
    }
    EXPECT_TRUE(engine::Files::WriteAtomically(fifo.string(), "through the pipe", error)) << error;
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader did not get the bytes";
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo) << "the pipe stays a pipe";
    EXPECT_FALSE(engine::Files::WriteAtomically(dir.string(), "x", error)) << "a folder is refused";
    fs::remove_all(dir);
}

// A snapshot path that cannot be written is refused with the other files before the run; one that
// can holds the world.
TEST(RunFaultsTest, BadSnapshotPathsAreRefusedUpFrontAndTheSnapshotHoldsTheWorld) {
    const fs::path dir = TempDir("run");
    for (const fs::path& bad : {dir, dir / "no" / "s.json"}) {
        Options o;
        o.dumpState = bad.string();
        const auto errors = CheckFiles(o);
        ASSERT_EQ(errors.size(), 1u) << bad;
        EXPECT_EQ(errors[0].rfind("--dump-state: ", 0), 0u) << errors[0];
    }
    engine::Log::SetEcho(false);

    const fs::path state = dir / "state.json";
    EXPECT_EQ(RunWith({"--headless", "--seed", "4", "--frames", "30", "--dump-state", state.string()}), 0);
    engine::Log::SetEcho(true);
    const auto j = nlohmann::json::parse(Read(state));
    EXPECT_FLOAT_EQ(j["map"]["size"].get<float>(), 100);
    EXPECT_TRUE(j["trees"].is_array());
    EXPECT_GT(j["trees"].size(), 0u);
    const std::set<std::string> kinds{"Pine", "Birch", "Spruce", "Alder", "Oak"};
    for (const auto& t : j["trees"]) {
        EXPECT_TRUE(kinds.count(t["kind"].get<std::string>())) << t.dump();
        EXPECT_GE(t["position"][0].get<float>(), 0);
        EXPECT_LE(t["position"][0].get<float>(), 100);
        // The initial forests stand grown: their size, not the seconds a finger has held them.
        EXPECT_GT(t["growth"].get<float>(), 0.1f) << t.dump();
        EXPECT_LE(t["growth"].get<float>(), 1.0f) << t.dump();
    }
    EXPECT_TRUE(j["animals"].is_array());
    EXPECT_TRUE(j.contains("timeOfDay"));
    fs::remove_all(dir);
}

// A content folder with a file missing and one corrupt: logged, defaults used, the game runs. In a
// fresh process of its own: content an earlier run in this one read stays loaded.
TEST(RunFaultsTest, MissingAndCorruptContentFilesAreLoggedAndTheGameRuns) {
    const fs::path dir = TempDir("content");
    fs::copy(FLORIMO_CONTENT_DIR, dir, fs::copy_options::recursive);
    fs::remove(dir / "light" / "light.json");
    std::ofstream(dir / "world" / "world.json") << "{ \"NatureController\": { \"Size\": ";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int errors = 0;
            engine::Log::Subscribe([&](const engine::LogEntry& e) { errors += e.type == engine::LogType::Error; });
            engine::Log::SetEcho(false);
            const int code = RunWith({"--headless", "--seed", "3", "--frames", "20", "--content", dir.string()});
            std::fprintf(stderr, "exit code %d, %d errors logged\n", code, errors);
            std::_Exit(code == 0 && errors >= 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "errors logged");
    fs::remove_all(dir);
}

// The views demo as the README runs it, headless: the flight down, the dive to the animals on the hill,
// the tap that follows the bear, and the way back up. A tap that misses the bear (the animals walk
// elsewhere after a change) or a view that does not come back shows in the snapshot of that stage.
TEST(ViewsDemoTest, FliesDownDivesFollowsTheBearAndComesBackHome) {
    struct Stage {
        int frames;
        const char* view;
        const char* following;
    };
    const Stage stages[] = {{620, "Zoom", "Bear"}, {950, "Overview", ""}, {1200, "Home", ""}};
    const fs::path dir = TempDir("views");
    engine::Log::SetEcho(false);
    for (const Stage& s : stages) {
        const fs::path state = dir / ("views_" + std::to_string(s.frames) + ".json");
        ASSERT_EQ(RunWith({"--headless", "--touch", "--seed", "5", "--scene", "AnimalSlope", "--view", "home", "--script",
                           std::string(FLORIMO_CONTENT_DIR) + "/demos/views.txt", "--frames", std::to_string(s.frames),
                           "--dump-state", state.string()}),
                  0);
        const auto camera = nlohmann::json::parse(Read(state))["camera"];
        EXPECT_EQ(camera["view"], s.view) << "frame " << s.frames;
        EXPECT_EQ(camera["following"], s.following) << "frame " << s.frames;
        EXPECT_EQ(camera["switching"], false) << "frame " << s.frames;
    }
    engine::Log::SetEcho(true);
    fs::remove_all(dir);
}

// Stopped by the system in the middle of a long run: the run ends after that frame, says so by its exit
// status, and its snapshot and mix are whole files, with no temporary file left beside them.
TEST(RunFaultsTest, AStoppedRunWritesItsFilesWholeAndLeavesNothingElse) {
    const fs::path dir = TempDir("stopped");
    const fs::path state = dir / "state.json", mix = dir / "mix.wav";
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        int frames = -1;
        const int token = engine::Log::Subscribe([&](const engine::LogEntry& e) {
            if (e.text.rfind("florimo: first frame", 0) == 0) std::raise(sig);
            if (e.text.rfind("florimo: ran ", 0) == 0) frames = std::stoi(e.text.substr(13));
        });
        engine::Log::SetEcho(false);
        const int status = RunWith({"--headless", "--seed", "4", "--frames", "100000", "--dump-state", state.string(),
                                    "--audio-out", mix.string()});
        engine::Log::Unsubscribe(token);
        engine::Log::SetEcho(true);
        EXPECT_EQ(status, 128 + sig);
        EXPECT_GT(frames, 0);
        EXPECT_LT(frames, 100);

        EXPECT_TRUE(nlohmann::json::accept(Read(state))) << "the snapshot is whole JSON";
        // A WAV's two sizes agree with the file's: the RIFF chunk is the file less 8 bytes, the data the
        // file less its 44-byte header.
        const std::string wav = Read(mix);
        ASSERT_GE(wav.size(), 44u);
        auto le32 = [&](size_t at) {
            return static_cast<size_t>(static_cast<unsigned char>(wav[at])) | static_cast<size_t>(static_cast<unsigned char>(wav[at + 1])) << 8 |
                   static_cast<size_t>(static_cast<unsigned char>(wav[at + 2])) << 16 |
                   static_cast<size_t>(static_cast<unsigned char>(wav[at + 3])) << 24;
        };
        EXPECT_EQ(le32(4), wav.size() - 8);
        EXPECT_EQ(le32(40), wav.size() - 44);
        EXPECT_GT(wav.size(), 44u) << "the frames played are in the mix";
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"mix.wav", "state.json"}));
    }
    fs::remove_all(dir);
}

// The same seed plays the same game: two runs of half a minute of autoplay end in the same world, and
// another seed in another.
TEST(AutoplayTest, TheSameSeedEndsInTheSameWorld) {
    const fs::path dir = TempDir("replay");
    auto play = [&](const char* seed, const char* name) {
        const fs::path state = dir / name;
        engine::Log::SetEcho(false);
        EXPECT_EQ(RunWith({"--headless", "--autoplay", seed, "--seed", seed, "--frames", "1800", "--dump-state", state.string()}), 0);
        engine::Log::SetEcho(true);
        return Read(state);
    };
    const std::string first = play("5", "a.json"), again = play("5", "b.json"), other = play("6", "c.json");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    fs::remove_all(dir);
}

// Half a minute of autoplay brings hares: each population reports the growth credit its next animal
// needs, the content's base plus its multiplier for each living animal, and each ground animal its inner
// state beside the top-level one.
TEST(StateFileTest, PopulationsSayWhatTheNextAnimalNeedsAndGroundAnimalsWhatTheyDo) {
    const fs::path dir = TempDir("needs");
    const fs::path state = dir / "state.json";
    engine::Log::SetEcho(false);
    ASSERT_EQ(RunWith({"--headless", "--autoplay", "5", "--seed", "5", "--frames", "1800", "--dump-state", state.string()}), 0);
    engine::Log::SetEcho(true);
    const auto j = nlohmann::json::parse(Read(state));
    std::ifstream in(fs::path(FLORIMO_CONTENT_DIR) / "ecosystem" / "ecosystem.json");
    const auto content = nlohmann::json::parse(in);
    int living = 0;
    for (const auto& p : j["populations"]) {
        SCOPED_TRACE(p.dump());
        const auto* given = [&]() -> const nlohmann::json* {
            for (const auto& c : content["Populations"])
                if (c["Name"] == p["name"]) return &c;
            return nullptr;
        }();
        ASSERT_TRUE(given);
        const int size = p["size"].get<int>();
        living += size;
        EXPECT_EQ(p["creditNeeded"].get<int>(),
                  given->value("TreeDelayBase", 1) + size * given->value("TreeDelayMultiplier", 1));
    }
    EXPECT_GT(living, 0) << "some animals came";
    const std::set<std::string> inner{"NONE", "IDLE", "WALK", "RUN", "EAT"};
    for (const auto& a : j["animals"]) {
        if (a["species"] == "Bird") {
            EXPECT_FALSE(a.contains("innerState")) << a.dump();
        } else {
            ASSERT_TRUE(a.contains("innerState")) << a.dump();
            EXPECT_TRUE(inner.count(a["innerState"].get<std::string>())) << a.dump();
        }
    }
    fs::remove_all(dir);
}
