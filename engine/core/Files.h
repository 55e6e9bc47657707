#pragma once
// Whole-file writes that never leave half a file at the target.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine::Files {

// Writes `bytes` to a temporary file of its own beside `path` and renames it over `path`: a run stopped
// at any moment, or a reader meanwhile, sees either the old file or the whole new one, and two writers
// at once never mix their bytes. A symbolic link is written through (the file it names is replaced, the
// link stays); a device or pipe at the path (standard output) gets the bytes directly. False, with
// `error` saying why, when it cannot (the temporary file is then removed). True means this writer's
// whole file stood at the path; a later writer may replace it, as with any later write.
[[nodiscard]] bool WriteAtomically(const std::string& path, std::string_view bytes, std::string& error);

// The whole of a regular file of at most `maxBytes` into `bytes`. False, with `error` saying why, for a
// folder, a device, a missing, unreadable or larger file.
[[nodiscard]] bool ReadWhole(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error);

// FNV-1a, 64 bits: a checksum for files the game keeps for itself (caches), not for security.
[[nodiscard]] uint64_t Checksum(std::string_view bytes);

// The file a path names: a symbolic link's target, else the path itself.
[[nodiscard]] std::string Resolve(const std::string& path);

// Told after each file the program wrote to keep (WriteAtomically does so itself; other writers call
// Written()): a platform whose files live in memory copies them to lasting storage. One listener,
// set before any writer runs (an empty function removes it); Written() may be called from any
// thread, so the listener must be safe to call from any.
void SetWriteListener(std::function<void()> listener);
void Written();

}  // namespace engine::Files
