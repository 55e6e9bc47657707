// The generated terrain textures: registered under their resource paths, seamless, made on demand.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/world/WorldTextures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

#include <chrono>
#include <thread>

using namespace florimo::content;

namespace {
// The streamed textures' side limit is process-wide and every world scene sets it from the screen: each
// test starts with none.
class TerrainTextureTest : public ::testing::Test {
protected:
    void SetUp() override { SetGroundTextureSideLimit(0); }
    void TearDown() override { SetGroundTextureSideLimit(0); }
};
}  // namespace

TEST_F(TerrainTextureTest, TexturesTileWithoutSeams) {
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

TEST_F(TerrainTextureTest, RegisteredLazilyUnderTheResourcePaths) {
    RegisterWorldTextures();
    for (const char* path : {"Textures/Nature/grassTexture01_1024", "Textures/Nature/sandTexture01_2048",
                             "Textures/Nature/snowTexture01_1024", "Textures/Nature/borderTexture01_2048"})
        EXPECT_TRUE(engine::Resources::Exists(path)) << path;
    const auto grass = engine::Resources::Load<engine::Texture2D>("Textures/Nature/grassTexture01_1024");
    ASSERT_TRUE(grass);
    EXPECT_EQ(grass->Width(), 1024);
    EXPECT_EQ(grass, engine::Resources::Load<engine::Texture2D>("Textures/Nature/grassTexture01_1024"));
}

TEST_F(TerrainTextureTest, WhileTheGameRunsPixelsArriveAfterTheLoad) {
    RegisterWorldTextures();
    engine::Runtime runtime;
    runtime.ActiveScene().CreateGameObject("Streamer").AddComponent<TerrainTextureStreamer>();
    // A path nobody loaded before in this process: the factory runs now.
    engine::Resources::Remove("Textures/Nature/sandTexture01_1024");
    RegisterWorldTextures();
    const auto sand = engine::Resources::Load<engine::Texture2D>("Textures/Nature/sandTexture01_1024");
    ASSERT_TRUE(sand);
    EXPECT_EQ(sand->Width(), 1);  // the average colour until the worker is done
    const auto average = sand->GetPixel32(0, 0);
    EXPECT_GT(average.r, average.b);
    // Frames install the pixels once they are ready.
    for (int i = 0; i < 1000 && sand->Width() == 1; ++i) {
        runtime.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(sand->Width(), 1024);
    const auto made = MakeTerrainTexture(TerrainTexture::Sand, 1024);
    EXPECT_EQ(sand->GetPixels32(), made->GetPixels32());
}

TEST_F(TerrainTextureTest, FinishingInstallsEveryPendingTextureAtOnce) {
    engine::Runtime runtime;
    for (const char* path : {"Textures/Nature/grassTexture01_2048", "Textures/Nature/borderTexture01_1024"}) engine::Resources::Remove(path);
    RegisterWorldTextures();
    const auto grass = engine::Resources::Load<engine::Texture2D>("Textures/Nature/grassTexture01_2048");
    const auto border = engine::Resources::Load<engine::Texture2D>("Textures/Nature/borderTexture01_1024");
    FinishTerrainTextures();
    EXPECT_EQ(grass->Width(), 2048);
    EXPECT_EQ(border->Width(), 1024);
}

// One image at a time: the next is begun only once the last is on the GPU and its pixels are gone, or
// after 30 frames when nothing uploads it.
TEST_F(TerrainTextureTest, TheNextImageWaitsUntilTheLastIsOnTheGpu) {
    struct OnGpu : engine::GpuResource {};
    engine::Runtime runtime;
    runtime.ActiveScene().CreateGameObject("Streamer").AddComponent<TerrainTextureStreamer>();
    const char* paths[] = {"Textures/Nature/grassTexture01_1024", "Textures/Nature/snowTexture01_1024",
                           "Textures/Nature/borderTexture01_1024"};
    for (const char* path : paths) engine::Resources::Remove(path);
    RegisterWorldTextures();
    std::vector<std::shared_ptr<engine::Texture2D>> tex;
    for (const char* path : paths) tex.push_back(engine::Resources::Load<engine::Texture2D>(path));
    // Frames until `t` has its pixels; the number of frames it took. The images are made on the shared
    // workers, which a loaded machine may keep busy for seconds: give up only after about a minute.
    constexpr int kGiveUp = 12000;
    auto arrives = [&](const engine::Texture2D& t) {
        int frames = 0;
        for (; frames < kGiveUp && t.Width() == 1; ++frames) {
            runtime.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return frames;
    };
    ASSERT_LT(arrives(*tex[0]), kGiveUp);
    tex[0]->gpu = std::make_unique<OnGpu>();  // drawn: a GPU copy waits for these pixels
    for (int i = 0; i < 20; ++i) {
        runtime.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(tex[1]->Width(), 1) << "begun while the last image still waits for the GPU";
    tex[0]->ReleasePixelsAfterUpload();
    ASSERT_LT(arrives(*tex[1]), kGiveUp);

    // Never uploaded (nothing draws it): the next follows after 30 frames.
    tex[1]->gpu = std::make_unique<OnGpu>();
    const int frames = arrives(*tex[2]);
    EXPECT_GE(frames, 30);
    EXPECT_LT(frames, kGiveUp);
}

// Levels finer than the screen can show are left out: a streamed ground texture arrives as its first
// level no larger than the limit, made from the full-size image; the border walls keep all of theirs.
TEST_F(TerrainTextureTest, GroundTexturesLeaveOutTheLevelsAboveTheSideLimit) {
    engine::Runtime runtime;
    runtime.ActiveScene().CreateGameObject("Streamer").AddComponent<TerrainTextureStreamer>();
    for (const char* path : {"Textures/Nature/grassTexture01_1024", "Textures/Nature/borderTexture01_1024"})
        engine::Resources::Remove(path);
    RegisterWorldTextures();
    SetGroundTextureSideLimit(300);
    const auto grass = engine::Resources::Load<engine::Texture2D>("Textures/Nature/grassTexture01_1024");
    const auto border = engine::Resources::Load<engine::Texture2D>("Textures/Nature/borderTexture01_1024");
    FinishTerrainTextures();
    ASSERT_EQ(grass->Width(), 256);
    EXPECT_EQ(grass->Height(), 256);
    const auto full = MakeTerrainTexture(TerrainTexture::Grass, 1024);
    const auto levels = engine::Texture2D::BuildMipLevels(full->GetPixels32(), 1024, 1024);
    EXPECT_EQ(grass->GetPixels32(), levels[1]);  // 1024 -> 512 -> 256
    EXPECT_EQ(grass->PrebuiltMipLevels().size(), 8u);  // 128 down to 1
    EXPECT_EQ(border->Width(), 1024);
}
