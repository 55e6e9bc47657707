#pragma once
// The service shell's assets and the two scenes before the main one.
#include <string>

namespace engine {
class Scene;
}

namespace florimo::content {

// Registers "ProductInfo" (product_info.json), "localization" (localization.json), the gate's font
// "Fonts/GateFont" and its three backgrounds "parental_lock", "parental_lock-hd", "parental_lock-hd2".
void RegisterServiceContent();
// Where the gate's font comes from (a Debian font package).
[[nodiscard]] std::string GateFontPath();

// The main scene's link to the shell: the overlay's tiles follow the home screen (1.4 s after it
// opens) and go when play starts.
void AddShellLink(engine::Scene& scene);

// The intro scene: a dark screen while the host plays the movie; then "Loader".
void BuildIntroScene(engine::Scene& scene);
// The loader scene: the hare looking around on a meadow, under a white fade.
void BuildLoaderScene(engine::Scene& scene);

}  // namespace florimo::content
