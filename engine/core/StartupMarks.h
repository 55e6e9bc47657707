#pragma once
// Milestones of the start-up (window open, GL ready, first scene built, first frames), in milliseconds
// since the program's static initialisation, for the log line that says where the start-up went and
// for the start-up measuring script, which adds the time from its own exec to that moment.
#include <string>
#include <string_view>

namespace engine::StartupMarks {

// Milliseconds since static initialisation.
[[nodiscard]] double Now();
// Wall-clock time of static initialisation, in milliseconds since the epoch (for a caller outside the
// process to line its own clock up with the marks).
[[nodiscard]] double EpochAtStart();
// Records a milestone at the current time; the first of a name counts, later ones are ignored.
void Mark(std::string_view what);
// "window 41.2, gl 120.5, ..." in the order they happened.
[[nodiscard]] std::string Line();

}  // namespace engine::StartupMarks
