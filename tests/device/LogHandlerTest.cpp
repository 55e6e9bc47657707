// What the log handler forwards to the crash reporter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "src/device/LogHandler.h"

using namespace florimo;

namespace {
// Checks which log entries reach the crash reporter and in what form. The fixture installs a
// reporter that collects texts in a vector, and Init then connects the handler to the engine log.
// Both outlive a test, so TearDown disconnects the handler and clears the reporter, whose lambda
// holds the fixture's address. The report file's size limit is tested on its own, without the
// fixture.
class LogHandlerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        LogHandler::SetReporter([this](const std::string& t) { sent.push_back(t); });
        LogHandler::Init();
    }
    void TearDown() override {
        LogHandler::Shutdown();
        LogHandler::SetReporter(nullptr);
        engine::Log::SetEcho(true);
    }
    std::vector<std::string> sent;
};
}  // namespace

TEST_F(LogHandlerFixture, ForwardsErrorsAndExceptionsAsThreeTexts) {
    // Supplies the active scene whose name is expected in the third text.
    engine::Runtime runtime;
    engine::Log::Message("hello");
    engine::Log::Warning("careful");
    EXPECT_TRUE(sent.empty()) << "messages and warnings stay in the log";

    engine::Log::Exception("Segment update failed", "out of range");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].find("Segment update failed"), std::string::npos);
    EXPECT_NE(sent[0].find("out of range"), std::string::npos);
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // test. The time that follows varies and is not compared.
    EXPECT_EQ(sent[2].rfind("Current scene: " + runtime.ActiveScene().Name() + "\nTime spent in app: ", 0), 0u);
    EXPECT_EQ(sent[2].substr(sent[2].size() - 2), "\n\n");

    engine::Log::Error("broken");
    // Three more texts for the one error.
    EXPECT_EQ(sent.size(), 6u);
}

TEST_F(LogHandlerFixture, InitTwiceSubscribesOnce) {
    LogHandler::Init();
    engine::Log::Error("once");
    // SetUp has already called Init, so a second subscription would give 6 texts.
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(LogHandlerFixture, ErrorsLoggedByTheReporterDoNotLoop) {
    // A reporter that itself fails and logs must not recurse without end.
    int calls = 0;
    LogHandler::SetReporter([&](const std::string&) {
        // The limit of 50 ends a runaway recursion, so that the check below fails instead of the
        // stack overflowing.
        if (++calls < 50) engine::Log::Error("reporter failed");
    });
    engine::Log::Error("first");
    EXPECT_LT(calls, 50);
}

TEST(LogHandlerFile, TheReportFileStaysBoundedAndKeepsThePreviousOneAside) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "florimo_loghandler_test";
    // The folder is gone after this, so the first append has to create it.
    fs::remove_all(dir);
    const std::string path = (dir / "crash.log").string();
    const std::string line(99, 'x');  // 100 bytes with its line end
    for (int i = 0; i < 25; ++i) LogHandler::AppendToReportFile(path, line, 1000);
    // 25 lines of 100 bytes with a limit of 1000: the file fills to 1000, goes aside, and so on.
    EXPECT_EQ(fs::file_size(path), 500u);
    EXPECT_EQ(fs::file_size(path + ".old"), 1000u);
    fs::remove_all(dir);
}
