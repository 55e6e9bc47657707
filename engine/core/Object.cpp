/*
 * Numbers each object, gives it the shared life flag that a Ref tests, and stops the program when
 * an empty Ref is dereferenced.
 */
#include "engine/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

namespace engine {
namespace {
int nextInstanceId = 1;
}
Object::Object() : instanceId(nextInstanceId++), alive(std::make_shared<bool>(true)) {}
Object::~Object() { *alive = false; }

void RefDereferenceFault(const char* type, bool wasSet) {
    int status = 0;
    // The result is a malloc'ed buffer, hence the free below.
    char* readable = abi::__cxa_demangle(type, nullptr, nullptr, &status);
    std::fprintf(stderr, "Ref<%s> dereferenced %s\n", status == 0 && readable ? readable : type,
                 wasSet ? "after its target was destroyed" : "while empty");
    std::free(readable);
    std::abort();
}
}  // namespace engine
