// The generated terrain textures: registered under their resource paths, seamless, made on demand.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/world/WorldTextures.h"
#include "engine/core/Resources.h"

using namespace florimo::content;

TEST(TerrainTextureTest, TexturesTileWithoutSeams) {
    for (TerrainTexture kind : {TerrainTexture::Grass, TerrainTexture::Sand, TerrainTexture::Snow}) {
        const auto tex = MakeTerrainTexture(kind, 256);
        ASSERT_EQ(tex->Width(), 256);
        // Neighbouring columns across the wrap differ no more than neighbours inside the texture.
        double across = 0, inside = 0;
        for (int y = 0; y < 256; ++y) {
            auto diff = [&](int x0, int x1) {
                const auto a = tex->GetPixel32(x0, y), b = tex->GetPixel32(x1, y);
                return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            };
            across += diff(255, 0);
            inside += diff(127, 128);
        }
        EXPECT_LT(across, inside * 1.5 + 256) << static_cast<int>(kind);
    }
}

TEST(TerrainTextureTest, RegisteredLazilyUnderTheResourcePaths) {
    RegisterWorldTextures();
    for (const char* path : {"Textures/Nature/grassTexture01_1024", "Textures/Nature/sandTexture01_2048",
                             "Textures/Nature/snowTexture01_1024", "Textures/Nature/borderTexture01_2048"})
        EXPECT_TRUE(engine::Resources::Exists(path)) << path;
    const auto grass = engine::Resources::Load<engine::Texture2D>("Textures/Nature/grassTexture01_1024");
    ASSERT_TRUE(grass);
    EXPECT_EQ(grass->Width(), 1024);
    EXPECT_EQ(grass, engine::Resources::Load<engine::Texture2D>("Textures/Nature/grassTexture01_1024"));
}
