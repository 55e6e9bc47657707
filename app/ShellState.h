#pragma once
// The start-up path and the service shell in the state snapshot: the active scene, the shell
// controller's state, whether the parental gate is up, the tiles and the preferences in force.
#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}
namespace florimo {
class DesktopHost;
}

namespace florimo::app {

[[nodiscard]] nlohmann::json ShellState(engine::Runtime& runtime, const DesktopHost* host);

}  // namespace florimo::app
