/*
 * Builds quality filters from JSON and reduces each one to a single boolean. FromJson creates the
 * test objects and their thresholds, and OnEnable later runs them and stores the result in
 * `passed`, which stays false until then. Parsing errors do not stop the reading: they clear a
 * shared `ok` flag that is passed down by reference, and FromJson turns a cleared flag into a
 * filter that cannot pass.
 */
#include "src/device/DeviceLockFilter.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace florimo {
namespace {

using Test = std::shared_ptr<const DeviceLockAndroid>;

// A missing key keeps the fallback and is no error. A value of another type, such as "4" or 4.0,
// also yields the fallback but clears ok. This function never sets ok to true, so a good field
// cannot hide an earlier bad one.
int IntField(const nlohmann::json& j, const char* key, int fallback, bool& ok) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number_integer()) {
        ok = false;
        return fallback;
    }
    return j[key].get<int>();
}

// One test from its asset text; null (and ok false) for an unknown or malformed one.
Test MakeTest(const nlohmann::json& j, bool& ok) {
    // The order of these checks matters: indexing a const JSON object is only valid for a key that
    // exists, and the string test guards the get below.
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ok = false;
        return nullptr;
    }
    const std::string type = j["type"].get<std::string>();
    if (type == "Cores") {
        auto t = std::make_shared<DeviceLockAndroidCores>();
        // The member's own default serves as the fallback, so an asset that names only the type
        // asks for 1 core.
        t->minimumCoresRequired = IntField(j, "minimumCoresRequired", t->minimumCoresRequired, ok);
        return t;
    }
    if (type == "Memory") {
        auto t = std::make_shared<DeviceLockAndroidMemory>();
        t->minimumRamRequired = IntField(j, "minimumRamRequired", t->minimumRamRequired, ok);
        return t;
    }
    if (type == "Texture") {
        auto t = std::make_shared<DeviceLockAndroidTexture>();
        t->minimumTextureSizeSupport = IntField(j, "minimumTextureSizeSupport", t->minimumTextureSizeSupport, ok);
        return t;
    }
    if (type == "SmallScreen") return std::make_shared<DeviceLockAndroidSmallScreen>();
    if (type == "FastGPU") return std::make_shared<DeviceLockAndroidFastGPU>();
    if (type == "SlowGPU") return std::make_shared<DeviceLockAndroidSlowGPU>();
    if (type == "KindleHack") return std::make_shared<DeviceLockKindleHack>();
    if (type == "Panasonic") return std::make_shared<DeviceLockAndroidPanasonic>();
    ok = false;
    return nullptr;
}

bool ReadTests(const nlohmann::json& j, const char* key, std::vector<Test>& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_array()) return false;
    bool ok = true;
    for (const auto& item : j[key]) {
        // A bad entry is left out while the rest are still read, so the list may be shorter than
        // the asset's; the return value reports it.
        if (auto t = MakeTest(item, ok)) out.push_back(std::move(t));
    }
    return ok;
}

}  // namespace

void DeviceLockFilter::OnEnable() {
    const auto passes = [](const Test& test) { return test && test->Evaluate(); };
    // The tests stand left of &&, so they run even when androidPass is already false. A null entry
    // counts as a failed test.
    passed = std::all_of(LockObjects.begin(), LockObjects.end(), passes) && androidPass;
    // The optional tests run when the required ones fail, but never change the result.
    if (!passed) (void)std::all_of(LockObjectsOptional.begin(), LockObjectsOptional.end(), passes);
}

std::shared_ptr<DeviceLockFilter> DeviceLockFilter::FromJson(const std::string& filterName, const nlohmann::json& j) {
    auto filter = std::make_shared<DeviceLockFilter>();
    filter->name = filterName;
    bool ok = j.is_object();
    if (ok) {
        if (j.contains("androidPass")) {
            if (j["androidPass"].is_boolean())
                filter->androidPass = j["androidPass"].get<bool>();
            else
                ok = false;
        }
        if (j.contains("EditorPass") && j["EditorPass"].is_boolean()) filter->EditorPass = j["EditorPass"].get<bool>();
        // ReadTests comes before `&& ok` so that short-circuiting cannot skip the list after an
        // earlier error.
        ok = ReadTests(j, "LockObjects", filter->LockObjects) && ok;
        ok = ReadTests(j, "LockObjectsOptional", filter->LockObjectsOptional) && ok;
    }
    if (!ok) {
        engine::Log::Error("DeviceLockFilter '" + filterName + "': malformed asset; the filter fails");
        // OnEnable combines androidPass with the test results, so false here fails the filter even
        // if the tests that were read all pass.
        filter->androidPass = false;
    }
    return filter;
}

}  // namespace florimo
