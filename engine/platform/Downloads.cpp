#include "engine/platform/Downloads.h"

namespace engine::Downloads {

void Offer(const std::string&) {}  // the desktop's album folder is the player's own

}  // namespace engine::Downloads
