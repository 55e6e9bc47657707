#pragma once
// A JSON snapshot of the living world (--dump-state): the map, every animal and tree, counts of ground
// cover and food by kind, the populations and the time of day. Its schema is in the README.
#include <string>

#include <nlohmann/json.hpp>

namespace florimo::app {

// The snapshot of the world now; fields whose subsystem is absent are left out.
[[nodiscard]] nlohmann::json WorldState();

// Writes `state` to `path` through a temporary file and a rename, so a run stopped at any moment
// leaves either the old file or the whole new one. False (with `error` set) when it cannot.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error);

}  // namespace florimo::app
