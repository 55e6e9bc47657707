#pragma once
// Files the program made for the player (photographs). On a desktop they are already in the player's
// folders; a browser page has no such folder, so there the player is offered the file as a download.
#include <string>

namespace engine::Downloads {

// Offers the finished file at `path` to the player; does nothing where the file is already theirs.
void Offer(const std::string& path);

}  // namespace engine::Downloads
