/*
 * Edits, samples and converts a texture's CPU pixels, which the GPU side follows through the
 * version number. The pixel setters, Fill and ReadPixels leave the version alone, so a batch of
 * edits ends with Apply; Reinitialize, Install and LoadImage replace the whole image and bump it
 * themselves. Once the backend has uploaded a texture marked unreadable, the pixel vector is empty
 * while width and height remain, so methods that index pixels check for that first.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Png.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {
// PNG data is copied straight into Color32 arrays and back out as bytes, so padding would shift
// every channel.
static_assert(sizeof(Color32) == 4, "Color32 must pack to four bytes");

namespace {
// Clamping first keeps the cast within a byte; rounding sends 0.5 (127.5) to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// Takes a whole texel position, not a 0..1 coordinate, and brings it into 0..size - 1. With size
// 4, Repeat turns -1 into 3 and 5 into 1; Mirror has a period of 8, so 4 reads 3 and -1 (7 within
// the period) reads 0, which shows the edge texel twice in a row.
float WrapCoordinate(float t, int size, TextureWrapMode mode) {
    const float s = static_cast<float>(size);
    switch (mode) {
        case TextureWrapMode::Repeat:
            return t - std::floor(t / s) * s;
        case TextureWrapMode::Mirror: {
            const float period = 2 * s;
            float m = t - std::floor(t / period) * period;
            return m < s ? m : period - m - 1;
        }
        case TextureWrapMode::Clamp:
        default:
            return Mathf::Clamp(t, 0.0f, s - 1);
    }
}
}  // namespace

Color32 Color32::FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
Color Color32::ToColor() const { return Color(r, g, b, a) / 255.0f; }

Texture2D::Texture2D(int w, int h, TextureFormat f, bool mips) : format(f), mipChain(mips) { Reinitialize(w, h); }

void Texture2D::Reinitialize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height),
                  Color32{0, 0, 0, static_cast<uint8_t>(format == TextureFormat::RGB24 ? 255 : 0)});
    readable = true;
    ++version;
}

// Swapping with an empty vector hands the memory back, where clear() would keep the capacity. A
// texture still marked readable is left alone, so the backend can call this after any upload.
void Texture2D::ReleasePixelsAfterUpload() const {
    if (readable) return;
    std::vector<Color32>().swap(pixels);
    std::vector<std::vector<Color32>>().swap(mipLevels);
}

// The size check comes before any move, so a refused image leaves both the texture and the
// caller's vectors as they were. Levels given to a texture without mipmaps are dropped.
void Texture2D::Install(int w, int h, std::vector<Color32>&& px, std::vector<std::vector<Color32>>&& mips,
                        bool makeNoLongerReadable) {
    if (w < 1 || h < 1 || px.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        Log::Error("Texture2D::Install on '" + name + "': " + std::to_string(px.size()) + " pixels for " +
                   std::to_string(w) + " x " + std::to_string(h));
        return;
    }
    width = w;
    height = h;
    pixels = std::move(px);
    mipLevels = mipChain ? std::move(mips) : std::vector<std::vector<Color32>>();
    readable = !makeNoLongerReadable;
    ++version;
}

std::vector<std::vector<Color32>> Texture2D::BuildMipLevels(const std::vector<Color32>& base, int w, int h) {
    std::vector<std::vector<Color32>> levels;
    if (w < 1 || h < 1 || base.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return levels;
    const std::vector<Color32>* above = &base;
    while (w > 1 || h > 1) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<Color32> level(static_cast<size_t>(nw) * static_cast<size_t>(nh));
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                // The clamp matters once a side has shrunk to 1: a 4 x 1 level has no second row,
                // so row 0 is read twice and the mean still has four samples.
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                const Color32 q[4] = {(*above)[static_cast<size_t>(y0) * w + x0], (*above)[static_cast<size_t>(y0) * w + x1],
                                      (*above)[static_cast<size_t>(y1) * w + x0], (*above)[static_cast<size_t>(y1) * w + x1]};
                // The sum is done in int, so four bytes cannot overflow; adding 2 rounds to
                // nearest, so 0, 0, 1, 1 gives 1 instead of 0.
                auto mean = [&](uint8_t Color32::*c) {
                    return static_cast<uint8_t>((q[0].*c + q[1].*c + q[2].*c + q[3].*c + 2) / 4);
                };
                level[static_cast<size_t>(y) * nw + x] = {mean(&Color32::r), mean(&Color32::g), mean(&Color32::b),
                                                          mean(&Color32::a)};
            }
        levels.push_back(std::move(level));
        // Growing the vector may move its elements, so the pointer is taken again after each push.
        above = &levels.back();
        w = nw;
        h = nh;
    }
    return levels;
}

int Texture2D::MipmapCount() const {
    if (!mipChain) return 1;
    int levels = 1;
    // Halves the longer side as BuildMipLevels does: 5 x 3 goes 5, 2, 1, which is three levels,
    // the base and the two built.
    for (int s = std::max(width, height); s > 1; s /= 2) ++levels;
    return levels;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    x = Mathf::Clamp(x, 0, width - 1);
    y = Mathf::Clamp(y, 0, height - 1);
    if (pixels.empty()) return {0, 0, 0, 255};
    return pixels[Index(x, y)];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

// Texel centres lie at half positions, hence the - 0.5. At u = 0.5 and width 4, fx is 1.5, an even
// mix of columns 1 and 2. At u = 0, fx is -0.5, so column -1 takes part and the wrap mode decides
// whether that is column 3 (Repeat) or 0 (Clamp).
Color Texture2D::GetPixelBilinear(float u, float v) const {
    const float fx = u * static_cast<float>(width) - 0.5f;
    const float fy = v * static_cast<float>(height) - 0.5f;
    const float x0 = std::floor(fx), y0 = std::floor(fy);
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](float x, float y) {
        const int ix = static_cast<int>(WrapCoordinate(x, width, wrapMode));
        const int iy = static_cast<int>(WrapCoordinate(y, height, wrapMode));
        return GetPixel(ix, iy);
    };
    const Color bottom = glm::mix(at(x0, y0), at(x0 + 1, y0), tx);
    const Color top = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return glm::mix(bottom, top, ty);
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return;
    if (format == TextureFormat::RGB24) c.a = 255;
    pixels[Index(x, y)] = c;
}

void Texture2D::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::FromColor(c)); }

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) out[i] = pixels[i].ToColor();
    return out;
}

// After the pixels were given up their count is 0, so a non-empty span is refused here too.
void Texture2D::SetPixels(std::span<const Color> colors) {
    if (colors.size() != pixels.size()) {
        Log::Error("Texture2D::SetPixels on '" + name + "': " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(pixels.size()) + " pixels");
        return;
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = Color32::FromColor(colors[i]);
        if (format == TextureFormat::RGB24) pixels[i].a = 255;
    }
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (colors.size() != pixels.size()) {
        Log::Error("Texture2D::SetPixels32 on '" + name + "': " + std::to_string(colors.size()) + " colours for " +
                   std::to_string(pixels.size()) + " pixels");
        return;
    }
    std::copy(colors.begin(), colors.end(), pixels.begin());
    if (format == TextureFormat::RGB24)
        for (auto& p : pixels) p.a = 255;
}

// The block is checked whole before the first write, so a bad one changes nothing. Each texel then
// goes through SetPixel, which keeps RGB24 opaque.
void Texture2D::SetPixels(int x, int y, int bw, int bh, std::span<const Color> colors) {
    if (x < 0 || y < 0 || bw < 0 || bh < 0 || x + bw > width || y + bh > height ||
        colors.size() != static_cast<size_t>(bw) * static_cast<size_t>(bh)) {
        Log::Error("Texture2D::SetPixels on '" + name + "': the block does not fit the texture");
        return;
    }
    for (int j = 0; j < bh; ++j)
        for (int i = 0; i < bw; ++i) SetPixel(x + i, y + j, colors[static_cast<size_t>(j) * bw + i]);
}

void Texture2D::Fill(const Color& c) {
    Color32 v = Color32::FromColor(c);
    if (format == TextureFormat::RGB24) v.a = 255;
    std::fill(pixels.begin(), pixels.end(), v);
}

bool Texture2D::ReadPixels(const RectInt& source, int destX, int destY) {
    RenderSystem* rs = RenderSystem::Current();
    // A block of its own each call: a kept one would hold a whole picture's memory for good.
    std::vector<Color32> block;
    if (!rs || !rs->Backend().ReadPixels(RenderTexture::active, source, block)) return false;
    // The read itself worked and there is just nowhere to store it, so this still counts as
    // success.
    if (pixels.empty()) return true;
    // Clips the columns to the texture. With destX -2, a source 10 wide and a texture 6 wide, x0
    // is 0 and x1 is 6, and each row is copied from block column 2 on.
    const int x0 = std::max(0, destX), x1 = std::min(width, destX + source.width);
    if (x1 <= x0) return true;
    for (int j = 0; j < source.height; ++j) {
        const int y = destY + j;
        if (y < 0 || y >= height) continue;
        Color32* row = &pixels[Index(x0, y)];
        std::memcpy(row, &block[static_cast<size_t>(j) * source.width + static_cast<size_t>(x0 - destX)],
                    sizeof(Color32) * static_cast<size_t>(x1 - x0));
        if (format == TextureFormat::RGB24)
            for (int i = 0; i < x1 - x0; ++i) row[i].a = 255;
    }
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    if (pixels.empty()) {
        Log::Error("Texture2D::EncodeToPNG on '" + name + "': its pixels were given up after upload");
        return {};
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
    return Png::Encode(width, height, std::span<const uint8_t>(bytes, pixels.size() * 4),
                       format == TextureFormat::RGB24 ? 3 : 4);
}

// Decodes into a local image, so bad data leaves the texture untouched. The copy relies on the
// decoder giving four bytes per pixel, whatever the file held.
bool Texture2D::LoadImage(std::span<const uint8_t> pngBytes) {
    PngImage image;
    std::string error;
    if (!Png::Decode(pngBytes, image, &error)) {
        Log::Error("Texture2D::LoadImage on '" + name + "': " + error);
        return false;
    }
    width = image.width;
    height = image.height;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::memcpy(pixels.data(), image.rgba.data(), image.rgba.size());
    if (format == TextureFormat::RGB24)
        for (auto& p : pixels) p.a = 255;
    readable = true;
    ++version;
    return true;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path) {
    PngImage image;
    std::string error;
    if (!Png::ReadFile(path, image, &error)) {
        Log::Error("Texture2D: " + error);
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(image.width, image.height);
    t->name = path;
    std::memcpy(t->pixels.data(), image.rgba.data(), image.rgba.size());
    t->Apply();
    return t;
}

namespace {
// Mipmaps are left out because every level of a single colour would look the same.
std::shared_ptr<Texture2D> SolidTexture(const char* name, const Color& color) {
    auto t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    t->name = name;
    t->Fill(color);
    t->Apply();
    return t;
}
}  // namespace

// All callers share this one object, so drawing into it would change it for everyone.
const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static const std::shared_ptr<Texture2D> t = SolidTexture("white", Colors::White);
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static const std::shared_ptr<Texture2D> t = SolidTexture("black", Colors::Black);
    return t;
}

}  // namespace engine
