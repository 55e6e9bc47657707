#pragma once
// A named quality decision: a read-only data asset that combines device tests and is evaluated once,
// when it is loaded. Consumers only read Passed().
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "src/device/DeviceLockAndroid.h"

namespace florimo {

class DeviceLockFilter {
public:
    std::string name;
    // --- Android ---
    bool androidPass = true;
    std::vector<std::shared_ptr<const DeviceLockAndroid>> LockObjects;          // all required
    std::vector<std::shared_ptr<const DeviceLockAndroid>> LockObjectsOptional;  // never change the result
    // --- Editor ---
    bool EditorPass = true;
    // --- General ---
    bool passed = false;

    [[nodiscard]] bool Passed() const { return passed; }

    // Evaluates the tests into `passed`: every required test in order up to the first that fails
    // (an empty list passes), and androidPass. On failure the optional tests run up to their first
    // failure, for the log only.
    void OnEnable();

    // A filter from its asset text:
    //   {"androidPass": true, "LockObjects": [{"type": "Cores", "minimumCoresRequired": 4}, ...],
    //    "LockObjectsOptional": [...]}
    // Test types: Cores, Memory, Texture, SmallScreen, FastGPU, SlowGPU, KindleHack, Panasonic.
    // An unknown test or a malformed field is logged and makes the filter fail (a safe default:
    // the cheaper path). Not yet evaluated: call OnEnable.
    [[nodiscard]] static std::shared_ptr<DeviceLockFilter> FromJson(const std::string& name, const nlohmann::json& j);
};

// True for a filter that exists and passed; a missing filter chooses the cheaper path.
[[nodiscard]] inline bool Passes(const DeviceLockFilter* filter) { return filter && filter->Passed(); }
[[nodiscard]] inline bool Passes(const std::shared_ptr<const DeviceLockFilter>& filter) { return Passes(filter.get()); }

}  // namespace florimo
