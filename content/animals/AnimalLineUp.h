#pragma once
// "Animals": the seven species side by side in the light of the zoom view, each playing its walk (or
// the clip chosen with SetLineUpClip), and behind them a kid, a teenager and an adult deer.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "src/ecosystem/EcosystemAnimal.h"

namespace florimo::content {

inline constexpr const char* kAnimalsScene = "Animals";
// "AnimalsOverView": three of each species as low-detail models at their overview scale among a few
// trees, seen from the height of the overview camera.
inline constexpr const char* kAnimalsOverViewScene = "AnimalsOverView";

// The clip every animal plays ("" = each species' walk). A species without that clip plays its idle.
void SetLineUpClip(const std::string& clipName);

void BuildAnimalLineUp(engine::Scene& scene);
void BuildAnimalOverView(engine::Scene& scene);
void RegisterAnimalLineUp(engine::SceneManager& scenes);

// Where each species of the back row stands, and the point of its body the tests look at.
struct LineUpPlace {
    AnimalCategory category;
    engine::Vector3 position;
    engine::Vector3 bodyCentre;
};
[[nodiscard]] std::vector<LineUpPlace> LineUpPlaces();

}  // namespace florimo::content
