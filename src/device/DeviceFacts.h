#pragma once
// What the quality tests know about the device: read once from the machine, or forced to a named
// profile ("low", "mid", "high") so that tests and screenshots see one tier whatever the machine.
#include <optional>
#include <string>
#include <string_view>

namespace florimo {

struct DeviceFacts {
    int processorCount = 1;
    int systemMemorySize = 0;    // megabytes
    int graphicsMemorySize = 0;  // megabytes
    int maxTextureSize = 0;      // pixels
    int screenWidth = 0;         // pixels
    int screenHeight = 0;        // pixels
    float screenDpi = 0;         // dots per inch; 0 when unknown
    std::string graphicsDeviceName;
    std::string deviceModel;

    // The facts every test reads. Until SetCurrent is called they are the machine's CPU and memory
    // facts with no graphics facts (FromMachine()).
    [[nodiscard]] static const DeviceFacts& Current();
    static void SetCurrent(DeviceFacts facts);

    // Processor count, memory and model name of this machine; the graphics fields stay empty
    // (the app fills them in once a graphics context exists).
    [[nodiscard]] static DeviceFacts FromMachine();
    // A made-up device of the named tier: "low", "mid" or "high"; none for any other name.
    [[nodiscard]] static std::optional<DeviceFacts> Profile(std::string_view name);
};

}  // namespace florimo
