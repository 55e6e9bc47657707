#include "src/device/DeviceFacts.h"

#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"

namespace florimo {
namespace {

std::optional<DeviceFacts>& Forced() {
    static std::optional<DeviceFacts> facts;
    return facts;
}

}  // namespace

const DeviceFacts& DeviceFacts::Current() {
    if (Forced()) return *Forced();
    // The machine's facts, read afresh: the graphics backend fills its part when it starts.
    static DeviceFacts machine;
    machine = FromMachine();
    return machine;
}

void DeviceFacts::SetCurrent(DeviceFacts facts) { Forced() = std::move(facts); }

void DeviceFacts::UseMachine() { Forced().reset(); }

DeviceFacts DeviceFacts::FromMachine() {
    if (engine::SystemInfo::systemMemorySize == 0) engine::SystemInfo::Detect();
    DeviceFacts f;
    f.processorCount = engine::SystemInfo::processorCount;
    f.systemMemorySize = engine::SystemInfo::systemMemorySize;
    f.graphicsMemorySize = engine::SystemInfo::graphicsMemorySize;
    f.maxTextureSize = engine::SystemInfo::maxTextureSize;
    f.graphicsDeviceName = engine::SystemInfo::graphicsDeviceName;
    f.deviceModel = engine::SystemInfo::deviceModel;
    f.screenWidth = engine::Screen::width;
    f.screenHeight = engine::Screen::height;
    f.screenDpi = engine::Screen::dpi;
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
