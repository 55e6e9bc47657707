#pragma once
// Where the game's JSON assets are read from.
#include <string>

namespace florimo::content {

// The folder set by SetContentDir, else $FLORIMO_CONTENT, else the source tree's content/ folder.
[[nodiscard]] std::string ContentDir();
void SetContentDir(std::string dir);
// Full path of a file under the content folder ("data/world.json").
[[nodiscard]] std::string ContentPath(const std::string& relative);

}  // namespace florimo::content
