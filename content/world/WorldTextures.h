#pragma once
// The terrain textures, made by code: grass, sand, snow and the layered soil of the border walls.
// Registered lazily under "Textures/Nature/<name>_<size>" for sizes 1024 and 2048, so only the
// resolution the device asks for is ever made.
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"

namespace florimo::content {

enum class TerrainTexture { Grass, Sand, Snow, Border };

// A seamless size x size texture of that kind; the same arguments give the same pixels.
[[nodiscard]] std::shared_ptr<engine::Texture2D> MakeTerrainTexture(TerrainTexture kind, int size);

// Registers the factories ("Textures/Nature/grassTexture01_1024", ...). Safe to call again.
void RegisterWorldTextures();

}  // namespace florimo::content
