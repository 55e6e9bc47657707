#pragma once
// Writes 16-bit PCM WAV files: a whole clip at once, or a stream of frames (the game's mix) whose
// header is completed when the writer closes. Samples are clamped to [-1, 1] first; a sample of v / 32768
// is written as v, exactly.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace engine {

class WavWriter {
public:
    // Opens a file without a name in the folder of `path` where the system allows it, else a temporary
    // file beside it; Close names it and renames it over `path`. Ok() tells whether that worked.
    WavWriter(const std::string& path, int channels, int rate);
    // Closes, completing the header.
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    [[nodiscard]] bool Ok() const { return ok; }
    // Appends interleaved samples; false once writing failed.
    bool Write(std::span<const float> interleaved);
    // Finishes the header and closes; false when anything failed on the way.
    bool Close();
    [[nodiscard]] int64_t FramesWritten() const { return frames; }

    // The whole file in one go; false (nothing logged) when it cannot be written.
    static bool WriteFile(const std::string& path, std::span<const float> interleaved, int channels, int rate);

private:
    void Header(uint32_t dataBytes);
    void Put(const char* bytes, size_t count);

    std::string target, temp;
    std::FILE* file = nullptr;
    bool unnamed = false;  // a process stopped before Close leaves nothing behind
    int channelCount;
    int sampleRate;
    int64_t frames = 0;
    bool ok = false;
    bool closed = false;
};

}  // namespace engine
