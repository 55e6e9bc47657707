#pragma once

#include <cstdint>

namespace naturelib {

// Reorders triangles in place; indices must be valid for vertexCount (checked by the caller).
void OptimizeVertexCache(int32_t* indices, int triangleCount, int vertexCount, int cacheSize);

} // namespace naturelib
