#include "content/world/WorldTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <future>
#include <vector>

#include "content/core/ParallelRows.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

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

struct Rgb {
    float r, g, b;
};
inline Rgb Mix(const Rgb& a, const Rgb& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

inline uint8_t Byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
inline int Fixed(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

// Signed grain in [-128, 127] from a cheap per-pixel hash.
inline int Grain(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h >> 24) - 128;
}

// A slowly varying field (noise in texture units) sampled on a coarse grid that wraps, and read
// back row by row with bilinear interpolation: the noise costs a few lookups per grid point, not
// per pixel.
class CoarseField {
public:
    template <class F>
    CoarseField(int size, int step, F&& field) : size(size), step(std::max(1, std::min(step, size))), n(size / this->step) {
        grid.resize(static_cast<size_t>(n) * n);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                grid[static_cast<size_t>(j) * n + i] = field(static_cast<float>(i * this->step) / size, static_cast<float>(j * this->step) / size);
    }
    // The field along row y into out[0 .. size).
    void Row(int y, float* out) const {
        const int j0 = y / step, j1 = (j0 + 1) % n;
        const float fy = static_cast<float>(y % step) / step;
        const float inv = 1.0f / step;
        for (int i = 0; i < n; ++i) {
            const int i1 = (i + 1) % n;
            const float a = Lerp(At(i, j0), At(i, j1), fy), b = Lerp(At(i1, j0), At(i1, j1), fy);
            float* o = out + i * step;
            for (int k = 0; k < step; ++k) o[k] = a + (b - a) * (static_cast<float>(k) * inv);
        }
    }

private:
    [[nodiscard]] float At(int i, int j) const { return grid[static_cast<size_t>(j) * n + i]; }
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    int size, step, n;
    std::vector<float> grid;
};

// Ground textures: a base colour with soft blotches and fine grain. With `halvings` > 0 the picture
// comes out as that mip level of the size x size one, pixel for pixel, made in bands of rows so that
// the full-size picture is never held.
std::vector<Color32> GroundPixels(int size, Rgb dark, Rgb light, float grain, uint32_t seed, int halvings) {
    const TileNoise blotch(8, seed), detail(32, seed + 7);
    const CoarseField field(size, size / 128, [&](float u, float v) {
        return 0.65f * blotch.At(u * 8, v * 8) + 0.35f * detail.At(u * 32, v * 32);
    });
    // Colours in 1/255 units, blended by t in 1/256 steps; the grain in 1/255 units.
    const int dr = Fixed(dark.r), dg = Fixed(dark.g), db = Fixed(dark.b);
    const int kr = Fixed(light.r) - dr, kg = Fixed(light.g) - dg, kb = Fixed(light.b) - db;
    const int grainScale = static_cast<int>(grain * 256.0f);
    auto paint = [&](int y, float* f, Color32* out) {
        field.Row(y, f);
        for (int x = 0; x < size; ++x) {
            const int t = std::clamp(static_cast<int>(f[x] * 256.0f), 0, 256);
            const int g = (Grain(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 13) * grainScale) >> 8;
            out[x].r = Byte(dr + ((kr * t) >> 8) + g);
            out[x].g = Byte(dg + ((kg * t) >> 8) + g);
            out[x].b = Byte(db + ((kb * t) >> 8) + ((g * 13) >> 4));
            out[x].a = 255;
        }
    };
    halvings = std::clamp(halvings, 0, static_cast<int>(std::log2(size)));
    const int side = size >> halvings, band = 1 << halvings;
    std::vector<Color32> px(static_cast<size_t>(side) * side);
    ForRows(side, [&](int y0, int y1) {
        std::vector<float> row(static_cast<size_t>(size));
        std::vector<Color32> rows(halvings > 0 ? static_cast<size_t>(size) * band : 0);
        for (int y = y0; y < y1; ++y) {
            Color32* out = &px[static_cast<size_t>(y) * side];
            if (halvings == 0) {
                paint(y, row.data(), out);
                continue;
            }
            for (int k = 0; k < band; ++k) paint(y * band + k, row.data(), &rows[static_cast<size_t>(k) * size]);
            const auto levels = Texture2D::BuildMipLevels(rows, size, band);
            std::copy_n(levels[static_cast<size_t>(halvings - 1)].begin(), side, out);
        }
    });
    return px;
}

// Border walls: soil in layers by height (texture v), wavy along u, with pale pebbles. Only the lower
// half of the pattern is made (size x size / 2): the walls never reach higher (see BorderRows).
std::vector<Color32> BorderPixels(int size, uint32_t seed) {
    static constexpr std::array<Rgb, 6> strata = {{
        {0.36f, 0.31f, 0.28f},  // bedrock
        {0.45f, 0.36f, 0.28f},
        {0.58f, 0.45f, 0.32f},
        {0.50f, 0.38f, 0.26f},
        {0.66f, 0.52f, 0.36f},
        {0.42f, 0.31f, 0.22f},  // dark topsoil
    }};
    std::vector<Color32> px(static_cast<size_t>(size) * BorderRows(size));
    const TileNoise wave(8, seed), pebbles(64, seed + 3);
    std::vector<float> waveRow(static_cast<size_t>(size));
    for (int x = 0; x < size; ++x) waveRow[static_cast<size_t>(x)] = wave.At(x * 8.0f / size, 0.5f) - 0.5f;
    const CoarseField pebbleField(size, size / 512, [&](float u, float v) { return pebbles.At(u * 64, v * 64); });
    const Rgb seam{0.25f, 0.2f, 0.16f}, stone{0.72f, 0.68f, 0.62f};
    const float bands = 5.0f;  // bands over the lower half: the walls use v up to about 0.4
    const int layers = static_cast<int>(strata.size());
    ForRows(BorderRows(size), [&](int y0, int y1) {
        std::vector<float> row(static_cast<size_t>(size));
        for (int y = y0; y < y1; ++y) {
            pebbleField.Row(y, row.data());
            const float v = static_cast<float>(y) / static_cast<float>(size);
            Color32* out = &px[static_cast<size_t>(y) * size];
            for (int x = 0; x < size; ++x) {
                float s = (v * 2.0f + waveRow[static_cast<size_t>(x)] * 0.08f) * bands;
                s -= std::floor(s / layers) * layers;
                const int band = std::min(static_cast<int>(s), layers - 1);
                Rgb c = strata[static_cast<size_t>(band)];
                if (s - static_cast<float>(band) < 0.06f) c = Mix(c, seam, 0.35f);  // thin dark seam between layers
                const float p = row[static_cast<size_t>(x)];
                if (p > 0.82f) c = Mix(c, stone, (p - 0.82f) * 3.0f);
                const int g = (Grain(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 5) * 15) >> 8;
                out[x] = {Byte(Fixed(c.r) + g), Byte(Fixed(c.g) + g), Byte(Fixed(c.b) + g), 255};
            }
        }
    });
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

// The pixels of that kind and size; a ground texture as its mip level `halvings` (the border ignores it).
std::vector<Color32> TerrainPixels(TerrainTexture kind, int size, int halvings = 0) {
    switch (kind) {
        case TerrainTexture::Grass: return GroundPixels(size, {0.29f, 0.50f, 0.20f}, {0.42f, 0.63f, 0.27f}, 0.08f, 11, halvings);
        case TerrainTexture::Sand: return GroundPixels(size, {0.84f, 0.74f, 0.52f}, {0.95f, 0.87f, 0.66f}, 0.08f, 23, halvings);
        case TerrainTexture::Snow: return GroundPixels(size, {0.74f, 0.79f, 0.88f}, {0.84f, 0.87f, 0.93f}, 0.04f, 37, halvings);
        case TerrainTexture::Border: return BorderPixels(size, 41);
    }
    return {};
}

// Roughly the average colour of each kind: what a texture shows until its pixels arrive.
Color32 MeanColour(TerrainTexture kind) {
    switch (kind) {
        case TerrainTexture::Grass: return {91, 145, 60, 255};
        case TerrainTexture::Sand: return {228, 206, 150, 255};
        case TerrainTexture::Snow: return {201, 212, 232, 255};
        case TerrainTexture::Border: return {127, 99, 74, 255};
    }
    return {128, 128, 128, 255};
}

// Rows of the image of that kind and size.
int ImageRows(TerrainTexture kind, int size) { return kind == TerrainTexture::Border ? BorderRows(size) : size; }

std::shared_ptr<Texture2D> NewTexture(TerrainTexture kind, int size, int width, int height) {
    auto tex = std::make_shared<Texture2D>(width, height, TextureFormat::RGB24, true);
    tex->name = std::string(BaseName(kind)) + "_" + std::to_string(size);
    tex->wrapMode = TextureWrapMode::Repeat;
    tex->filterMode = FilterMode::Trilinear;
    return tex;
}

// Set by SetGroundTextureSideLimit.
int& GroundSideLimit() {
    static int side = 0;
    return side;
}

// Textures whose pixels are made on worker threads, one texture at a time (each spreads its rows over
// the cores); a TerrainTextureStreamer installs each on the main thread as it is done, and the renderer
// uploads it over its next draws. The next image is begun once the last one is on the GPU and its CPU
// copy gone, so that a single image is held in memory at a time.
class TextureStream {
public:
    static std::shared_ptr<Texture2D> Start(TerrainTexture kind, int size) {
        auto tex = NewTexture(kind, size, 1, 1);
        tex->SetPixel32(0, 0, MeanColour(kind));
        tex->Apply();
        auto& jobs = Jobs();
        jobs.push_back({tex, kind, size, {}});
        if (jobs.size() == 1) Launch(jobs.front());
        return tex;
    }

    // Installs the finished job, if any (its upload costs the next frame some time), or, when `wait`,
    // all of them once they are done.
    static void Install(bool wait) {
        auto& jobs = Jobs();
        while (!jobs.empty()) {
            if (!wait && Uploading()) return;
            Job& job = jobs.front();
            if (!job.pixels.valid()) Launch(job);
            if (!wait && job.pixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
            Image image = job.pixels.get();
            // Moved in whole, mip levels made: the main thread only uploads. Nothing reads the ground
            // back, so the GPU copy is enough.
            if (auto tex = job.target.lock()) {
                tex->Install(image.width, image.height, std::move(image.pixels), std::move(image.mips), true);
                Upload() = {tex, 0};
            }
            jobs.erase(jobs.begin());
            if (!wait) return;
        }
    }

private:
    struct Image {
        std::vector<Color32> pixels;
        std::vector<std::vector<Color32>> mips;
        int width = 0, height = 0;
    };
    struct Job {
        std::weak_ptr<Texture2D> target;
        TerrainTexture kind;
        int size;
        std::future<Image> pixels;
    };
    static void Launch(Job& job) {
        // Ground textures start at the first mip level no larger than the limit; the border keeps all.
        int halvings = 0;
        if (const int limit = GroundSideLimit(); limit > 0 && job.kind != TerrainTexture::Border)
            while ((job.size >> halvings) > limit) ++halvings;
        job.pixels = WorkerPool::Shared().Async([kind = job.kind, size = job.size, halvings] {
            Image image;
            image.pixels = TerrainPixels(kind, size, halvings);
            image.width = size >> halvings;
            image.height = ImageRows(kind, size) >> halvings;
            image.mips = Texture2D::BuildMipLevels(image.pixels, image.width, image.height);
            return image;
        });
    }
    // The texture installed last, while a GPU uploads it. A texture that is not drawn (none of the
    // visible ground uses it) holds the next one back no more than kUploadFrames frames.
    struct Pending {
        std::weak_ptr<Texture2D> texture;
        int frames = 0;
    };
    static constexpr int kUploadFrames = 30;
    static Pending& Upload() {
        static Pending pending;
        return pending;
    }
    static bool Uploading() {
        Pending& p = Upload();
        const auto tex = p.texture.lock();
        // Without a GPU copy (a headless run, or nothing drew it yet) there is nothing to wait for.
        if (tex && tex->gpu && tex->HasPixels() && ++p.frames <= kUploadFrames) return true;
        p = {};
        return false;
    }
    static std::vector<Job>& Jobs() {
        static std::vector<Job> jobs;
        return jobs;
    }
};

}  // namespace

std::shared_ptr<Texture2D> MakeTerrainTexture(TerrainTexture kind, int size) {
    size = size < 16 ? 16 : size;
    auto tex = NewTexture(kind, size, size, ImageRows(kind, size));
    tex->SetPixels32(TerrainPixels(kind, size));
    tex->Apply();
    return tex;
}

void RegisterWorldTextures() {
    for (TerrainTexture kind : {TerrainTexture::Grass, TerrainTexture::Sand, TerrainTexture::Snow, TerrainTexture::Border}) {
        for (int size : {1024, 2048}) {
            Resources::RegisterFactory<Texture2D>("Textures/Nature/" + std::string(BaseName(kind)) + "_" + std::to_string(size),
                                                  [kind, size]() -> std::shared_ptr<Texture2D> {
                                                      if (!Runtime::Exists()) return MakeTerrainTexture(kind, size);
                                                      return TextureStream::Start(kind, size);
                                                  });
        }
    }
}

void SetGroundTextureSideLimit(int side) { GroundSideLimit() = std::max(0, side); }

void FinishTerrainTextures() { TextureStream::Install(true); }

void TerrainTextureStreamer::LateUpdate() { TextureStream::Install(false); }

}  // namespace florimo::content
