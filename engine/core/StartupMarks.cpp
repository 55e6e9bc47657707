/*
 * Keeps a mutex-guarded list of named times, measured on a steady clock from static
 * initialisation, which Mark appends to and Line formats as text.
 */
#include "engine/core/StartupMarks.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::StartupMarks {
namespace {
using StartupClock = std::chrono::steady_clock;
// Taken during static initialisation, as close to the program's start as it can see.
const StartupClock::time_point startupSteady = StartupClock::now();
// A steady clock has no calendar meaning, so the same moment is also read from the wall clock.
const std::chrono::system_clock::time_point startupWall = std::chrono::system_clock::now();

struct StartupList {
    std::mutex lock;
    std::vector<std::pair<std::string, double>> marks;
};
// Built on the first call, so the list exists whichever caller comes first.
StartupList& StartupMarksList() {
    static StartupList list;
    return list;
}
}  // namespace

double Now() { return std::chrono::duration<double, std::milli>(StartupClock::now() - startupSteady).count(); }

double EpochAtStart() {
    return std::chrono::duration<double, std::milli>(startupWall.time_since_epoch()).count();
}

void Mark(std::string_view what) {
    // Read before locking, so waiting for another thread does not inflate the time.
    const double at = Now();
    StartupList& list = StartupMarksList();
    std::lock_guard guard(list.lock);
    for (const auto& m : list.marks)
        if (m.first == what) return;
    list.marks.emplace_back(std::string(what), at);
}

std::string Line() {
    StartupList& list = StartupMarksList();
    std::lock_guard guard(list.lock);
    std::string line;
    for (const auto& [name, at] : list.marks) {
        char number[32];
        // One decimal: 41.23 becomes " 41.2", its leading space parting it from the name.
        std::snprintf(number, sizeof(number), " %.1f", at);
        if (!line.empty()) line += ",";
        line += name + number;
    }
    return line;
}

}  // namespace engine::StartupMarks
