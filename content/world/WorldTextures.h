#pragma once
// The terrain textures, made by code: grass, sand, snow and the layered soil of the border walls.
// Registered lazily under "Textures/Nature/<name>_<size>" for sizes 1024 and 2048, so only the
// resolution the device asks for is ever made. While a Runtime runs, a load returns at once with a
// one-pixel texture of the average colour and the pixels are made on a worker thread; a
// TerrainTextureStreamer in the scene installs them when they are ready, one a frame (start-up does
// not wait for them).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Texture2D.h"

namespace florimo::content {

enum class TerrainTexture { Grass, Sand, Snow, Border };

// A seamless size x size texture of that kind (size x BorderRows(size) for the border); the same
// arguments give the same pixels.
[[nodiscard]] std::shared_ptr<engine::Texture2D> MakeTerrainTexture(TerrainTexture kind, int size);

// The border texture holds only the lower half of its soil pattern. The walls' texture v runs from 0 at
// their foot to (MaxY - EdgeMinY) x 2 / Size = 0.44 on the highest ground, so the upper half is never
// seen; the wall material scales v by kBorderVScale to sample the half at the pattern's own size.
[[nodiscard]] constexpr int BorderRows(int size) { return size / 2 > 0 ? size / 2 : 1; }
inline constexpr float kBorderVScale = 2.0f;

// Registers the factories ("Textures/Nature/grassTexture01_1024", ...). Safe to call again.
void RegisterWorldTextures();

// Ground textures (grass, sand, snow) streamed from now on are installed from their first mip level no
// larger than `side`: the levels above hold more detail than the screen can show, so they would only
// take memory. The levels kept are those of the full-size image. 0 (the default) keeps every level.
void SetGroundTextureSideLimit(int side);

// Waits for the textures still being made and installs them now (tests, screenshots of frame one).
void FinishTerrainTextures();

// Installs one finished texture per frame (in LateUpdate, before drawing). The world scene has one.
class TerrainTextureStreamer final : public engine::Component {
public:
    void LateUpdate() override;
};

}  // namespace florimo::content
