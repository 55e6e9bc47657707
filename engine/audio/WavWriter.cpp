#include "engine/audio/WavWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {
void Put(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

// The samples go to a file of this process's own beside the target, renamed over it when complete:
// a run stopped midway, or another process reading the target meanwhile, never sees half a file.
WavWriter::WavWriter(const std::string& path, int channels, int rate)
    : target(path),
      temp(path + ".part" + std::to_string(::getpid())),
      file(temp, std::ios::binary | std::ios::trunc),
      channelCount(channels == 2 ? 2 : 1),
      sampleRate(rate) {
    ok = static_cast<bool>(file);
    if (ok) Header(0);
}

WavWriter::~WavWriter() { (void)Close(); }

void WavWriter::Header(uint32_t dataBytes) {
    file.write("RIFF", 4);
    Put(file, 36 + dataBytes, 4);
    file.write("WAVEfmt ", 8);
    Put(file, 16, 4);
    Put(file, 1, 2);  // PCM
    Put(file, static_cast<uint32_t>(channelCount), 2);
    Put(file, static_cast<uint32_t>(sampleRate), 4);
    Put(file, static_cast<uint32_t>(sampleRate * channelCount * 2), 4);
    Put(file, static_cast<uint32_t>(channelCount * 2), 2);
    Put(file, 16, 2);
    file.write("data", 4);
    Put(file, dataBytes, 4);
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
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    frames += static_cast<int64_t>(interleaved.size()) / channelCount;
    ok = static_cast<bool>(file);
    return ok;
}

bool WavWriter::Close() {
    if (closed) return ok;
    closed = true;
    if (!ok) return false;
    file.seekp(0);
    Header(static_cast<uint32_t>(frames * channelCount * 2));
    file.close();
    ok = !file.fail();
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, target, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        ok = false;
    }
    return ok;
}

bool WavWriter::WriteFile(const std::string& path, std::span<const float> interleaved, int channels, int rate) {
    WavWriter w(path, channels, rate);
    w.Write(interleaved);
    return w.Close();
}

}  // namespace engine
