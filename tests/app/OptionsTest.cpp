// The command line: options refused before a run starts, files checked before the first frame, and
// a wrong scene refused before any window opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "engine/core/Log.h"

using namespace florimo::app;
namespace fs = std::filesystem;

namespace {

// True when at least one error contains the text; an empty list gives false.
bool Mentions(const std::vector<std::string>& errors, const std::string& part) {
    for (const auto& e : errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}

class OptionFiles : public ::testing::Test {
protected:
    // Clears what an interrupted run may have left, then lays out one folder and one small script.
    // Creating "scripts" creates its parent too, so the script can be written right after.
    void SetUp() override {
        dir = fs::temp_directory_path() / "florimo_options_test";
        fs::remove_all(dir);
        fs::create_directories(dir / "scripts");
        std::ofstream(dir / "demo.txt") << "0.5 key 1\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    [[nodiscard]] std::string At(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

}  // namespace

// Each case has at least two arguments, because args[1] labels the failures. The upper-case
// SHOT.PNG must pass, so the ending is matched without regard to case.
TEST(OptionsTest, ScreenshotsArePngFilesOfADrawnFrame) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // a part of the one error, or null for none
    };
    const Case cases[] = {
        {{"--screenshot", "shot.png", "--frames", "10"}, nullptr},
        {{"--screenshot", "SHOT.PNG"}, nullptr},
        {{"--screenshot", "shot.jpg", "--frames", "10"}, "does not end in .png"},
        {{"--screenshot", "shot"}, "does not end in .png"},
        {{"--screenshot", "shot.png", "--frames", "0"}, "--frames 0 draws none"},
        {{"--screenshot", "shot.png", "--frames", "10", "--headless"}, "--headless draws nothing"},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseOptions(c.args);
        if (!c.error) {
            // The streamed text is evaluated only when the expectation fails, and then the list
            // has an entry, so front() is valid here.
            EXPECT_TRUE(r.errors.empty()) << c.args[1] << ": " << r.errors.front();
        } else {
            // Exactly one error: a single bad option must not set off further complaints. It also
            // ends the test before front() could meet an empty list.
            ASSERT_EQ(r.errors.size(), 1u) << c.args[1];
            EXPECT_TRUE(Mentions(r.errors, c.error)) << r.errors.front();
        }
    }
}

TEST(OptionsTest, APromotionServerIsAWebAddress) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", true}, {"https://tiles.test/base", true}, {"127.0.0.1:8080", false},
        {"file:///etc/passwd", false},   {"ftp://x.test", false},           {"http://a b.test", false},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseOptions({"--promo-server", c.url});
        EXPECT_EQ(r.errors.empty(), c.ok) << c.url;
        // A refused address must not reach the options: promoServer stays empty. The comparison is
        // by content, since one side is a std::string.
        EXPECT_EQ(r.options.promoServer, c.ok ? c.url : "") << c.url;
    }
    EXPECT_TRUE(Mentions(ParseOptions({"--promo-server"}).errors, "needs a server address"));
}

// Runs that cannot end, or whose clock would stop advancing, are refused before they start.
TEST(OptionsTest, RunsLongerThanASimulatedDayAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The limit itself is allowed: 1440 minutes are 24 x 60, one day. "nan" has its own case
    // because every ordered comparison with it is false, so a check that only asks whether the
    // value is too large would let it through.
    const Case cases[] = {
        {{"--soak", "60"}, nullptr},
        {{"--soak", "1440"}, nullptr},
        {{"--soak", "1441"}, "not a number of minutes"},
        {{"--soak", "inf"}, "not a number of minutes"},
        {{"--soak", "nan"}, "not a number of minutes"},
        {{"--soak", "0"}, "not a number of minutes"},
        {{"--autoplay", "1", "--frames", "5180000"}, nullptr},  // just under a day at 1/60 s
        {{"--autoplay", "1", "--frames", "5190000"}, "more than a simulated day"},
        {{"--autoplay", "1", "--fixed-step", "1", "--frames", "2000000000"}, "more than a simulated day"},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseOptions(c.args);
        // All errors are joined because the count check below can also fail with none at all,
        // where front() would be invalid.
        std::string all;
        for (const auto& e : r.errors) all += e + "; ";
        if (!c.error) {
            EXPECT_TRUE(r.errors.empty()) << c.args[1] << ": " << all;
        } else {
            ASSERT_EQ(r.errors.size(), 1u) << c.args[1] << ": " << all;
            EXPECT_TRUE(Mentions(r.errors, c.error)) << all;
        }
    }
}

// The options are filled in directly, without ParseOptions, so only CheckFiles judges them. That
// is why a screenshot path without .png can be used here to reach the folder error.
TEST_F(OptionFiles, FilesTheRunReadsAndWritesAreCheckedBeforeItStarts) {
    struct Case {
        Options options;
        const char* error;
    };
    Options script, folderScript, missingScript, shot, shotInFolder, shotNowhere, mixNowhere, dumpOnScript, mixOnScript,
        dumpOnShot, content, missingContent, fileContent;
    script.script = At("demo.txt");
    folderScript.script = At("scripts");
    missingScript.script = At("none.txt");
    shot.screenshot = At("shot.png");
    shotInFolder.screenshot = At("scripts");
    shotNowhere.screenshot = At("no/such/folder/shot.png");
    mixNowhere.audioOut = At("no/such/folder/mix.wav");
    dumpOnScript.script = At("demo.txt");
    // Resolves through scripts/.. to the same demo.txt while the text differs, so comparing the
    // strings alone would miss the clash.
    dumpOnScript.dumpState = (dir / "scripts" / ".." / "demo.txt").string();  // the same file by another path
    mixOnScript.script = At("demo.txt");
    mixOnScript.audioOut = At("demo.txt");
    // Neither output exists yet, so the clash must be found from the paths, without a file to look
    // at.
    dumpOnShot.screenshot = At("out.png");
    dumpOnShot.dumpState = At("out.png");
    // An empty folder is accepted: this check asks for a folder, not for particular files in it.
    content.contentDir = At("scripts");
    missingContent.contentDir = At("no-content");
    fileContent.contentDir = At("demo.txt");
    const Case cases[] = {
        {script, nullptr},
        {folderScript, "is a folder, not a script file"},
        {missingScript, "there is no file"},
        {shot, nullptr},
        {shotInFolder, "is a folder"},
        {shotNowhere, "there is no folder"},
        {mixNowhere, "--audio-out: there is no folder"},
        {dumpOnScript, "--dump-state: "},
        {mixOnScript, "is also the file of --script"},
        {dumpOnShot, "is also the file of --screenshot"},
        {content, nullptr},
        {missingContent, "--content: there is no folder"},
        {fileContent, "is a file, not the content folder"},
    };
    for (const Case& c : cases) {
        const auto errors = CheckFiles(c.options);
        if (!c.error) {
            EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.error;
            EXPECT_TRUE(Mentions(errors, c.error)) << errors.front();
        }
    }
    // The accepted screenshot case named this path, so a check that tests writing by creating the
    // file must also remove it.
    EXPECT_FALSE(fs::exists(At("shot.png"))) << "checking leaves no file behind";
}

TEST(GameTest, AnUnknownSceneIsRefusedBeforeAnyWindowOpens) {
    std::vector<std::string> messages;
    engine::Log::SetEcho(false);
    // The callback holds a reference to messages, so it is unsubscribed before that vector goes
    // out of scope.
    const int sub = engine::Log::Subscribe([&](const engine::LogEntry& e) { messages.push_back(e.text); });
    Options o;
    o.scene = "Bogus";
    o.frames = 1;
    EXPECT_EQ(RunGame(o), 2);
    engine::Log::Unsubscribe(sub);
    engine::Log::SetEcho(true);
    // rfind with position 0 tests only the start of the text, so a message that merely mentions a
    // window further on does not count.
    for (const auto& m : messages) EXPECT_NE(m.rfind("window:", 0), 0u) << m;
}

TEST(LogEchoTest, AMessageWithANulByteIsWrittenWhole) {
    engine::Log::SetEcho(true);
    ::testing::internal::CaptureStderr();
    // The length is given, 6 + 1 + 5 = 12, because building the string from the literal alone
    // would stop at the NUL and leave just "before". The search below needs it for the same
    // reason.
    engine::Log::Message(std::string("before\0after", 12));
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find(std::string("before\0after", 12)), std::string::npos);
}
