// Texture pixels, PNG files, render texture pooling and quality levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Png.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {
// Checks how textures store, convert and hand over their pixels, how PNG data and files
// round-trip, how temporary render textures are pooled, and how quality requests are bounded. The
// texture tests build tiny images, change them and read them back, so expected values can be
// worked out by hand. Log echo and QualitySettings are static state that outlives a test, so the
// quality tests end by setting level 2 again. Files go to the system's temporary directory under a
// common name prefix.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("florimo_render_") + name);
}
}  // namespace

TEST(TextureTest, PngRoundTripKeepsPixelsWithRowZeroAtTheBottom) {
    Texture2D t(3, 2);
    t.SetPixel(0, 0, Colors::Red);                  // bottom-left
    t.SetPixel(2, 1, Color(0, 0, 1, 0.5f));         // top-right, half transparent
    t.SetPixel(1, 1, Color(0.2f, 0.4f, 0.6f, 1));
    const std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);

    PngImage raw;
    ASSERT_TRUE(Png::Decode(png, raw));
    EXPECT_EQ(raw.width, 3);
    EXPECT_EQ(raw.height, 2);
    // Starts at 1 x 1, so the load has to take the size from the image as well as its pixels.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
    // Half alpha is stored rounded: 0.5 * 255 = 127.5 becomes 128, and the file must keep that
    // exact byte.
    EXPECT_EQ(back.GetPixel32(2, 1), (Color32{0, 0, 255, 128}));

    // RGB24 stores no alpha: every pixel reads opaque and the file has three channels.
    Texture2D rgb(2, 2, TextureFormat::RGB24, false);
    rgb.SetPixel(1, 0, Color(1, 1, 0, 0.1f));
    EXPECT_EQ(rgb.GetPixel32(1, 0).a, 255);
    Texture2D rgbBack(1, 1);
    ASSERT_TRUE(rgbBack.LoadImage(rgb.EncodeToPNG()));
    EXPECT_EQ(rgbBack.GetPixel32(1, 0), (Color32{255, 255, 0, 255}));
    // This pixel was never set; without an alpha channel it reads as opaque black, where an RGBA32
    // texture would give clear.
    EXPECT_EQ(rgbBack.GetPixel32(0, 0), (Color32{0, 0, 0, 255}));
}

TEST(TextureTest, BrokenImagesAreRefusedAndLeaveTheTextureAsItWas) {
    Log::SetEcho(false);
    Texture2D t(2, 2);
    t.Fill(Colors::Green);
    const uint64_t before = t.Version();
    const std::vector<uint8_t> notPng = {'h', 'e', 'l', 'l', 'o'};
    // Half of the file still carries the whole PNG signature, so this input fails later in
    // decoding than the five plain bytes do.
    std::vector<uint8_t> truncated = t.EncodeToPNG();
    truncated.resize(truncated.size() / 2);
    for (const auto& bytes : {notPng, truncated, std::vector<uint8_t>{}}) {
        EXPECT_FALSE(t.LoadImage(bytes));
        EXPECT_EQ(t.Width(), 2);
        EXPECT_EQ(t.GetPixel32(1, 1), (Color32{0, 255, 0, 255}));
    }
    // A refused load must not count as a change, so the version stays equal over all three
    // attempts.
    EXPECT_EQ(t.Version(), before);
    EXPECT_EQ(Texture2D::LoadFromFile(TempFile("missing.png").string()), nullptr);
}

TEST(TextureTest, PngFilesAreWrittenWholeAndReadBack) {
    const auto path = TempFile("write.png");
    Texture2D t(4, 4);
    t.Fill(Color(0.5f, 0.25f, 1, 1));
    const auto& px = t.GetPixels32();
    std::string error;
    // The pixels are passed as raw bytes, which relies on Color32 being four bytes: 16 pixels give
    // 64 bytes, with 4 as the channel count.
    ASSERT_TRUE(Png::WriteFile(path.string(), 4, 4,
                               std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(px.data()), px.size() * 4), 4,
                               &error))
        << error;
    // A finished write leaves no ".part" file beside the target.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
    auto loaded = Texture2D::LoadFromFile(path.string());
    ASSERT_NE(loaded, nullptr);
    // 0.5 * 255 = 127.5 rounds to 128, and 0.25 * 255 = 63.75 to 64.
    EXPECT_EQ(loaded->GetPixel32(3, 3), (Color32{128, 64, 255, 255}));
    std::filesystem::remove(path);
    // The parent directory does not exist, so the write has to fail and say why in the error
    // string.
    EXPECT_FALSE(Png::WriteFile((TempFile("no_such_dir") / "x.png").string(), 4, 4,
                                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(px.data()), px.size() * 4), 4,
                                &error));
    EXPECT_FALSE(error.empty());
}

TEST(TextureTest, PixelAccessClampsReadsIgnoresStrayWritesAndRefusesWrongSizes) {
    Log::SetEcho(false);
    Texture2D t(2, 2);
    t.SetPixel(0, 0, Colors::White);
    t.SetPixel(5, 5, Colors::Red);  // ignored
    // Reads outside the texture clamp to the nearest edge pixel, here (0, 0).
    EXPECT_EQ(t.GetPixel(-3, -3), Colors::White);
    const std::vector<Color> three(3, Colors::Red);
    // Three colours cannot fill four pixels, and the call writes none of them: (1, 1) keeps the
    // clear colour of a new texture.
    t.SetPixels(three);  // refused
    EXPECT_EQ(t.GetPixel(1, 1), Colors::Clear);
    const std::vector<Color> block(2, Colors::Blue);
    // The block starts at x 0, y 1 and is 2 wide and 1 high, so it covers the top row and leaves
    // (0, 0) white.
    t.SetPixels(0, 1, 2, 1, block);
    EXPECT_EQ(t.GetPixel(1, 1), Colors::Blue);
    EXPECT_EQ(t.GetPixel(0, 0), Colors::White);
    EXPECT_EQ(Texture2D(1, 1).MipmapCount(), 1);
    // The longer side decides: 256 halves eight times to reach 1, which with the base level makes
    // 9.
    EXPECT_EQ(Texture2D(256, 64).MipmapCount(), 9);
    EXPECT_EQ(Texture2D(256, 64, TextureFormat::RGBA32, false).MipmapCount(), 1);
}

TEST(TextureTest, BilinearSamplesBlendNeighboursAndHonourTheWrapMode) {
    Texture2D t(2, 1, TextureFormat::RGBA32, false);
    t.SetPixel(0, 0, Colors::Black);
    t.SetPixel(1, 0, Colors::White);
    struct Case {
        TextureWrapMode wrap;
        float u;
        float expected;
    };
    // A sample falls at u * width - 0.5 in pixel units. With width 2, u 0 gives -0.5, halfway
    // between pixel -1 and pixel 0: Clamp and Mirror turn pixel -1 into 0 (black), Repeat turns it
    // into 1 (white), hence 0.5. Repeat at 1.25 gives 2, which wraps onto pixel 0.
    const Case cases[] = {
        {TextureWrapMode::Clamp, 0.5f, 0.5f},   // between the two pixel centres
        {TextureWrapMode::Clamp, 0.25f, 0.0f},  // on the first centre
        {TextureWrapMode::Clamp, 0.0f, 0.0f},   // edge clamps to the first pixel
        {TextureWrapMode::Repeat, 0.0f, 0.5f},  // edge blends with the far side
        {TextureWrapMode::Repeat, 1.25f, 0.0f},
        {TextureWrapMode::Mirror, 0.0f, 0.0f},  // the mirror image of pixel 0 is pixel 0
    };
    for (const Case& c : cases) {
        t.wrapMode = c.wrap;
        EXPECT_NEAR(t.GetPixelBilinear(c.u, 0.5f).r, c.expected, 1e-3f) << "u " << c.u;
    }
}

TEST(TextureTest, OnlyATextureAppliedAsNoLongerReadableGivesItsPixelsUpAfterUpload) {
    Log::SetEcho(false);
    Texture2D kept(2, 2), dropped(2, 2);
    kept.SetPixel32(1, 0, {10, 20, 30, 255});
    dropped.SetPixel32(1, 0, {10, 20, 30, 255});
    kept.Apply();
    // The argument gives up readability, but only marks the texture; the pixels go with the
    // release call below, which here stands in for a backend's upload.
    dropped.Apply(true);
    EXPECT_TRUE(dropped.HasPixels()) << "the pixels stay until a backend has uploaded them";
    kept.ReleasePixelsAfterUpload();
    dropped.ReleasePixelsAfterUpload();
    EXPECT_EQ(kept.GetPixel32(1, 0), (Color32{10, 20, 30, 255}));
    EXPECT_FALSE(dropped.HasPixels());
    // Reading released pixels gives opaque black instead of failing.
    EXPECT_EQ(dropped.GetPixel32(1, 0), (Color32{0, 0, 0, 255}));
    dropped.SetPixel32(0, 0, {1, 2, 3, 4});  // ignored, no crash
    EXPECT_TRUE(dropped.EncodeToPNG().empty());
    // Reinitializing allocates pixels again and makes the texture readable, so writes take effect
    // once more.
    dropped.Reinitialize(2, 2);
    EXPECT_TRUE(dropped.IsReadable());
    dropped.SetPixel32(0, 0, {1, 2, 3, 4});
    EXPECT_EQ(dropped.GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
    Log::SetEcho(true);
}

TEST(TextureTest, InstalledImagesMoveInWithTheirMipLevels) {
    // A 4 x 2 image: its first level is 2 x 1, each pixel the mean of a 2 x 2 block (rounded), the
    // last 1 x 1.
    std::vector<Color32> px = {{0, 0, 0, 255},   {4, 8, 0, 255},   {100, 0, 0, 255}, {200, 0, 0, 255},
                               {8, 0, 4, 255},   {0, 16, 8, 255},  {0, 0, 100, 255}, {0, 0, 0, 255}};
    // The result holds only the levels below the base image: 2 x 1 and 1 x 1 for a 4 x 2 image.
    auto mips = Texture2D::BuildMipLevels(px, 4, 2);
    ASSERT_EQ(mips.size(), 2u);
    ASSERT_EQ(mips[0].size(), 2u);
    EXPECT_EQ(mips[0][0], (Color32{3, 6, 3, 255}));     // (0+4+8+0+2)/4, (0+8+0+16+2)/4, (0+0+4+8+2)/4
    EXPECT_EQ(mips[0][1], (Color32{75, 0, 25, 255}));   // (100+200+0+0+2)/4, 0, (0+0+100+0+2)/4
    ASSERT_EQ(mips[1].size(), 1u);
    // Red is (3 + 75 + 3 + 75 + 2) / 4 = 39, green (6 + 0 + 6 + 0 + 2) / 4 = 3, blue (3 + 25 + 3 +
    // 25 + 2) / 4 = 14, all in integer division.
    EXPECT_EQ(mips[1][0], (Color32{39, 3, 14, 255}));   // the 2 x 1 level's odd side repeats its pixel
    EXPECT_TRUE(Texture2D::BuildMipLevels(px, 3, 3).empty()) << "a size that does not match the pixels";

    Texture2D t(1, 1);
    const uint64_t version = t.Version();
    // Taken before the move, since px no longer owns the buffer afterwards; the same address in
    // the texture proves that nothing was copied.
    const Color32* data = px.data();
    t.Install(4, 2, std::move(px), std::move(mips));
    EXPECT_EQ(t.Width(), 4);
    EXPECT_EQ(t.Height(), 2);
    EXPECT_EQ(t.GetPixels32().data(), data) << "moved in, not copied";
    EXPECT_GT(t.Version(), version);
    EXPECT_EQ(t.PrebuiltMipLevels().size(), 2u);
    t.SetPixel32(0, 0, {1, 2, 3, 255});
    t.Apply();
    EXPECT_TRUE(t.PrebuiltMipLevels().empty()) << "edited pixels make the prebuilt levels stale";

    // 4 x 2 needs eight pixels, so five are refused and the pixel edited above survives.
    std::vector<Color32> wrong(5);
    t.Install(4, 2, std::move(wrong));
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{1, 2, 3, 255})) << "a wrong size is refused";
}

TEST(TextureTest, TemporaryRenderTexturesAreReusedOnceReleased) {
    auto a = RenderTexture::GetTemporary(64, 64, 24);
    auto b = RenderTexture::GetTemporary(64, 64, 24);
    EXPECT_NE(a, b);
    RenderTexture::ReleaseTemporary(a);
    // The depth bits are part of what must match, so this request passes over the free texture and
    // leaves it for the next line.
    EXPECT_NE(RenderTexture::GetTemporary(64, 64, 0), a);  // free, but of another description
    EXPECT_EQ(RenderTexture::GetTemporary(64, 64, 24), a);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
    // Watches the texture without owning it. The local pointers must be reset before the purge, or
    // they would keep it alive whatever the pool does.
    const std::weak_ptr<RenderTexture> gone = a;
    a.reset();
    b.reset();
    RenderTexture::ReleaseUnusedTemporaries(1 << 20);
    EXPECT_TRUE(gone.expired());
    // Three samples are not a supported count and drop to the next lower one, 2.
    EXPECT_EQ(RenderTexture(8, 8, 24, 3).AntiAliasing(), 2);
}

// The player's cap bounds whatever is asked afterwards: levels and multisamples alike.
TEST(QualitySettingsTest, RequestsAreGrantedUpToTheCap) {
    Log::SetEcho(false);
    struct Case {
        int cap, level, samples;
        int grantedLevel, grantedSamples;
    };
    // A cap of -1 means no cap, and -1 samples means the level's own count. With cap 1, a request
    // for level 2 and 4 samples gets level 1 and that level's 2 samples; without a cap, level 0
    // still gets the 4 samples asked for.
    for (const Case& c : {Case{-1, 2, -1, 2, 4}, Case{-1, 0, 4, 0, 4}, Case{1, 2, -1, 1, 2}, Case{1, 2, 4, 1, 2},
                          Case{0, 1, 4, 0, 0}, Case{2, 1, -1, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << ", level " << c.level << ", samples " << c.samples);
        QualitySettings::SetMaximumLevel(c.cap);
        QualitySettings::RequestQuality(c.level, c.samples);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.grantedLevel);
        EXPECT_EQ(QualitySettings::Current().antiAliasing, c.grantedSamples);
        EXPECT_EQ(QualitySettings::Current().shadows, QualitySettings::Levels()[static_cast<size_t>(c.grantedLevel)].shadows);
        // The cap also holds for a later direct change: 8 is granted only when there is no cap.
        QualitySettings::SetAntiAliasing(8);
        EXPECT_EQ(QualitySettings::Current().antiAliasing, c.cap < 0 ? 8 : QualitySettings::Levels()[static_cast<size_t>(c.cap)].antiAliasing);
    }
    // The cap would otherwise carry over and bound what later tests ask for.
    QualitySettings::SetMaximumLevel(-1);
    QualitySettings::SetQualityLevel(2);
}

TEST(QualitySettingsTest, LevelsSetTheirValuesAndSwitchWithoutExpensiveChangesWhenAsked) {
    Log::SetEcho(false);
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::Current().shadows, ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::EffectiveSamples(), 0);
    QualitySettings::SetAntiAliasing(4);  // the world's anti-aliasing filter
    // With false, the switch applies the new level's shadows but leaves the sample count at 4.
    QualitySettings::SetQualityLevel(1, false);
    EXPECT_EQ(QualitySettings::Current().shadows, ShadowQuality::HardOnly);
    EXPECT_EQ(QualitySettings::Current().antiAliasing, 4);
    // The level is already 1, yet a full switch still applies its values and brings the samples
    // from 4 to 2.
    QualitySettings::SetQualityLevel(1);
    EXPECT_EQ(QualitySettings::Current().antiAliasing, 2);
    // Levels past the end clamp to the last one, 2.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    // An empty list is ignored, so there is always a level to select.
    QualitySettings::SetLevels({});
    EXPECT_EQ(QualitySettings::Levels().size(), 3u);
    QualitySettings::SetAntiAliasing(3);
    EXPECT_EQ(QualitySettings::EffectiveSamples(), 2);
    QualitySettings::SetQualityLevel(2);
}
