// The logo stamp of a photograph and the photo camera's frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Texture2D.h"
#include "src/cameras/ScreenShotCameraController.h"

namespace florimo {
namespace {
using engine::Color32;

TEST(PhotoStamp, BlendsTheLogoIntoTheLowerRightCornerByItsAlpha) {
    // A 4 x 3 picture of blue; a 2 x 2 logo: orange at half cover, white opaque, clear, green at a quarter.
    std::vector<Color32> picture(12, Color32{0, 0, 255, 255});
    const std::vector<Color32> logo = {{200, 100, 0, 128}, {255, 255, 255, 255}, {9, 9, 9, 0}, {0, 255, 0, 64}};
    StampLogo(picture, 4, 3, logo, 2, 2);
    // Logo (0, 0) lands on picture (2, 0): 200 x 128/255 = 100.4, 100 x 128/255 = 50.2, 255 x 127/255 = 127.
    EXPECT_EQ(picture[2], (Color32{100, 50, 127, 255}));
    EXPECT_EQ(picture[3], (Color32{255, 255, 255, 255}));
    EXPECT_EQ(picture[4 + 2], (Color32{0, 0, 255, 255}));  // alpha 0 leaves the picture
    // 255 x 64/255 = 64, 255 x 191/255 = 191.
    EXPECT_EQ(picture[4 + 3], (Color32{0, 64, 191, 255}));
    for (int i : {0, 1, 4, 5, 8, 9, 10, 11}) EXPECT_EQ(picture[static_cast<size_t>(i)], (Color32{0, 0, 255, 255})) << i;
}

TEST(PhotoStamp, ALogoLargerThanThePictureIsCutToIt) {
    // A 2 x 2 picture under a 3 x 4 opaque logo numbered by its pixels: the logo's right two columns
    // of its lower two rows show, and nothing is written outside the picture.
    std::vector<Color32> storage(4 + 8, Color32{1, 2, 3, 255});  // the picture, then a guard band
    std::vector<Color32> logo;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) logo.push_back({static_cast<uint8_t>(10 * j + i), 0, 0, 255});
    StampLogo(std::span<Color32>(storage.data(), 4), 2, 2, logo, 3, 4);
    EXPECT_EQ(storage[0].r, 1);   // logo (1, 0)
    EXPECT_EQ(storage[1].r, 2);   // logo (2, 0)
    EXPECT_EQ(storage[2].r, 11);  // logo (1, 1)
    EXPECT_EQ(storage[3].r, 12);  // logo (2, 1)
    for (size_t i = 4; i < storage.size(); ++i) EXPECT_EQ(storage[i], (Color32{1, 2, 3, 255})) << i;
}

TEST(PhotoStamp, TheLogoSizeFollowsThePictureSide) {
    const std::pair<int, const char*> cases[] = {
        {600, "Textures/Logo/naturelogo_640"},  {767, "Textures/Logo/naturelogo_640"},
        {768, "Textures/Logo/naturelogo_768"},  {1200, "Textures/Logo/naturelogo_768"},
        {1535, "Textures/Logo/naturelogo_768"}, {1536, "Textures/Logo/naturelogo_1536"},
    };
    for (const auto& [size, path] : cases) EXPECT_STREQ(LogoPathFor(size), path) << size;
}

TEST(PhotoStamp, TheFrameIsNarrowerSquareAndALittleLower) {
    const engine::Matrix4x4 p = ScreenShotCameraController::PhotoProjection(60, 0.5f, 100);
    // A point on the axis 10 ahead lands 0.15 below the centre of the picture (in NDC).
    const engine::Vector4 axis = p * engine::Vector4(0, 0, 10, 1);
    EXPECT_NEAR(axis.x / axis.w, 0, 1e-5f);
    EXPECT_NEAR(axis.y / axis.w, -0.15f, 1e-5f);
    // The field of view is 0.65 x 60 = 39 degrees, the same across as up: a point tan(19.5) x 10 up
    // lies on the upper edge (before the shift), one as far right on the right edge.
    const float edge = std::tan(glm::radians(19.5f)) * 10;
    const engine::Vector4 up = p * engine::Vector4(0, edge, 10, 1);
    const engine::Vector4 right = p * engine::Vector4(edge, 0, 10, 1);
    EXPECT_NEAR(up.y / up.w, 1 - 0.15f, 1e-4f);
    EXPECT_NEAR(right.x / right.w, 1, 1e-4f);
}

}  // namespace
}  // namespace florimo
