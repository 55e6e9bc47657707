/*
 * Supplies the device facts that the quality tests read, from one of two sources: a forced set
 * held in a single optional, or a fresh copy of the engine's SystemInfo and Screen values. Current
 * picks the source on each call, so SetCurrent and UseMachine take effect at the next read.
 * Profile only hands back a made-up set, which changes nothing until a caller passes it to
 * SetCurrent.
 */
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
    // Assigning into the one static object lets a reference be returned, but a reference kept from
    // an earlier call then shows the new values too.
    machine = FromMachine();
    return machine;
}

// The fast and slow GPU tests keep their cached answers across this call; their ResetCache must
// run before they see the new device name.
void DeviceFacts::SetCurrent(DeviceFacts facts) { Forced() = std::move(facts); }

void DeviceFacts::UseMachine() { Forced().reset(); }

DeviceFacts DeviceFacts::FromMachine() {
    // Zero memory is taken as "not detected yet", so detection has to come before the copies
    // below.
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
    struct Named {
        std::string_view name;
        DeviceFacts facts;
    };
    // Processors, memory and graphics memory (MB), texture limit, screen width, height and dpi, GPU, model.
    static const Named kProfiles[] = {
        {"low", {2, 768, 128, 2048, 1024, 600, 160, "Adreno (TM) 205", "Generic Low Tablet"}},
        {"mid", {4, 1536, 256, 4096, 1280, 800, 213, "Mali-400 MP", "Generic Mid Tablet"}},
        {"high", {8, 4096, 1024, 8192, 2560, 1600, 320, "Adreno (TM) 330", "Generic High Tablet"}},
    };
    for (const Named& p : kProfiles)
        if (p.name == name) return p.facts;
    return std::nullopt;
}

}  // namespace florimo
