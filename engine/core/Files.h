#pragma once
// Whole-file writes that never leave half a file at the target.
#include <string>
#include <string_view>

namespace engine::Files {

// Writes `bytes` to a temporary file beside `path` and renames it over `path`: a run stopped at any
// moment, or a reader meanwhile, sees either the old file or the whole new one. False, with `error`
// saying why, when it cannot (the temporary file is then removed).
[[nodiscard]] bool WriteAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine::Files
