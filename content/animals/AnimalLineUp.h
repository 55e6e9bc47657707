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
// trees, seen from where the game's overview camera stands (one side-on in front, left to right as the
// camera sees it: hare, bear, fox, deer, beaver, wolf, bird; two more of each behind it). Each plays
// the clip chosen with SetLineUpClip, or its walk.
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
// The same for the front row of "AnimalsOverView" (side-on, facing the camera's left, at the
// species' overview scale; the body centre is where the scaled model's torso is).
[[nodiscard]] std::vector<LineUpPlace> OverViewPlaces();

}  // namespace florimo::content
