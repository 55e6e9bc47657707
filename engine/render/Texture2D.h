#pragma once
// A texture with RGBA8 pixels kept on the CPU. Pixel (0, 0) is the bottom-left corner, as texture
// coordinate (0, 0). Changes reach the GPU at the next Apply(); the renderer uploads before the next draw.
// A texture applied with makeNoLongerReadable gives its CPU copy up once a GPU backend has uploaded it
// (the null backend uploads nothing, so it keeps it); from then on reads give black and writes are
// ignored, until Reinitialize or LoadImage gives it pixels again.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Rect.h"

namespace engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
    [[nodiscard]] static Color32 FromColor(const Color& c);
    [[nodiscard]] Color ToColor() const;
};

// RGB24 keeps alpha at 255 and encodes PNGs without an alpha channel; both store four bytes per pixel.
enum class TextureFormat { RGBA32, RGB24 };

class Texture2D : public Texture {
public:
    // A width x height texture of transparent black (opaque black for RGB24). Sizes below 1 become 1.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    [[nodiscard]] TextureFormat Format() const { return format; }
    [[nodiscard]] bool HasMipmaps() const { return mipChain; }
    // Levels including the base: 1 without mipmaps, else 1 + floor(log2(max(width, height))).
    [[nodiscard]] int MipmapCount() const;

    // --- Pixels (CPU copy); out-of-range coordinates are clamped on reads and ignored on writes ---
    [[nodiscard]] Color GetPixel(int x, int y) const;
    [[nodiscard]] Color32 GetPixel32(int x, int y) const;
    // Bilinear sample at texture coordinates (u, v) in [0, 1], honouring the wrap mode.
    [[nodiscard]] Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, const Color& c);
    void SetPixel32(int x, int y, Color32 c);
    [[nodiscard]] std::vector<Color> GetPixels() const;
    [[nodiscard]] const std::vector<Color32>& GetPixels32() const { return pixels; }
    // Whole texture, rows bottom first; a span of the wrong length is refused with an error.
    void SetPixels(std::span<const Color> colors);
    void SetPixels32(std::span<const Color32> colors);
    // A block of pixels at (x, y); the block must lie inside the texture.
    void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    void Fill(const Color& c);
    // New size; the pixels become undefined (cleared).
    void Reinitialize(int width, int height);

    // Marks the pixels for upload (with mipmaps rebuilt by the GPU when the texture has them).
    void Apply(bool makeNoLongerReadable = false) {
        if (makeNoLongerReadable) readable = false;
        std::vector<std::vector<Color32>>().swap(mipLevels);
        ++version;
    }
    // A finished image handed over whole, as a worker thread made it: the texture takes its size and
    // the pixels move in, with no fill and no copy (RGB24 textures expect opaque pixels). `mips`, when
    // given, are levels 1.. as BuildMipLevels makes them; the GPU then uploads those instead of making
    // its own. Counts as an Apply(makeNoLongerReadable).
    void Install(int width, int height, std::vector<Color32>&& pixels, std::vector<std::vector<Color32>>&& mips = {},
                 bool makeNoLongerReadable = false);
    // Levels 1, 2, ... down to 1 x 1 of an image, each pixel the mean of the 2 x 2 above it (the last
    // row or column repeats where a side is odd). Pure: safe on any thread.
    [[nodiscard]] static std::vector<std::vector<Color32>> BuildMipLevels(const std::vector<Color32>& base, int width,
                                                                          int height);
    // The levels given with Install, until the next Apply; empty otherwise.
    [[nodiscard]] const std::vector<std::vector<Color32>>& PrebuiltMipLevels() const { return mipLevels; }
    [[nodiscard]] bool IsReadable() const { return readable; }
    // For GPU backends, right after uploading: frees the CPU copy of a texture that is no longer
    // readable. The pixels are the texture's cache of what the GPU holds, hence const.
    void ReleasePixelsAfterUpload() const;
    // False once the CPU copy was given up.
    [[nodiscard]] bool HasPixels() const { return !pixels.empty(); }

    // Copies pixels of the active render target (RenderTexture::active, or the last frame drawn on the
    // screen when none is active) into this texture at (destX, destY). Call Apply() afterwards.
    // Headless runs have no pixels to read: the texture is left as it is and false returned.
    bool ReadPixels(const RectInt& source, int destX, int destY);

    // --- Files ---
    [[nodiscard]] std::vector<uint8_t> EncodeToPNG() const;
    // Replaces size and pixels with a PNG's; on bad data logs an error, leaves the texture as it was
    // and returns false.
    bool LoadImage(std::span<const uint8_t> pngBytes);
    // A texture from a PNG file; null (with an error logged) when missing or broken.
    [[nodiscard]] static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path);

    // Shared 4x4 textures, made on first use.
    [[nodiscard]] static const std::shared_ptr<Texture2D>& whiteTexture();
    [[nodiscard]] static const std::shared_ptr<Texture2D>& blackTexture();

private:
    [[nodiscard]] size_t Index(int x, int y) const { return static_cast<size_t>(y) * width + x; }
    mutable std::vector<Color32> pixels;
    mutable std::vector<std::vector<Color32>> mipLevels;
    bool readable = true;
    TextureFormat format;
    bool mipChain;
};

}  // namespace engine
