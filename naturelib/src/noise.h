// Seeded 2D gradient noise for the initial relief.
#pragma once

#include <array>
#include <cstdint>

namespace naturelib {

class GradientNoise {
public:
    explicit GradientNoise(uint64_t seed);
    // Smooth noise, roughly in [-1, 1], zero at integer lattice points.
    [[nodiscard]] double Sample(double x, double y) const;

private:
    std::array<uint16_t, 512> perm_{};
};

// splitmix64: a small, fast, well-mixed generator for seeding.
inline uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace naturelib
