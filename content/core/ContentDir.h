#pragma once
// Where the game's JSON assets are read from.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace florimo::content {

// The folder set by SetContentDir, else $FLORIMO_CONTENT, else the source tree's content/ folder.
[[nodiscard]] std::string ContentDir();
void SetContentDir(std::string dir);
// Full path of a file under the content folder ("data/world.json").
[[nodiscard]] std::string ContentPath(const std::string& relative);
// The JSON object in a content file. When the file is missing, malformed or not an object, logs an
// error ending with `fallback` (what stands in for it) and returns an empty object.
[[nodiscard]] nlohmann::json ReadContentObject(const std::string& relative, const std::string& fallback);

}  // namespace florimo::content
