#pragma once
// The named device filter assets (filters.json), registered in Resources as "Device/<name>" and
// evaluated on first load, after the device facts are known.
#include <memory>
#include <string>

#include "src/device/DeviceLockFilter.h"

namespace florimo::content {

// Reads filters.json from the content folder and registers one factory per filter. A missing or
// malformed file is logged; every filter is then missing, which consumers read as "not passed".
void RegisterDeviceFilters();
// Registers the filters of one JSON text (tests use their own).
void RegisterDeviceFilters(const std::string& jsonText);

// The evaluated filter, or null (with a warning) when there is none of that name.
[[nodiscard]] std::shared_ptr<const DeviceLockFilter> LoadFilter(const std::string& name);

}  // namespace florimo::content
