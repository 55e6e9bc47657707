#pragma once
// The engine's log: three levels plus errors that carry an exception text.
// Subscribers are called synchronously on the thread that logs; by default lines also go to stderr.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Message, Warning, Error, Exception };

struct LogEntry {
    LogType type = LogType::Message;
    std::string text;
    std::string stackText;      // where it was logged from, when known
    std::string exceptionText;  // only for LogType::Exception
};

class Log {
public:
    using Subscriber = std::function<void(const LogEntry&)>;

    static void Message(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text, std::string_view exceptionText);
    static void Write(LogEntry entry);

    // Returns an id for Unsubscribe. A subscriber may unsubscribe itself while being called.
    static int Subscribe(Subscriber subscriber);
    static void Unsubscribe(int id);

    // Echo to stderr at or above this level (Message echoes everything). Tests lower the noise.
    static void SetEchoLevel(LogType minimum);
    static void SetEcho(bool enabled);
};

}  // namespace engine
