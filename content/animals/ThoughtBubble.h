#pragma once
// The thought bubble: a white cloud with two trailing puffs, and the six pictures shown in it (the
// surprise and the five foods). Each picture is a round white bubble with a soft blue rim and a
// transparent outside, so it also reads on its own on a plain quad.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace florimo::content {

// "Surprise", "Acorn", "Mushroom", "BlueBerry", "RedBerry", "Fish".
inline constexpr const char* ThoughtPictures[] = {"Surprise", "Acorn", "Mushroom", "BlueBerry", "RedBerry", "Fish"};

// A flat cloud in the x/y plane, about 1 unit across, centred on the origin, its picture side facing -z
// (towards a camera looking along +z) with the trailing puffs below left. Every texture coordinate lies
// inside a picture's white bubble, so the cloud shows the picture in its middle and white around it.
[[nodiscard]] std::shared_ptr<engine::Mesh> MakeThoughtModel();
// One picture (null for an unknown name), 96 x 96 pixels with alpha.
[[nodiscard]] std::shared_ptr<engine::Texture2D> MakeThoughtPicture(const std::string& name);

// Registers "Animals/Thought/Model" (engine::Mesh) and "Animals/Thought/<Picture>" (engine::Texture).
void RegisterThoughtBubble();

}  // namespace florimo::content
