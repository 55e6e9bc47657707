#pragma once
// Binds the touch service's sources to the engine's input.
#include <memory>

#include "src/input/SimplyTouch.h"

namespace florimo {

// The source for this device: touch screen on handheld devices, mouse on desktops, none otherwise.
[[nodiscard]] std::unique_ptr<SimplyTouch::TouchProxy> MakeTouchProxyForDevice(SimplyTouch& st);

}  // namespace florimo
