/*
 * Turns the height field into vertex, texture, normal and index arrays for one square segment at a
 * time: ground, border walls, water layers and water walls. Each filler finds the segment's first
 * cell and walks its cells or edge corners in a fixed order, with indices counted from the start
 * of that call's own arrays. Both wall fillers share one strip layout. Arrays are tested for null
 * one by one, so a caller can refresh positions and normals alone.
 */
#include "meshes.h"

#include <algorithm>
#include <vector>

namespace naturelib {

namespace {

struct SegmentCells {
    int i0, j0, n; // first cell (global) and cells per side
};

// Segments are numbered row by row, x first. With 4 segments per side and 8 cells per segment,
// segment 6 is column 2, row 1 and starts at cell (16, 8).
SegmentCells CellsOf(const Terrain& t, int segment) {
    const int s = t.Config().segments, n = t.Config().subSegments;
    return {(segment % s) * n, (segment / s) * n, n};
}

// A border strip runs along one edge of the segment: n + 1 corners from `first`, stepping
// along x (sides 0, 2) or z (sides 1, 3).
struct Strip {
    int ci, cj;      // first corner
    int di, dj;      // step between corners
    NlVec3 outward;
    bool flip;       // winding (top_k, bottom_k, top_k+1) faces inward on this side
};

// Sides 0 to 3 are low z, low x, high z and high x; other values fall into the last case. The high
// sides add n to reach the far corner line.
Strip StripOf(const Terrain& t, int segment, int side) {
    const SegmentCells c = CellsOf(t, segment);
    switch (side) {
    case 0: return {c.i0, c.j0, 1, 0, {0, 0, -1}, true};
    case 1: return {c.i0, c.j0, 0, 1, {-1, 0, 0}, false};
    case 2: return {c.i0, c.j0 + c.n, 1, 0, {0, 0, 1}, false};
    default: return {c.i0 + c.n, c.j0, 0, 1, {1, 0, 0}, true};
    }
}

// Expects vertices laid out top, bottom, top, bottom. Unflipped, k = 0 gives 0, 1, 2 and 2, 1, 3;
// flipping swaps two corners of each triangle so that the wall still faces outward.
void StripIndices(int n, bool flip, int32_t* indices) {
    for (int k = 0; k < n; ++k) {
        const int32_t t0 = 2 * k, b0 = 2 * k + 1, t1 = 2 * k + 2, b1 = 2 * k + 3;
        int32_t* q = indices + 6 * k;
        if (flip) {
            q[0] = t0; q[1] = t1; q[2] = b0;
            q[3] = t1; q[4] = b1; q[5] = b0;
        } else {
            q[0] = t0; q[1] = b0; q[2] = t1;
            q[3] = t1; q[4] = b0; q[5] = b1;
        }
    }
}

} // namespace

bool SegmentOnSide(const Terrain& t, int segment, int side) {
    const int s = t.Config().segments;
    const int col = segment % s, row = segment / s;
    switch (side) {
    case 0: return row == 0;
    case 1: return col == 0;
    case 2: return row == s - 1;
    default: return col == s - 1;
    }
}

void FillGround(const Terrain& t, int segment, NlVec3* vertices, NlVec2* uv, NlVec3* normals,
                int32_t* indices, int textureSegments) {
    const SegmentCells c = CellsOf(t, segment);
    const float cs = t.CellSize();
    // Texture coordinates come from map coordinates, so the texture repeats textureSegments times
    // per segment and runs on across segment borders.
    const float uvScale = float(textureSegments) / t.SegmentSide();
    // Each corner is shared by up to four cells: its normal is worked out once.
    const int row = c.n + 1;
    // Kept between calls to reuse its memory, and one per thread so that parallel fills do not
    // share it.
    thread_local std::vector<NlVec3> cornerNormals;
    if (normals) {
        cornerNormals.resize(size_t(row) * row);
        t.CornerNormals(c.i0, c.j0, c.n, cornerNormals.data());
    }
    int k = 0;
    for (int b = 0; b < c.n; ++b)
        for (int a = 0; a < c.n; ++a, ++k) {
            const int i = c.i0 + a, j = c.j0 + b;
            // Corners go round the cell in the order the height field uses, so triangle q lies
            // between corners q and q + 1.
            const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
            // Four corners and a centre, not shared with other cells: cell 2 starts at vertex 10
            // and index 24.
            const int base = 5 * k;
            for (int q = 0; q < 4; ++q) {
                const float x = t.CornerX(ci[q]), z = t.CornerX(cj[q]);
                if (vertices) vertices[base + q] = {x, t.Corner(ci[q], cj[q]), z};
                if (uv) uv[base + q] = {x * uvScale, z * uvScale};
                if (normals) normals[base + q] = cornerNormals[size_t((cj[q] - c.j0) * row + ci[q] - c.i0)];
            }
            const float mx = (float(i) + 0.5f) * cs, mz = (float(j) + 0.5f) * cs;
            if (vertices) vertices[base + 4] = {mx, t.Centre(i, j), mz};
            if (uv) uv[base + 4] = {mx * uvScale, mz * uvScale};
            if (normals) normals[base + 4] = t.CentreNormal(i, j);
            if (indices) {
                int32_t* q = indices + 12 * k;
                for (int tri = 0; tri < 4; ++tri) {
                    q[3 * tri + 0] = base + tri;
                    q[3 * tri + 1] = base + 4;
                    // The modulo closes the fan: the last triangle of cell 0 is 3, 4, 0.
                    q[3 * tri + 2] = base + (tri + 1) % 4;
                }
            }
        }
}

void FillEdge(const Terrain& t, int segment, int side, NlVec3* vertices, NlVec2* uv,
              NlVec3* normals, int32_t* indices) {
    const Strip s = StripOf(t, segment, side);
    const int n = t.Config().subSegments;
    const float bottom = t.Config().edgeMinY, scale = t.Config().edgeTextureScale;
    for (int k = 0; k <= n; ++k) {
        const int i = s.ci + s.di * k, j = s.cj + s.dj * k;
        const float x = t.CornerX(i), z = t.CornerX(j);
        const float top = t.Corner(i, j);
        // Ground below edgeMinY would turn the wall upside down, so it shrinks to zero height
        // there: bottom -5 and top -7 give low -7.
        const float low = std::min(bottom, top);
        const float along = s.di ? x : z;
        if (vertices) {
            vertices[2 * k] = {x, top, z};
            vertices[2 * k + 1] = {x, low, z};
        }
        if (uv) {
            uv[2 * k] = {along * scale, (top - bottom) * scale};
            uv[2 * k + 1] = {along * scale, (low - bottom) * scale};
        }
        if (normals) normals[2 * k] = normals[2 * k + 1] = s.outward;
    }
    if (indices) StripIndices(n, s.flip, indices);
}

void FillWater(const Terrain& t, int segment, NlVec3* vertices, NlVec3* normals, int32_t* indices,
               int edgeX, int edgeZ) {
    const SegmentCells c = CellsOf(t, segment);
    const NlMapConfig& k = t.Config();
    const int layers = k.waterLayers, n = c.n, row = n + 1;
    // The signs of edgeX and edgeZ choose which border vertices move inward, out of the plane of
    // the border walls. A segment 50 wide gives 0.05.
    const float inset = 0.001f * t.SegmentSide();
    for (int l = 0; l < layers; ++l) {
        // Layers spread evenly from the surface to the full depth: level 0, depth 6 and 3 layers
        // give 0, -3 and -6. A single layer must avoid the division by layers - 1.
        const float y = layers > 1 ? k.waterLevel - k.waterDepth * float(l) / float(layers - 1)
                                   : k.waterLevel;
        const int base = l * row * row;
        for (int b = 0; b <= n; ++b)
            for (int a = 0; a <= n; ++a) {
                float x = t.CornerX(c.i0 + a), z = t.CornerX(c.j0 + b);
                if (edgeX < 0 && a == 0) x += inset;
                if (edgeX > 0 && a == n) x -= inset;
                if (edgeZ < 0 && b == 0) z += inset;
                if (edgeZ > 0 && b == n) z -= inset;
                const int v = base + b * row + a;
                if (vertices) vertices[v] = {x, y, z};
                if (normals) normals[v] = {0, 1, 0};
            }
        if (indices) {
            int32_t* q = indices + l * 6 * n * n;
            for (int b = 0; b < n; ++b)
                for (int a = 0; a < n; ++a) {
                    const int32_t v00 = base + b * row + a, v10 = v00 + 1;
                    const int32_t v01 = v00 + row, v11 = v01 + 1;
                    q[0] = v00; q[1] = v01; q[2] = v10;
                    q[3] = v10; q[4] = v01; q[5] = v11;
                    q += 6;
                }
        }
    }
}

void FillWaterEdge(const Terrain& t, int segment, int side, NlVec3* vertices, NlVec2* uv,
                   NlVec3* normals, int32_t* indices) {
    const Strip s = StripOf(t, segment, side);
    const NlMapConfig& k = t.Config();
    const int n = k.subSegments;
    const float top = k.waterLevel, scale = k.edgeTextureScale;
    for (int q = 0; q <= n; ++q) {
        const int i = s.ci + s.di * q, j = s.cj + s.dj * q;
        const float x = t.CornerX(i), z = t.CornerX(j);
        // Where the ground stands above the water, low equals top and the wall has zero height.
        const float low = std::min(top, t.Corner(i, j));
        if (vertices) {
            vertices[2 * q] = {x, top, z};
            vertices[2 * q + 1] = {x, low, z};
        }
        if (uv) {
            const float along = (s.di ? x : z) * scale;
            uv[2 * q] = {along, (top - k.edgeMinY) * scale};
            uv[2 * q + 1] = {along, 0};
        }
        if (normals) normals[2 * q] = normals[2 * q + 1] = s.outward;
    }
    if (indices) StripIndices(n, s.flip, indices);
}

} // namespace naturelib
