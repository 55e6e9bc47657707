/*
 * Formats log entries, echoes them to stderr and hands them to subscribers. The level functions
 * build a LogEntry and pass it to Write, which echoes first and then calls subscribers in the
 * order they subscribed. Slots, echo settings and depth are shared by the whole process.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace engine {
namespace {
struct Slot {
    int id;
    std::shared_ptr<Log::Subscriber> fn;
};
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots;
    return slots;
}
int nextId = 1;
bool echo = true;
LogType echoLevel = LogType::Message;
int depth = 0;  // a subscriber that logs must not recurse forever

const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Message: return "";
        case LogType::Warning: return "warning: ";
        case LogType::Error: return "error: ";
        case LogType::Exception: return "exception: ";
    }
    return "";
}
}  // namespace

void Log::Write(LogEntry entry) {
    // The enum order serves as severity: with echoLevel Warning (1), a Message (0) is not echoed
    // and an Error (2) is. Subscribers get the entry either way.
    if (echo && static_cast<int>(entry.type) >= static_cast<int>(echoLevel)) {
        // Whole texts, NUL bytes included (printf would stop at the first).
        std::string line = Prefix(entry.type) + entry.text;
        if (!entry.exceptionText.empty()) line += " | " + entry.exceptionText;
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // Entries are delivered at depth 0, 1 and 2; a fourth nested Write is echoed at most.
    if (depth > 2) return;
    ++depth;
    // The copied pointers keep the functions alive and the loop valid while subscribers come and
    // go; one removed meanwhile is still called this round.
    std::vector<std::shared_ptr<Subscriber>> snapshot;
    for (auto& s : Slots()) snapshot.push_back(s.fn);
    for (auto& fn : snapshot) (*fn)(entry);
    --depth;
}

void Log::Message(std::string_view text) { Write({LogType::Message, std::string(text), {}, {}}); }
void Log::Warning(std::string_view text) { Write({LogType::Warning, std::string(text), {}, {}}); }
void Log::Error(std::string_view text) { Write({LogType::Error, std::string(text), {}, {}}); }
void Log::Exception(std::string_view text, std::string_view exceptionText) {
    Write({LogType::Exception, std::string(text), {}, std::string(exceptionText)});
}

int Log::Subscribe(Subscriber subscriber) {
    int id = nextId++;
    Slots().push_back({id, std::make_shared<Subscriber>(std::move(subscriber))});
    return id;
}
void Log::Unsubscribe(int id) {
    auto& s = Slots();
    std::erase_if(s, [id](const Slot& slot) { return slot.id == id; });
}
void Log::SetEchoLevel(LogType minimum) { echoLevel = minimum; }
void Log::SetEcho(bool enabled) { echo = enabled; }

}  // namespace engine
