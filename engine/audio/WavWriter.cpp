#include "engine/audio/WavWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Files.h"

namespace engine {
namespace {
void Append(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
}  // namespace

// The samples go to a file of this process's own, renamed over the target when complete: a run stopped
// midway, or another process reading the target meanwhile, never sees half a file. Where the folder's
// file system allows, that file has no name until it is complete, so a process killed midway leaves
// nothing at all; elsewhere it is a temporary file beside the target.
WavWriter::WavWriter(const std::string& path, int channels, int rate)
    : target(path), temp(path + ".part" + std::to_string(::getpid())), channelCount(channels == 2 ? 2 : 1), sampleRate(rate) {
#ifdef O_TMPFILE
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
        file = ::fdopen(fd, "wb");
        if (file) unnamed = true;
        else ::close(fd);
    }
#endif
    if (!file) file = std::fopen(temp.c_str(), "wb");
    ok = file != nullptr;
    if (ok) Header(0);
}

WavWriter::~WavWriter() { (void)Close(); }

void WavWriter::Put(const char* bytes, size_t count) {
    ok = ok && std::fwrite(bytes, 1, count, file) == count;
}

void WavWriter::Header(uint32_t dataBytes) {
    std::string h = "RIFF";
    Append(h, 36 + dataBytes, 4);
    h += "WAVEfmt ";
    Append(h, 16, 4);
    Append(h, 1, 2);  // PCM
    Append(h, static_cast<uint32_t>(channelCount), 2);
    Append(h, static_cast<uint32_t>(sampleRate), 4);
    Append(h, static_cast<uint32_t>(sampleRate * channelCount * 2), 4);
    Append(h, static_cast<uint32_t>(channelCount * 2), 2);
    Append(h, 16, 2);
    h += "data";
    Append(h, dataBytes, 4);
    Put(h.data(), h.size());
}

bool WavWriter::Write(std::span<const float> interleaved) {
    if (!ok || closed) return false;
    std::vector<char> bytes(interleaved.size() * 2);
    for (size_t i = 0; i < interleaved.size(); ++i) {
        const float x = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.0f, 1.0f) : 0.0f;
        // The same scale readers use (v / 32768), so a written sample reads back exactly.
        const auto v = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(std::lround(x * 32768.0f), -32768L, 32767L)));
        bytes[2 * i] = static_cast<char>(v & 0xff);
        bytes[2 * i + 1] = static_cast<char>(v >> 8);
    }
    Put(bytes.data(), bytes.size());
    frames += static_cast<int64_t>(interleaved.size()) / channelCount;
    return ok;
}

bool WavWriter::Close() {
    if (closed) return ok;
    closed = true;
    if (!file) return false;
    if (ok) {
        ok = std::fseek(file, 0, SEEK_SET) == 0;
        Header(static_cast<uint32_t>(frames * channelCount * 2));
        ok = ok && std::fflush(file) == 0;
    }
    if (ok && unnamed) {
        // The whole file gets its temporary name only now; the rename below puts it at the target.
        std::remove(temp.c_str());
        const std::string self = "/proc/self/fd/" + std::to_string(::fileno(file));
        ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, target, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        ok = false;
    }
    if (ok) Files::Written();
    return ok;
}

bool WavWriter::WriteFile(const std::string& path, std::span<const float> interleaved, int channels, int rate) {
    WavWriter w(path, channels, rate);
    w.Write(interleaved);
    return w.Close();
}

}  // namespace engine
