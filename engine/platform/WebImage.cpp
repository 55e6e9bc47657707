/*
 * Identifies a picture by its leading bytes and decodes PNG or JPEG data to bottom-row-first
 * RGBA8. Decode goes from the cheapest check to the dearest: signature, byte count, the size
 * stated in the header, then the pixels. The output is written only after every check and the
 * decoding have succeeded.
 */
#include "engine/platform/WebImage.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace engine::WebImage {

Kind Sniff(std::span<const uint8_t> bytes) {
    static constexpr uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested first, so short or empty input is never read past its end and comes out
    // as Unknown.
    if (bytes.size() >= sizeof png && std::memcmp(bytes.data(), png, sizeof png) == 0) return Kind::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return Kind::Jpeg;
    return Kind::Unknown;
}

bool Decode(std::span<const uint8_t> bytes, int maxSide, PngImage& out, std::string& error) {
    if (Sniff(bytes) == Kind::Unknown) {
        error = "not a PNG or JPEG picture";
        return false;
    }
    // stb takes the length as an int, so a larger buffer must be turned away before the cast
    // below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "the picture is too large";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads the dimensions without decoding, so the limit below applies before memory for the
    // pixels is allocated.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        error = std::string("broken picture: ") + stbi_failure_reason();
        return false;
    }
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                std::to_string(maxSide) + " on a side";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("broken picture: ") + stbi_failure_reason();
        return false;
    }
    const size_t row = static_cast<size_t>(w) * 4;
    out.width = w;
    out.height = h;
    out.rgba.resize(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)  // files run top to bottom; textures bottom to top
        std::memcpy(out.rgba.data() + static_cast<size_t>(h - 1 - y) * row, pixels + static_cast<size_t>(y) * row, row);
    stbi_image_free(pixels);
    return true;
}

}  // namespace engine::WebImage
