/*
 * Turns the entries of a JSON object into Resources factories, so a filter is built only when its
 * factory runs. Registration has to come before LoadFilter, which looks up the same "Device/"
 * prefix.
 */
#include "content/device/DeviceFilters.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/core/ContentDir.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace florimo::content {
using namespace engine;

void RegisterDeviceFilters(const std::string& jsonText) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // takes the same error path as a wrong root type.
    const nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (!j.is_object()) {
        Log::Error("Device filters: the asset is not a JSON object; every filter fails");
        return;
    }
    for (const auto& [name, value] : j.items()) {
        if (name.starts_with("_")) continue;
        // The factory outlives j, so it holds its own copies of the name and the value.
        Resources::RegisterFactory<DeviceLockFilter>("Device/" + name, [name = std::string(name), value = nlohmann::json(value)] {
            auto filter = DeviceLockFilter::FromJson(name, value);
            filter->OnEnable();
            return filter;
        });
    }
}

void RegisterDeviceFilters() {
    const std::string path = ContentPath("device/filters.json");
    std::ifstream in(path);
    if (!in) {
        Log::Error("Device filters: cannot read " + path + "; every filter fails");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    RegisterDeviceFilters(text.str());
}

std::shared_ptr<const DeviceLockFilter> LoadFilter(const std::string& name) {
    return Resources::Load<DeviceLockFilter>("Device/" + name);
}

}  // namespace florimo::content
