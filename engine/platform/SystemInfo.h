#pragma once
// What the game may ask about the device. Filled at start-up (memory, processors) and by the
// graphics backend when it starts (graphics device name, texture limit); headless runs keep the
// "null" graphics values.
#include <string>

namespace engine {

struct SystemInfo {
    static inline std::string deviceModel = "Desktop";
    static inline std::string operatingSystem;
    static inline int processorCount = 1;
    static inline int systemMemorySize = 0;    // megabytes
    static inline int graphicsMemorySize = 0;  // megabytes; 0 when the driver does not say
    static inline std::string graphicsDeviceName = "Null Device";
    static inline std::string graphicsDeviceVersion;
    static inline int maxTextureSize = 4096;

    // Reads memory, processor count and the operating system from the host.
    static void Detect();
};

}  // namespace engine
