#include "content/world/WorldTextures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Resources.h"

namespace florimo::content {
using namespace engine;

namespace {

// Cheap integer hash -> [0, 1).
inline float Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Tileable value noise: a cells x cells lattice that wraps, sampled bilinearly with a smooth fade.
class TileNoise {
public:
    TileNoise(int cells, uint32_t seed) : n(cells), lattice(static_cast<size_t>(cells * cells)) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) lattice[static_cast<size_t>(y * n + x)] = Hash(x, y, seed);
    }
    // u, v in lattice cells.
    [[nodiscard]] float At(float u, float v) const {
        const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
        float fx = u - static_cast<float>(x0), fy = v - static_cast<float>(y0);
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const int xa = Wrap(x0), xb = Wrap(x0 + 1), ya = Wrap(y0), yb = Wrap(y0 + 1);
        const float a = lattice[static_cast<size_t>(ya * n + xa)], b = lattice[static_cast<size_t>(ya * n + xb)];
        const float c = lattice[static_cast<size_t>(yb * n + xa)], d = lattice[static_cast<size_t>(yb * n + xb)];
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
    }

private:
    [[nodiscard]] int Wrap(int i) const { return ((i % n) + n) % n; }
    int n;
    std::vector<float> lattice;
};

inline uint8_t ToByte(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

struct Rgb {
    float r, g, b;
};
inline Rgb Mix(const Rgb& a, const Rgb& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Ground textures: a base colour with soft blotches and fine grain. The noise is evaluated on a
// coarse grid and the grain is a per-pixel hash, so a 2048 texture takes a few milliseconds.
std::vector<Color32> GroundPixels(int size, Rgb dark, Rgb light, float grain, uint32_t seed) {
    std::vector<Color32> px(static_cast<size_t>(size) * size);
    const TileNoise blotch(8, seed), detail(32, seed + 7);
    // Blotches vary slowly: sample them on a 1/8 grid and interpolate along each row.
    const int step = 8;
    const int coarse = size / step + 2;
    std::vector<float> row(static_cast<size_t>(coarse));
    const float toBlotch = 8.0f / static_cast<float>(size), toDetail = 32.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int i = 0; i < coarse; ++i) {
            const float x = static_cast<float>(i * step);
            row[static_cast<size_t>(i)] = 0.65f * blotch.At(x * toBlotch, y * toBlotch) +
                                          0.35f * detail.At(x * toDetail, y * toDetail);
        }
        Color32* out = &px[static_cast<size_t>(y) * size];
        for (int x = 0; x < size; ++x) {
            const int i = x / step;
            const float f = static_cast<float>(x % step) / step;
            const float t = row[static_cast<size_t>(i)] + (row[static_cast<size_t>(i + 1)] - row[static_cast<size_t>(i)]) * f;
            const float g = (Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 13) - 0.5f) * grain;
            const Rgb c = Mix(dark, light, t);
            out[x] = {ToByte(c.r + g), ToByte(c.g + g), ToByte(c.b + g * 0.8f), 255};
        }
    }
    return px;
}

// Border walls: soil in layers by height (texture v), wavy along u, darker towards the bottom.
std::vector<Color32> BorderPixels(int size, uint32_t seed) {
    static constexpr std::array<Rgb, 6> strata = {{
        {0.33f, 0.30f, 0.30f},  // bedrock
        {0.45f, 0.36f, 0.28f},
        {0.58f, 0.45f, 0.32f},
        {0.50f, 0.38f, 0.26f},
        {0.66f, 0.52f, 0.36f},
        {0.42f, 0.31f, 0.22f},  // dark topsoil
    }};
    std::vector<Color32> px(static_cast<size_t>(size) * size);
    const TileNoise wave(8, seed), pebbles(64, seed + 3);
    std::vector<float> waveRow(static_cast<size_t>(size));
    for (int x = 0; x < size; ++x) waveRow[static_cast<size_t>(x)] = wave.At(x * 8.0f / size, 0.5f) - 0.5f;
    const float bands = 5.0f;  // bands over the lower half: the walls use v up to about 0.4
    for (int y = 0; y < size; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(size);
        Color32* out = &px[static_cast<size_t>(y) * size];
        for (int x = 0; x < size; ++x) {
            const float w = waveRow[static_cast<size_t>(x)] * 0.08f;
            float s = (v * 2.0f + w) * bands;
            s = s - std::floor(s / strata.size()) * strata.size();
            const int band = static_cast<int>(s) % static_cast<int>(strata.size());
            const float edge = s - std::floor(s);
            Rgb c = strata[static_cast<size_t>(band)];
            if (edge < 0.06f) c = Mix(c, {0.25f, 0.2f, 0.16f}, 0.35f);  // thin dark seam between layers
            const float p = pebbles.At(x * 64.0f / size, y * 64.0f / size);
            if (p > 0.82f) c = Mix(c, {0.72f, 0.68f, 0.62f}, (p - 0.82f) * 3.0f);
            const float g = (Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 5) - 0.5f) * 0.06f;
            out[x] = {ToByte(c.r + g), ToByte(c.g + g), ToByte(c.b + g), 255};
        }
    }
    return px;
}

const char* BaseName(TerrainTexture kind) {
    switch (kind) {
        case TerrainTexture::Grass: return "grassTexture01";
        case TerrainTexture::Sand: return "sandTexture01";
        case TerrainTexture::Snow: return "snowTexture01";
        case TerrainTexture::Border: return "borderTexture01";
    }
    return "";
}

}  // namespace

std::shared_ptr<Texture2D> MakeTerrainTexture(TerrainTexture kind, int size) {
    size = size < 16 ? 16 : size;
    std::vector<Color32> px;
    switch (kind) {
        case TerrainTexture::Grass:
            px = GroundPixels(size, {0.29f, 0.50f, 0.20f}, {0.42f, 0.63f, 0.27f}, 0.08f, 11);
            break;
        case TerrainTexture::Sand:
            px = GroundPixels(size, {0.84f, 0.74f, 0.52f}, {0.95f, 0.87f, 0.66f}, 0.08f, 23);
            break;
        case TerrainTexture::Snow:
            px = GroundPixels(size, {0.74f, 0.79f, 0.88f}, {0.84f, 0.87f, 0.93f}, 0.04f, 37);
            break;
        case TerrainTexture::Border:
            px = BorderPixels(size, 41);
            break;
    }
    auto tex = std::make_shared<Texture2D>(size, size, TextureFormat::RGB24, true);
    tex->name = std::string(BaseName(kind)) + "_" + std::to_string(size);
    tex->wrapMode = TextureWrapMode::Repeat;
    tex->filterMode = FilterMode::Trilinear;
    tex->SetPixels32(px);
    tex->Apply();
    return tex;
}

void RegisterWorldTextures() {
    for (TerrainTexture kind : {TerrainTexture::Grass, TerrainTexture::Sand, TerrainTexture::Snow, TerrainTexture::Border}) {
        for (int size : {1024, 2048}) {
            Resources::RegisterFactory<Texture2D>("Textures/Nature/" + std::string(BaseName(kind)) + "_" + std::to_string(size),
                                                  [kind, size] { return MakeTerrainTexture(kind, size); });
        }
    }
}

}  // namespace florimo::content
