#pragma once
// "MotionDemo": the engine's motion pieces in one small scene. A jointed, skinned figure walks a circle
// (a looping walk clip with footstep events that kick up dust, a wave of the right arm mixed in on a
// higher layer for that arm only, and its head turned towards the camera in LateUpdate); a fountain of
// sparks bursts every second and a half; a glowing orb flies loops with a trail behind it.
#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Scene.h"

namespace florimo::content {

inline constexpr const char* kMotionDemoScene = "MotionDemo";

void BuildMotionDemo(engine::Scene& scene);
// Registers the scene under kMotionDemoScene.
void RegisterMotionDemo(engine::SceneManager& scenes);

// The figure's clips (bone paths from the figure's root: "Hips/LegL/ShinL", "Hips/Spine/Chest/ArmR").
[[nodiscard]] std::shared_ptr<engine::AnimationClip> MakeWalkClip();
[[nodiscard]] std::shared_ptr<engine::AnimationClip> MakeWaveClip();

}  // namespace florimo::content
