/*
 * Numbers Objects from 1 and clears their shared life flag on destruction.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
int nextInstanceId = 1;
}
Object::Object() : instanceId(nextInstanceId++), alive(std::make_shared<bool>(true)) {}
Object::~Object() { *alive = false; }
}  // namespace engine
