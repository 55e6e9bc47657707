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

    // The facts every test reads: those forced with SetCurrent, else the machine's (FromMachine()).
    // Valid until the next SetCurrent or UseMachine.
    [[nodiscard]] static const DeviceFacts& Current();
    // Forces the facts (a --device-profile, a test) until UseMachine.
    static void SetCurrent(DeviceFacts facts);
    static void UseMachine();

    // This machine as the engine reports it: processors, memory and model, the graphics device name
    // and texture limit (once the graphics backend has started), and the screen's size and density.
    [[nodiscard]] static DeviceFacts FromMachine();
    // A made-up device of the named tier: "low", "mid" or "high"; none for any other name.
    [[nodiscard]] static std::optional<DeviceFacts> Profile(std::string_view name);
};

}  // namespace florimo
