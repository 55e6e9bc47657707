#pragma once
// The day cycle of the main scene: the light sets of content/light/light.json, the generated sky
// textures, the sky dome and its shader, the moon, and the key and fill lights.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "src/light_sound/DayTime.h"
#include "src/light_sound/LightSet.h"

namespace engine {
class GameObject;
class Scene;
class Texture2D;
}  // namespace engine

namespace florimo {
class LightController;
}

namespace florimo::content {

// "day", "dusk", "night" or "dawn" (any case); none for anything else.
[[nodiscard]] std::optional<DayTime> ParseDayTime(const std::string& name);

// The light sets of the content file in cycle order (ParseLightCycle: of a document of that shape).
// A set with a bad field keeps that field's default (logged); a set without a known time of day is
// skipped (logged); a Duration that is not positive becomes 1 s (logged).
[[nodiscard]] std::vector<LightSet> LoadLightCycle();
[[nodiscard]] std::vector<LightSet> ParseLightCycle(const nlohmann::json& document);

// The names of the sky textures, in the order the sets' SkyTexture indices count them.
[[nodiscard]] const std::vector<std::string>& SkyTextureNames();
// The pixels of one sky texture (width 2 x height; u around the horizon, v from straight down to
// straight up), made from the mood of that index.
[[nodiscard]] std::shared_ptr<engine::Texture2D> MakeSkyTexture(int index, int height);

// Registers the sky textures, shaders and the moon mesh (idempotent).
void RegisterLightContent();
// Starts making the sky textures on a worker thread (they take the better part of a second), so the
// scene that loads them later finds them made; returns at once. SkyTexturesPrefetched tells when they
// are made (true when none are being made); WaitForSkyTextures waits for them.
void PrefetchSkyTextures();
[[nodiscard]] bool SkyTexturesPrefetched();
void WaitForSkyTextures();

// Adds the light controller with the content's cycle, the fill light and the moon to the scene being
// built; the "Sun" object's light becomes the key light (one is made when there is none), and every
// perspective camera at the scene's root gets the sky. `hold` starts the cycle at that mood and holds it.
LightController& BuildDayCycle(engine::Scene& scene, std::optional<DayTime> hold);

// Draws the day cycle's sky behind a camera made later (a view camera).
void AddSky(engine::GameObject& camera);

}  // namespace florimo::content
