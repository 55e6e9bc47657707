/*
 * Shuffles a table of 256 numbers from the seed, then blends the slopes it picks for the four
 * lattice points around a position into one smooth value. Sampling reads the table without
 * changing it.
 */
#include "noise.h"

#include <cmath>

namespace naturelib {

GradientNoise::GradientNoise(uint64_t seed) {
    std::array<uint16_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = uint16_t(i);
    uint64_t state = seed;
    for (int i = 255; i > 0; --i) {
        // Fisher-Yates shuffle: j is drawn from 0 to i, so the table stays a permutation.
        const int j = int(SplitMix64(state) % uint64_t(i + 1));
        std::swap(p[i], p[j]);
    }
    // Doubled so that the nested lookups need no wrap: the largest index is 255 + 255 + 1 = 511.
    for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

namespace {
// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

double Grad(int hash, double x, double y) {
    // 8 unit-ish directions.
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return x - y;
    case 2: return -x + y;
    case 3: return -x - y;
    case 4: return 1.41421356 * x;
    case 5: return -1.41421356 * x;
    case 6: return 1.41421356 * y;
    default: return -1.41421356 * y;
    }
}
} // namespace

double GradientNoise::Sample(double x, double y) const {
    // The lattice repeats every 256 cells: fold far coordinates back (no overflow on huge ones).
    if (!std::isfinite(x) || !std::isfinite(y)) return 0;
    x = std::fmod(x, 256.0);
    y = std::fmod(y, 256.0);
    if (x < 0) x += 256;
    if (y < 0) y += 256;
    const double fx = std::floor(x), fy = std::floor(y);
    // Adding 256 to a tiny negative coordinate can round to exactly 256; the mask folds that to
    // cell 0.
    const int xi = int(int64_t(fx) & 255), yi = int(int64_t(fy) & 255);
    const double dx = x - fx, dy = y - fy;
    const double u = Fade(dx), v = Fade(dy);
    const int aa = perm_[perm_[xi] + yi], ab = perm_[perm_[xi] + yi + 1];
    const int ba = perm_[perm_[xi + 1] + yi], bb = perm_[perm_[xi + 1] + yi + 1];
    const double x1 = Grad(aa, dx, dy) + u * (Grad(ba, dx - 1, dy) - Grad(aa, dx, dy));
    const double x2 = Grad(ab, dx, dy - 1) + u * (Grad(bb, dx - 1, dy - 1) - Grad(ab, dx, dy - 1));
    return x1 + v * (x2 - x1);
}

} // namespace naturelib
