#pragma once
// Pictures that come from outside (a web reply, a downloaded file): PNG or JPEG only, recognised by their
// first bytes, with their size checked before a pixel is decoded.
#include <cstdint>
#include <span>
#include <string>

#include "engine/platform/Png.h"

namespace engine::WebImage {

enum class Kind { Unknown, Png, Jpeg };
[[nodiscard]] Kind Sniff(std::span<const uint8_t> bytes);

// Decodes a PNG or JPEG whose sides are 1..maxSide pixels to RGBA8, bottom row first. False, with a
// reason, for any other kind of file, a bigger picture or broken data.
[[nodiscard]] bool Decode(std::span<const uint8_t> bytes, int maxSide, PngImage& out, std::string& error);

}  // namespace engine::WebImage
