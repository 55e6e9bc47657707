// Fuzz target: any bytes as an input script. It is read, then played for a few seconds of frames;
// nothing may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/RawInput.h"
#include "engine/input/ScriptedInputSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetEcho(false);
    auto script = engine::ScriptedInputSource::FromString(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!script) return 0;
    engine::RawInput raw;
    engine::InputState state;
    std::vector<bool> pauses;
    engine::Time::unscaledDeltaTime = 0.05f;
    for (int frame = 0; frame < 200 && !script->Finished(); ++frame) {
        script->Poll(raw);
        raw.BuildFrame(state, static_cast<float>(script->Clock()), pauses);
        pauses.clear();
    }
    return 0;
}
