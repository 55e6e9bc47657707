/*
 * Converts between PNG bytes and the engine's bottom-row-first RGBA8 pixels, using the stb
 * libraries for the format itself. Encode and Decode work purely in memory and both turn the rows
 * over; ReadFile and WriteFile wrap them with file access and put the path into most error texts.
 * EncodeJob runs the same Encode through the shared worker pool and keeps only a future, which
 * Ready polls and Take empties.
 */
#include "engine/platform/Png.h"

#include "engine/core/Files.h"
#include "engine/core/WorkerPool.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::Png {
namespace {
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

std::vector<uint8_t> Encode(int width, int height, std::span<const uint8_t> rgba, int channels) {
    std::vector<uint8_t> out;
    // The input must hold four bytes per pixel even when channels is 3: a 2 x 2 picture needs 16
    // bytes either way. Widening to size_t before multiplying keeps large sizes from overflowing
    // int.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return out;
    // PNG rows run top to bottom; ours bottom to top.
    const size_t rowIn = static_cast<size_t>(width) * 4;
    const size_t rowOut = static_cast<size_t>(width) * static_cast<size_t>(channels);
    std::vector<uint8_t> flipped(rowOut * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With height 3, output row 0 comes from input row 2, row 1 from row 1 and row 2 from row
        // 0.
        const uint8_t* src = rgba.data() + static_cast<size_t>(height - 1 - y) * rowIn;
        uint8_t* dst = flipped.data() + static_cast<size_t>(y) * rowOut;
        if (channels == 4) {
            std::memcpy(dst, src, rowIn);
        } else {
            for (int x = 0; x < width; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
        }
    }
    // stb may call the writer several times for one picture, so each piece is appended to out
    // rather than assigned.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            auto* p = static_cast<uint8_t*>(data);
            v->insert(v->end(), p, p + size);
        },
        &out, width, height, channels, flipped.data(), static_cast<int>(rowOut));
    return out;
}

EncodeJob::EncodeJob(int width, int height, std::vector<uint8_t> rgba, int channels) {
    // Held through a shared pointer so that copying the task copies a pointer and not the whole
    // picture.
    auto pixels = std::make_shared<const std::vector<uint8_t>>(std::move(rgba));
    auto work = [width, height, channels, pixels] { return Encode(width, height, *pixels, channels); };
    // On the program's pool, not a thread of its own: no start-up per picture, and a page can run it.
    result = WorkerPool::Shared().Async(std::move(work));
}

bool EncodeJob::Ready() const {
    // A zero wait only asks for the state and never blocks. After Take the future is no longer
    // valid; that counts as ready, so a polling loop still ends.
    return !result.valid() || result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Blocks until the encoding ends if called before Ready; a second call gives an empty vector,
// because get() uses the future up.
std::vector<uint8_t> EncodeJob::Take() { return result.valid() ? result.get() : std::vector<uint8_t>{}; }

bool Decode(std::span<const uint8_t> bytes, PngImage& out, std::string* error) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // stb_image also reads other formats, so this check is what limits Decode to PNG.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) {
        SetError(error, "not a PNG file");
        return false;
    }
    int w = 0, h = 0, n = 0;
    // The last argument makes stb return four channels whatever the file holds; n receives the
    // file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!pixels) {
        SetError(error, std::string("broken PNG: ") + stbi_failure_reason());
        return false;
    }
    out.width = w;
    out.height = h;
    const size_t row = static_cast<size_t>(w) * 4;
    out.rgba.resize(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row, pixels + static_cast<size_t>(h - 1 - y) * row, row);
    stbi_image_free(pixels);
    return true;
}

bool ReadFile(const std::string& path, PngImage& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open '" + path + "'");
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    if (!Decode(bytes, out, &why)) {
        SetError(error, "'" + path + "': " + why);
        return false;
    }
    return true;
}

bool WriteFile(const std::string& path, int width, int height, std::span<const uint8_t> rgba, int channels,
               std::string* error) {
    std::vector<uint8_t> bytes = Encode(width, height, rgba, channels);
    // Encode reports failure only through an empty result, so stop here before an existing file is
    // replaced with nothing.
    if (bytes.empty()) {
        SetError(error, "nothing to encode for '" + path + "'");
        return false;
    }
    std::string why;
    if (!Files::WriteAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why)) {
        SetError(error, why);
        return false;
    }
    return true;
}

}  // namespace engine::Png
