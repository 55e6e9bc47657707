/*
 * Listens to the engine's log and passes errors and exceptions on to a replaceable reporter
 * function. Init subscribes OnLog, which sends three texts in a fixed order for each matching
 * entry. Unless SetReporter has put another function in place, they are appended to a local file
 * that is moved aside when it grows too large.
 */
#include "src/device/LogHandler.h"

#include <exception>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace florimo {
namespace {

int subscription = 0;

void AppendToFile(const std::string& text) { LogHandler::AppendToReportFile(LogHandler::DefaultReportPath(), text); }

LogHandler::Reporter& CurrentReporter() {
    static LogHandler::Reporter reporter = AppendToFile;
    return reporter;
}

void Send(const std::string& text) {
    // An empty std::function set through SetReporter turns reporting off; calling it unchecked
    // would throw.
    if (auto& r = CurrentReporter()) r(text);
}

void OnLog(const engine::LogEntry& entry) {
    if (entry.type != engine::LogType::Error && entry.type != engine::LogType::Exception) return;
    std::string message = entry.text;
    if (!entry.exceptionText.empty()) message += ": " + entry.exceptionText;
    Send(message);
    Send(entry.stackText);
    Send(LogHandler::BuildAdditionalAppDataString());
}

}  // namespace

void LogHandler::Init() {
    if (isInited) return;
    isInited = true;
    subscription = engine::Log::Subscribe(OnLog);
}

void LogHandler::Shutdown() {
    if (!isInited) return;
    engine::Log::Unsubscribe(subscription);
    // Clearing the flag is what lets a later Init subscribe again.
    isInited = false;
}

void LogHandler::SetReporter(Reporter reporter) { CurrentReporter() = std::move(reporter); }

void LogHandler::AppendToReportFile(const std::string& path, const std::string& text, std::uintmax_t limit) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // For a file that does not exist yet this sets ec, so the move below is skipped and the stream
    // creates the file.
    const std::uintmax_t size = fs::file_size(path, ec);
    // The 1 is for the newline. With a limit of 100 and 90 bytes in the file, a text of 9 still
    // fits, while 10 makes 101 and moves the file. An empty file is never moved, so a single text
    // longer than the limit is written whole.
    if (!ec && size > 0 && size + text.size() + 1 > limit) fs::rename(path, path + ".old", ec);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) out << text << '\n';
}

std::string LogHandler::DefaultReportPath() {
    return (std::filesystem::path(engine::Prefs::DefaultPath()).parent_path() / "crash.log").string();
}

std::string LogHandler::BuildAdditionalAppDataString() {
    // If gathering the data leads back here, for example through an error logged on the way, the
    // nested call returns at once instead of recursing without end.
    if (isBuildingAdditionalAppDataString) return "";
    isBuildingAdditionalAppDataString = true;
    std::string text;
    try {
        const std::string scene = engine::Runtime::Exists() ? engine::Runtime::Current().ActiveScene().Name() : "";
        text += "Current scene: " + scene + "\n";
        text += "Time spent in app: " + std::to_string(engine::Time::realtimeSinceStartup) + "\n";
        text += "\n";
    } catch (const std::exception& e) {
        // Lines added before the exception are kept, so a partial report still goes out with the
        // reason.
        text += std::string("Error while compiling additional data: ") + e.what();
    }
    isBuildingAdditionalAppDataString = false;
    return text;
}

}  // namespace florimo
