// Filling the per-segment mesh arrays from the height field. Sizes are the caller's contract
// (see naturelib.h); every array may be null.
#pragma once

#include "naturelib.h"
#include "terrain.h"

namespace naturelib {

void FillGround(const Terrain& t, int segment, NlVec3* vertices, NlVec2* uv, NlVec3* normals,
                int32_t* indices, int textureSegments);
void FillEdge(const Terrain& t, int segment, int side, NlVec3* vertices, NlVec2* uv,
              NlVec3* normals, int32_t* indices);
void FillWater(const Terrain& t, int segment, NlVec3* vertices, NlVec3* normals, int32_t* indices,
               int edgeX, int edgeZ);
void FillWaterEdge(const Terrain& t, int segment, int side, NlVec3* vertices, NlVec2* uv,
                   NlVec3* normals, int32_t* indices);

// Whether the segment touches the given map side.
bool SegmentOnSide(const Terrain& t, int segment, int side);

} // namespace naturelib
