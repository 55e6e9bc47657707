#include "src/device/DeviceFacts.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace florimo {
namespace {

DeviceFacts& Stored() {
    static DeviceFacts facts = DeviceFacts::FromMachine();
    return facts;
}

int ReadMemoryMegabytes() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    while (in >> key) {
        if (key == "MemTotal:") {
            in >> kb;
            return static_cast<int>(kb / 1024);
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

std::string ReadModelName() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string line;
    if (std::getline(in, line) && !line.empty()) return line;
    return "Desktop";
}

}  // namespace

const DeviceFacts& DeviceFacts::Current() { return Stored(); }

void DeviceFacts::SetCurrent(DeviceFacts facts) { Stored() = std::move(facts); }

DeviceFacts DeviceFacts::FromMachine() {
    DeviceFacts f;
    const unsigned cores = std::thread::hardware_concurrency();
    f.processorCount = cores > 0 ? static_cast<int>(cores) : 1;
    f.systemMemorySize = ReadMemoryMegabytes();
    f.deviceModel = ReadModelName();
    return f;
}

std::optional<DeviceFacts> DeviceFacts::Profile(std::string_view name) {
    DeviceFacts f;
    if (name == "low") {
        f.processorCount = 2;
        f.systemMemorySize = 768;
        f.graphicsMemorySize = 128;
        f.maxTextureSize = 2048;
        f.screenWidth = 1024;
        f.screenHeight = 600;
        f.screenDpi = 160;
        f.graphicsDeviceName = "Adreno (TM) 205";
        f.deviceModel = "Generic Low Tablet";
    } else if (name == "mid") {
        f.processorCount = 4;
        f.systemMemorySize = 1536;
        f.graphicsMemorySize = 256;
        f.maxTextureSize = 4096;
        f.screenWidth = 1280;
        f.screenHeight = 800;
        f.screenDpi = 213;
        f.graphicsDeviceName = "Mali-400 MP";
        f.deviceModel = "Generic Mid Tablet";
    } else if (name == "high") {
        f.processorCount = 8;
        f.systemMemorySize = 4096;
        f.graphicsMemorySize = 1024;
        f.maxTextureSize = 8192;
        f.screenWidth = 2560;
        f.screenHeight = 1600;
        f.screenDpi = 320;
        f.graphicsDeviceName = "Adreno (TM) 330";
        f.deviceModel = "Generic High Tablet";
    } else {
        return std::nullopt;
    }
    return f;
}

}  // namespace florimo
