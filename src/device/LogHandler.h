#pragma once
// Forwards the game's errors and exceptions to the crash reporter, each with the current scene and
// the time spent in the app. Warnings and plain messages stay in the log.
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

    // "Current scene: <name>\nTime spent in app: <seconds>\n\n"; an empty text when asked again
    // while being built.
    [[nodiscard]] static std::string BuildAdditionalAppDataString();

private:
    static inline bool isInited = false;
    static inline bool isBuildingAdditionalAppDataString = false;
};

}  // namespace florimo
