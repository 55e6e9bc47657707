#pragma once
// PNG files in memory: RGBA8 pixels with row 0 at the bottom (the engine's texture order).
#include <cstdint>
#include <future>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, bottom row first
};

namespace Png {
// Encodes bottom-row-first RGBA8 pixels; channels 3 drops alpha. Empty on bad sizes.
[[nodiscard]] std::vector<uint8_t> Encode(int width, int height, std::span<const uint8_t> rgba, int channels = 4);
// Decodes any PNG (grey, palette, RGB, RGBA; 8 or 16 bits) to RGBA8. False, with a reason, on bad data.
[[nodiscard]] bool Decode(std::span<const uint8_t> bytes, PngImage& out, std::string* error = nullptr);
// Whole files. WriteFile replaces the file atomically (temporary file, then rename).
[[nodiscard]] bool ReadFile(const std::string& path, PngImage& out, std::string* error = nullptr);
[[nodiscard]] bool WriteFile(const std::string& path, int width, int height, std::span<const uint8_t> rgba,
                             int channels = 4, std::string* error = nullptr);

// An encoding on a worker thread, for pictures too large to encode within a frame. Poll Ready() on the
// owning thread; Take() then hands the bytes over (empty on bad sizes). It runs on the shared worker
// pool; where the pool has no workers the encoding happens in the constructor. A job destroyed while it
// runs finishes on its own (it owns its pixels) and its bytes are dropped.
class EncodeJob {
public:
    EncodeJob(int width, int height, std::vector<uint8_t> rgba, int channels = 4);
    EncodeJob(const EncodeJob&) = delete;
    EncodeJob& operator=(const EncodeJob&) = delete;
    [[nodiscard]] bool Ready() const;
    [[nodiscard]] std::vector<uint8_t> Take();

private:
    std::future<std::vector<uint8_t>> result;
};
}  // namespace Png

}  // namespace engine
