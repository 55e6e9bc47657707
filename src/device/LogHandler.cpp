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

void AppendToFile(const std::string& text) {
    const std::string path = LogHandler::DefaultReportPath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::app);
    if (out) out << text << '\n';
}

LogHandler::Reporter& CurrentReporter() {
    static LogHandler::Reporter reporter = AppendToFile;
    return reporter;
}

void Send(const std::string& text) {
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
    isInited = false;
}

void LogHandler::SetReporter(Reporter reporter) { CurrentReporter() = std::move(reporter); }

std::string LogHandler::DefaultReportPath() {
    return (std::filesystem::path(engine::Prefs::DefaultPath()).parent_path() / "crash.log").string();
}

std::string LogHandler::BuildAdditionalAppDataString() {
    if (isBuildingAdditionalAppDataString) return "";
    isBuildingAdditionalAppDataString = true;
    std::string text;
    try {
        const std::string scene = engine::Runtime::Exists() ? engine::Runtime::Current().ActiveScene().Name() : "";
        text += "Current scene: " + scene + "\n";
        text += "Time spent in app: " + std::to_string(engine::Time::realtimeSinceStartup) + "\n";
        text += "\n";
    } catch (const std::exception& e) {
        text += std::string("Error while compiling additional data: ") + e.what();
    }
    isBuildingAdditionalAppDataString = false;
    return text;
}

}  // namespace florimo
