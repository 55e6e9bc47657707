#pragma once
// Forwards the game's errors and exceptions to the crash reporter, each with the current scene and
// the time spent in the app. Warnings and plain messages stay in the log.
#include <cstdint>
#include <functional>
#include <string>

namespace florimo {

class LogHandler {
public:
    // Receives one text per call: the message, then its stack trace, then the additional data.
    using Reporter = std::function<void(const std::string&)>;

    // Subscribes to the engine's log; later calls do nothing.
    static void Init();
    // Unsubscribes (tests, shutdown); Init may subscribe again.
    static void Shutdown();
    [[nodiscard]] static bool IsInited() { return isInited; }

    // Where reports go. By default a local file, crash.log beside the preferences file.
    static void SetReporter(Reporter reporter);
    [[nodiscard]] static std::string DefaultReportPath();

    // The default reporter's file stays below this size: once an append would pass it, the file
    // becomes <path>.old (replacing the one before) and a new one starts.
    static constexpr std::uintmax_t ReportFileLimit = 256 * 1024;
    // Appends a line of text to the file at path, keeping it bounded as above.
    static void AppendToReportFile(const std::string& path, const std::string& text,
                                   std::uintmax_t limit = ReportFileLimit);

    // "Current scene: <name>\nTime spent in app: <seconds>\n\n"; an empty text when asked again
    // while being built.
    [[nodiscard]] static std::string BuildAdditionalAppDataString();

private:
    static inline bool isInited = false;
    static inline bool isBuildingAdditionalAppDataString = false;
};

}  // namespace florimo
