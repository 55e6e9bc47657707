/*
 * Holds a square height field with a sample at each cell corner and each cell centre, so a cell is
 * four flat triangles meeting in the middle. Height queries, normals and ray hits work on those
 * same triangles. The constructor sizes the arrays, generates the relief from noise and computes
 * the segments' height bounds. Sculpting changes samples under a round brush, smooths them, limits
 * the steps between neighbours, then lists the changed segments and refreshes their bounds. A
 * running stamp marks what the current edit has already recorded, which saves clearing the marks
 * each time.
 */
#include "terrain.h"

#include "cells.h"
#include "noise.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace naturelib {

namespace {

// Slack for float rounding, so that a step which equals maxDiff up to rounding is not corrected
// again.
constexpr float kMaxDiffTolerance = 1e-4f;

// Height and local gradient (per cell side) of triangle k of a cell at local (fu, fv).
// Triangles in mesh order: 0 bottom (c0 c1), 1 right (c1 c2), 2 top (c2 c3), 3 left (c3 c0),
// corners c0 (0,0) c1 (1,0) c2 (1,1) c3 (0,1), centre m.
struct CellHeights {
    float h0, h1, h2, h3, hm;
};

// The two diagonals split the cell. For (0.2, 0.5), dx is -0.3 and dz is 0, so the first three
// tests fail and the answer is 3, left. Ties go to the earlier test; on a shared edge both
// triangles give the same height, though not the same slope.
inline int TriangleAt(double fu, double fv) {
    const double dx = fu - 0.5, dz = fv - 0.5;
    const double ax = std::fabs(dx), az = std::fabs(dz);
    if (dz <= -ax) return 0;
    if (dx >= az) return 1;
    if (dz >= ax) return 2;
    return 3;
}

// Each case starts at one corner, moves along the outer edge, then inward, where the height gains
// 2 * hm minus both edge corners per cell side. With h0 = 0, h1 = 2 and hm = 3, the point (0.5,
// 0.25) gives 0 + 1 + 4 * 0.25 = 2.
inline double TriangleHeight(const CellHeights& c, int k, double fu, double fv) {
    switch (k) {
    case 0: return c.h0 + double(c.h1 - c.h0) * fu + (2.0 * c.hm - c.h0 - c.h1) * fv;
    case 1: return c.h1 + double(c.h2 - c.h1) * fv + (2.0 * c.hm - c.h1 - c.h2) * (1 - fu);
    case 2: return c.h2 + double(c.h3 - c.h2) * (1 - fu) + (2.0 * c.hm - c.h2 - c.h3) * (1 - fv);
    default: return c.h3 + double(c.h0 - c.h3) * (1 - fv) + (2.0 * c.hm - c.h3 - c.h0) * fu;
    }
}

// These are the derivatives of TriangleHeight and must change with it. Signs turn negative where
// that formula measures from the far side, as in 1 - fu.
inline void TriangleGradient(const CellHeights& c, int k, float& gu, float& gv) {
    switch (k) {
    case 0: gu = c.h1 - c.h0; gv = 2 * c.hm - c.h0 - c.h1; break;
    case 1: gu = -(2 * c.hm - c.h1 - c.h2); gv = c.h2 - c.h1; break;
    case 2: gu = -(c.h3 - c.h2); gv = -(2 * c.hm - c.h2 - c.h3); break;
    default: gu = 2 * c.hm - c.h3 - c.h0; gv = -(c.h0 - c.h3); break;
    }
}

inline NlVec3 Normalized(float x, float y, float z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    // Written as a negation so that NaN is caught along with zero length; these and an overflowed
    // length give straight up.
    if (!(len > 0) || !std::isfinite(len)) return {0, 1, 0};
    return {x / len, y / len, z / len};
}

} // namespace

// Divides by size and by the segment and cell counts, so none may be zero. The stamp arrays must
// be sized before the relief is generated, because limiting its steps calls Touch, and the bounds
// come last because they read the finished heights.
Terrain::Terrain(const NlMapConfig& config, uint32_t seed) : config_(config) {
    cells_ = config.segments * config.subSegments;
    cellSize_ = config.size / float(cells_);
    invCell_ = float(cells_) / config.size;
    segmentSide_ = config.size / float(config.segments);
    segmentInv_ = float(config.segments) / config.size;
    maxDiff_ = config.maxDiff;
    // Corners come first in heights_, then centres, both row by row. With 4 cells per side there
    // are 25 corners, so sample 25 is the centre of cell (0, 0).
    centreBase_ = (cells_ + 1) * (cells_ + 1);
    heights_.assign(size_t(centreBase_) + size_t(cells_) * cells_, 0.0f);
    segMin_.assign(SegmentCount(), 0.0f);
    segMax_.assign(SegmentCount(), 0.0f);
    touchStamp_.assign(heights_.size(), 0);
    segStamp_.assign(SegmentCount(), 0);
    GenerateRelief(seed);
    for (int s = 0; s < SegmentCount(); ++s) RecomputeSegmentBounds(s);
}

// --- Samples ---

void Terrain::SamplePosition(int s, float& x, float& z) const {
    if (s < centreBase_) {
        x = float(s % (cells_ + 1)) * cellSize_;
        z = float(s / (cells_ + 1)) * cellSize_;
    } else {
        const int c = s - centreBase_;
        // With 4 cells per side, sample 31 is centre 6, which is cell (2, 1), and lies at 2.5 and
        // 1.5 cell sides.
        x = (float(c % cells_) + 0.5f) * cellSize_;
        z = (float(c / cells_) + 0.5f) * cellSize_;
    }
}

// Neighbours are the samples joined by a mesh edge. A corner inside the map has 8, four corners
// and four centres, while a corner of the map itself has 3; a centre has its 4 corners. The
// relation works both ways, which step limiting and change marking rely on.
int Terrain::Neighbours(int s, int out[8]) const {
    int n = 0;
    if (s < centreBase_) {
        const int i = s % (cells_ + 1), j = s / (cells_ + 1);
        if (i > 0) out[n++] = s - 1;
        if (i < cells_) out[n++] = s + 1;
        if (j > 0) out[n++] = s - (cells_ + 1);
        if (j < cells_) out[n++] = s + (cells_ + 1);
        for (int b = j - 1; b <= j; ++b)
            for (int a = i - 1; a <= i; ++a)
                if (a >= 0 && b >= 0 && a < cells_ && b < cells_) out[n++] = CentreIndex(a, b);
    } else {
        const int c = s - centreBase_;
        const int i = c % cells_, j = c / cells_;
        out[n++] = CornerIndex(i, j);
        out[n++] = CornerIndex(i + 1, j);
        out[n++] = CornerIndex(i, j + 1);
        out[n++] = CornerIndex(i + 1, j + 1);
    }
    return n;
}

NlVec3 Terrain::CornerNormal(int i, int j) const {
    // Every ground triangle has the same projected area, so summing (-dh/dx, 1, -dh/dz) over the
    // incident triangles is the area-weighted normal.
    static constexpr int kTris[4][2] = {{0, 3}, {0, 1}, {1, 2}, {2, 3}};
    float sx = 0, sy = 0, sz = 0;
    for (int q = 0; q < 4; ++q) {
        // q goes round the four cells that meet at the corner. The corner is c0, c1, c2 and c3 of
        // them in turn, and kTris names the two triangles that touch it there. Cells off the map
        // are skipped, so border normals rest on fewer triangles.
        const int a = (q == 0 || q == 3) ? i : i - 1;
        const int b = (q <= 1) ? j : j - 1;
        if (a < 0 || b < 0 || a >= cells_ || b >= cells_) continue;
        const CellHeights c{Corner(a, b), Corner(a + 1, b), Corner(a + 1, b + 1), Corner(a, b + 1),
                            Centre(a, b)};
        for (int k : kTris[q]) {
            float gu, gv;
            TriangleGradient(c, k, gu, gv);
            sx -= gu * invCell_;
            sz -= gv * invCell_;
            sy += 1;
        }
    }
    return Normalized(sx, sy, sz);
}

void Terrain::CornerNormals(int i0, int j0, int n, NlVec3* out) const {
    // Slope terms (gu, gv) * invCell_ of the 4 triangles of every cell around the corners,
    // including the ring of cells just outside; summed below exactly as CornerNormal does.
    static constexpr int kTris[4][2] = {{0, 3}, {0, 1}, {1, 2}, {2, 3}};
    // One extra cell on each side, since a corner on the rim also touches cells outside the block.
    const int side = n + 2;
    thread_local std::vector<float> slopes;
    slopes.resize(size_t(side) * side * 8);
    for (int b = 0; b < side; ++b)
        for (int a = 0; a < side; ++a) {
            const int ci = i0 - 1 + a, cj = j0 - 1 + b;
            // The buffer is not cleared, so slots of cells off the map keep old values. The
            // summing loop below must skip exactly the same cells.
            if (ci < 0 || cj < 0 || ci >= cells_ || cj >= cells_) continue;
            const CellHeights c{Corner(ci, cj), Corner(ci + 1, cj), Corner(ci + 1, cj + 1),
                                Corner(ci, cj + 1), Centre(ci, cj)};
            float* g = slopes.data() + (size_t(b) * side + a) * 8;
            for (int k = 0; k < 4; ++k) {
                float gu, gv;
                TriangleGradient(c, k, gu, gv);
                g[2 * k] = gu * invCell_;
                g[2 * k + 1] = gv * invCell_;
            }
        }
    for (int jb = 0; jb <= n; ++jb)
        for (int ia = 0; ia <= n; ++ia) {
            const int i = i0 + ia, j = j0 + jb;
            float sx = 0, sy = 0, sz = 0;
            for (int q = 0; q < 4; ++q) {
                const int a = (q == 0 || q == 3) ? i : i - 1;
                const int b = (q <= 1) ? j : j - 1;
                if (a < 0 || b < 0 || a >= cells_ || b >= cells_) continue;
                // The + 1 accounts for the outer ring: cell (i0, j0) is stored at (1, 1).
                const float* g = slopes.data() + (size_t(b - j0 + 1) * side + (a - i0 + 1)) * 8;
                for (int k : kTris[q]) {
                    sx -= g[2 * k];
                    sz -= g[2 * k + 1];
                    sy += 1;
                }
            }
            out[jb * (n + 1) + ia] = Normalized(sx, sy, sz);
        }
}

NlVec3 Terrain::CentreNormal(int i, int j) const {
    const CellHeights c{Corner(i, j), Corner(i + 1, j), Corner(i + 1, j + 1), Corner(i, j + 1),
                        Centre(i, j)};
    float sx = 0, sz = 0;
    for (int k = 0; k < 4; ++k) {
        float gu, gv;
        TriangleGradient(c, k, gu, gv);
        sx -= gu * invCell_;
        sz -= gv * invCell_;
    }
    // Four triangles each add 1 to the vertical part.
    return Normalized(sx, 4, sz);
}

// --- Queries ---

float Terrain::Height(float x, float z) const { return HeightAndNormal(x, z, nullptr); }

// Points off the map take the height of the nearest border point. The normal is that of the flat
// triangle hit, not a blend like CornerNormal, and may be left out by passing null.
float Terrain::HeightAndNormal(float x, float z, NlVec3* normal) const {
    const float size = config_.size;
    x = std::clamp(x, 0.0f, size);
    z = std::clamp(z, 0.0f, size);
    const float u = x * invCell_, v = z * invCell_;
    // The upper limit keeps x == size in the last cell, with fu = 1, instead of reading past the
    // grid.
    const int i = ClampedFloor(u, 0, cells_ - 1), j = ClampedFloor(v, 0, cells_ - 1);
    const float fu = u - float(i), fv = v - float(j);
    const CellHeights c{Corner(i, j), Corner(i + 1, j), Corner(i + 1, j + 1), Corner(i, j + 1),
                        Centre(i, j)};
    const int k = TriangleAt(fu, fv);
    if (normal) {
        float gu, gv;
        TriangleGradient(c, k, gu, gv);
        *normal = Normalized(-gu * invCell_, 1, -gv * invCell_);
    }
    // Interpolation rounding must not step outside the height limits.
    return std::clamp(float(TriangleHeight(c, k, fu, fv)), config_.minY, config_.maxY);
}

// Returns the ray parameter t of the first hit, in multiples of d, or -1 for a miss. The surface
// is hit from above and from below alike. It clips the ray to the map, then walks the cells in the
// order the ray crosses them.
double Terrain::Raycast(const Vec3d& o, const Vec3d& d) const {
    const double size = config_.size;
    const double c = cellSize_;
    if (d.x == 0 && d.z == 0) {
        if (o.x < 0 || o.z < 0 || o.x > size || o.z > size) return -1;
        const double h = Height(float(o.x), float(o.z));
        if (o.y == h) return 0;
        if (d.y == 0) return -1;
        // A vertical ray meets one point: from height 10 with d.y = -2 and ground at 4, t is 3. A
        // negative t lies behind the origin.
        const double t = (h - o.y) / d.y;
        return t >= 0 ? t : -1;
    }
    // Clip to the map square.
    double t0 = 0, t1 = std::numeric_limits<double>::infinity();
    const double os[2] = {o.x, o.z}, ds[2] = {d.x, d.z};
    for (int a = 0; a < 2; ++a) {
        if (ds[a] == 0) {
            if (os[a] < 0 || os[a] > size) return -1;
            continue;
        }
        // With size 100, an origin at -20 and direction 2, the ray is inside from t = 10 to t =
        // 60. Since t0 starts at 0, nothing behind the origin counts.
        double ta = (0 - os[a]) / ds[a], tb = (size - os[a]) / ds[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (!(t0 <= t1)) return -1;

    const double inv = 1.0 / c;
    const double px = o.x + d.x * t0, pz = o.z + d.z * t0;
    int i = ClampedFloor(px * inv, 0, cells_ - 1);
    int j = ClampedFloor(pz * inv, 0, cells_ - 1);
    const int stepX = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
    const int stepZ = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
    const double inf = std::numeric_limits<double>::infinity();
    const double dtx = stepX ? c / std::fabs(d.x) : inf;
    const double dtz = stepZ ? c / std::fabs(d.z) : inf;
    // Border crossings are measured from the origin, not from the map entry, so they compare
    // directly with t0 and t1. Moving up, the next border is i + 1; moving down, it is i.
    double tMaxX = stepX ? ((i + (stepX > 0 ? 1 : 0)) * c - o.x) / d.x : inf;
    double tMaxZ = stepZ ? ((j + (stepZ > 0 ? 1 : 0)) * c - o.z) / d.z : inf;

    double t = t0;
    // Far more steps than a straight walk across the grid needs, so the loop ends whatever
    // rounding does.
    for (int guard = 0; guard < 4 * (cells_ + 2); ++guard) {
        const double tNext = std::min({tMaxX, tMaxZ, t1});
        if (tNext >= t) {
            // Cell (i, j) over [t, tNext]: split at the two diagonals, then each piece lies on one
            // triangle and the height difference along the ray is linear.
            const CellHeights ch{Corner(i, j), Corner(i + 1, j), Corner(i + 1, j + 1),
                                 Corner(i, j + 1), Centre(i, j)};
            // The origin's position relative to this cell, in cell sides; it may lie far outside 0
            // to 1.
            const double fu0 = o.x * inv - i, fv0 = o.z * inv - j;
            const double du = d.x * inv, dv = d.z * inv;
            double cuts[4] = {t, 0, 0, tNext};
            int nc = 1;
            if (du != dv) { // fu == fv
                // Solves fu0 + du * t == fv0 + dv * t. With fu0 = 0, fv0 = 0.25, du = 1 and dv =
                // 0, this diagonal is cut at 0.25 and the other at 0.75. Parallel rays are skipped
                // to avoid dividing by zero.
                const double tc = (fv0 - fu0) / (du - dv);
                if (tc > t && tc < tNext) cuts[nc++] = tc;
            }
            if (du != -dv) { // fu + fv == 1
                const double tc = (1 - fu0 - fv0) / (du + dv);
                if (tc > t && tc < tNext) cuts[nc++] = tc;
            }
            if (nc == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
            cuts[nc++] = tNext;
            for (int p = 0; p + 1 < nc; ++p) {
                const double a = cuts[p], b = cuts[p + 1];
                // The midpoint picks the triangle, because the ends of a piece lie on edges where
                // rounding could choose a neighbour.
                const double m = 0.5 * (a + b);
                const int k = TriangleAt(fu0 + du * m, fv0 + dv * m);
                const double ga = o.y + d.y * a - TriangleHeight(ch, k, fu0 + du * a, fv0 + dv * a);
                const double gb = o.y + d.y * b - TriangleHeight(ch, k, fu0 + du * b, fv0 + dv * b);
                if (ga == 0) return a;
                if ((ga < 0) != (gb < 0) || gb == 0) {
                    const double den = ga - gb;
                    // The gap is linear over the piece, so its zero follows by proportion: gaps 2
                    // and -6 over t from 4 to 8 give 4 + 4 * 2 / 8 = 5.
                    const double tt = den != 0 ? a + (b - a) * (ga / den) : a;
                    return std::clamp(tt, a, b);
                }
            }
        }
        if (tNext >= t1) break;
        // A crossing that rounding puts before the map entry must not take the walk back outside it.
        if (tMaxX < tMaxZ) {
            i += stepX;
            t = std::max(t, tMaxX);
            tMaxX += dtx;
        } else {
            j += stepZ;
            t = std::max(t, tMaxZ);
            tMaxZ += dtz;
        }
        if (i < 0 || j < 0 || i >= cells_ || j >= cells_) break;
    }
    return -1;
}

// --- Relief ---

void Terrain::GenerateRelief(uint32_t seed) {
    const NlMapConfig& k = config_;
    // The limit of 8 matches the size of the offset arrays.
    const int octaves = std::clamp(int(std::lround(k.randOctaves)), 1, 8);
    const GradientNoise noise(0x6E6174757265ull ^ seed);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 17;
    double offX[8], offZ[8];
    for (int o = 0; o < octaves; ++o) {
        // Noise is zero at lattice points, so without offsets all octaves would vanish together at
        // the map's origin. Offsets run from 0 to 255.99, the period of the noise.
        offX[o] = double(SplitMix64(state) % 25600) / 100.0;
        offZ[o] = double(SplitMix64(state) % 25600) / 100.0;
    }
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (size_t s = 0; s < heights_.size(); ++s) {
        float x, z;
        SamplePosition(int(s), x, z);
        double f = double(k.randScale) * k.randStartFactor;
        double amp = 1, sum = 0, norm = 0;
        for (int o = 0; o < octaves; ++o) {
            sum += amp * noise.Sample(x * f + offX[o], z * f + offZ[o]);
            // Dividing by the sum of the weights gives an average; the absolute value keeps that
            // valid for a negative persistence. Three octaves at 0.5 give 1.75.
            norm += std::fabs(amp);
            amp *= k.randPersistence;
            f *= k.randResolution;
        }
        const double v = norm > 0 ? sum / norm : 0;
        heights_[s] = float(v);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Stretch the noise over the full relief range, so every map has some water and some high
    // ground whatever the noise statistics: lowest point waterLevel - 0.75 * amplitude, highest
    // waterLevel + 1.25 * amplitude.
    const double span = highest - lowest;
    for (float& h : heights_) {
        // A flat field has no range to stretch; 0.375 makes the bracket below zero, which puts it
        // exactly at waterLevel.
        const double unit = span > 1e-12 ? (h - lowest) / span : 0.375;
        const double v = k.waterLevel + double(k.randMaxFactor) * (2.0 * unit - 0.75);
        h = std::clamp(float(v), k.minY, k.maxY);
    }
    if (maxDiff_ > 0) {
        work_.resize(heights_.size());
        // Every sample is queued, since fresh noise may break the step limit anywhere. Only peaks
        // are cut down, so the lowest point stays.
        for (size_t s = 0; s < heights_.size(); ++s) work_[s] = int(s);
        ++stamp_;
        touched_.clear();
        oldHeights_.clear();
        EnforceMaxDiff(work_, true);
    }
}

// --- Sculpting ---

void Terrain::Touch(int s) {
    if (touchStamp_[s] == stamp_) return;
    touchStamp_[s] = stamp_;
    touched_.push_back(s);
    oldHeights_.push_back(heights_[s]);
}

void Terrain::EnforceMaxDiff(std::vector<int>& work, bool lowerHigh) {
    // The bound is an envelope: with lowerHigh every height becomes min over samples j of
    // (h_j + maxDiff * steps to j), otherwise the max of (h_j - maxDiff * steps). That is a
    // shortest-path problem, so the samples are settled in height order (Dijkstra, from the
    // lowest up or from the highest down): each one at most once, whatever the config.
    // `work` must hold every changed sample and its neighbours.
    const float d = maxDiff_;
    heap_.clear();
    const float sign = lowerHigh ? 1.0f : -1.0f; // heap_ is a max-heap on sign * -h
    for (int s : work) heap_.push_back({-sign * heights_[s], s});
    std::make_heap(heap_.begin(), heap_.end());
    int nb[8];
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end());
        const auto [key, s] = heap_.back();
        heap_.pop_back();
        const float h = heights_[s];
        // The exact comparison is sound because a changed height is queued again with its new key,
        // so the newer entry does the work.
        if (key != -sign * h) continue; // stale entry: s changed after it was queued
        const int n = Neighbours(s, nb);
        for (int q = 0; q < n; ++q) {
            const int t = nb[q];
            const bool violates = lowerHigh ? heights_[t] > h + d + kMaxDiffTolerance
                                            : heights_[t] < h - d - kMaxDiffTolerance;
            if (!violates) continue;
            Touch(t);
            // The new value lies between h and the old height, so the height limits still hold
            // without a clamp. With maxDiff 1, heights 0, 5, 5 in a row become 0, 1, 2.
            heights_[t] = lowerHigh ? h + d : h - d;
            heap_.push_back({-sign * heights_[t], t});
            std::push_heap(heap_.begin(), heap_.end());
        }
    }
    work.clear();
}

void Terrain::Raise(float x, float z, float radius, float strength, float smooth,
                    float resistance, std::vector<int32_t>& changed) {
    changed.clear();
    // At least one cell side, so a brush centred on the map always reaches a sample.
    const float r = std::max(radius, cellSize_);
    const float r2 = r * r;
    if (++stamp_ == 0) { // wrapped: forget every old stamp
        std::fill(touchStamp_.begin(), touchStamp_.end(), 0);
        std::fill(segStamp_.begin(), segStamp_.end(), 0);
        stamp_ = 1;
    }
    touched_.clear();
    oldHeights_.clear();
    brushed_.clear();
    weights_.clear();

    auto brush = [&](int s, float sx, float sz) {
        const float dx = sx - x, dz = sz - z;
        const float d2 = dx * dx + dz * dz;
        if (d2 >= r2) return;
        // Weight is 1 in the middle and 0.25 where the squared distance is half of r2.
        const float t = 1 - d2 / r2;
        brushed_.push_back(s);
        weights_.push_back(t * t); // bell: flat top, zero slope at the rim
    };
    const int i0 = ClampedCeil(double(x - r) * invCell_, 0, cells_);
    const int i1 = ClampedFloor(double(x + r) * invCell_, 0, cells_);
    const int j0 = ClampedCeil(double(z - r) * invCell_, 0, cells_);
    const int j1 = ClampedFloor(double(z + r) * invCell_, 0, cells_);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) brush(CornerIndex(i, j), CornerX(i), CornerX(j));
    // Centres sit half a cell past their corner, so the cell before the first corner may count
    // too. With cell side 1, x = 5 and r = 1.6, corners 4 to 6 are tried and cells 3 to 6; brush
    // rejects what is too far away.
    const int c0 = std::max(0, i0 - 1), c1 = std::min(cells_ - 1, i1);
    const int d0 = std::max(0, j0 - 1), d1 = std::min(cells_ - 1, j1);
    for (int j = d0; j <= d1; ++j)
        for (int i = c0; i <= c1; ++i)
            brush(CentreIndex(i, j), (float(i) + 0.5f) * cellSize_, (float(j) + 0.5f) * cellSize_);
    if (brushed_.empty()) return;

    // Resistance 0 gives the full strength and 1 gives half; a negative strength digs.
    const float delta = strength / (1 + resistance);
    const float lo = config_.minY, hi = config_.maxY;
    // NaN-safe clamp: a huge strength must not overflow a height into inf and then NaN.
    auto bound = [lo, hi](float h) { return h >= lo ? (h <= hi ? h : hi) : lo; };
    for (size_t q = 0; q < brushed_.size(); ++q) {
        const int s = brushed_[q];
        Touch(s);
        heights_[s] = bound(heights_[s] + delta * weights_[q]);
    }
    if (smooth > 0) {
        // Means are taken from the raised heights and written back afterwards, so the result does
        // not depend on the order of the samples.
        newHeights_.resize(brushed_.size());
        int nb[8];
        for (size_t q = 0; q < brushed_.size(); ++q) {
            const int s = brushed_[q];
            const int n = Neighbours(s, nb);
            float mean = 0;
            for (int p = 0; p < n; ++p) mean += heights_[nb[p]];
            mean /= float(n);
            newHeights_[q] = heights_[s] + smooth * weights_[q] * (mean - heights_[s]);
        }
        for (size_t q = 0; q < brushed_.size(); ++q) heights_[brushed_[q]] = newHeights_[q];
    }
    // Smoothing can overshoot the mean when smooth exceeds 1: weight 1, smooth 3, height 0 and
    // mean 10 give 30.
    for (int s : brushed_) heights_[s] = bound(heights_[s]);

    if (maxDiff_ > 0) {
        work_.clear();
        int nb[8];
        for (int s : brushed_) {
            work_.push_back(s);
            // Neighbours outside the brush are queued as well, because the correction may have to
            // start from an unchanged one.
            const int n = Neighbours(s, nb);
            for (int p = 0; p < n; ++p) work_.push_back(nb[p]);
        }
        std::vector<int>& w = work_;
        std::sort(w.begin(), w.end());
        w.erase(std::unique(w.begin(), w.end()), w.end());
        // Raising cuts the new peaks back and digging fills the new pits, so the limit holds back
        // the brush instead of spreading its effect. With maxDiff 1, a single sample raised by 5
        // on flat ground ends at 1.
        EnforceMaxDiff(w, strength >= 0);
    }

    // Segments whose vertex positions or normals changed: a changed sample moves its own vertex
    // and the normals of its mesh neighbours.
    int nb[8];
    auto markVertex = [&](int v) {
        const int n = config_.subSegments, segs = config_.segments;
        auto markCell = [&](int a, int b) {
            if (a < 0 || b < 0 || a >= cells_ || b >= cells_) return;
            // With 8 cells per segment and 4 segments per side, cell (17, 9) is in segment 1 * 4 +
            // 2 = 6.
            const int seg = (b / n) * segs + a / n;
            if (segStamp_[seg] != stamp_) {
                segStamp_[seg] = stamp_;
                changed.push_back(seg);
            }
        };
        // A corner on a segment border is drawn by each segment around it, so all the cells that
        // meet there are marked.
        if (v < centreBase_) {
            const int i = v % (cells_ + 1), j = v / (cells_ + 1);
            markCell(i - 1, j - 1);
            markCell(i, j - 1);
            markCell(i - 1, j);
            markCell(i, j);
        } else {
            const int c = v - centreBase_;
            markCell(c % cells_, c / cells_);
        }
    };
    for (size_t q = 0; q < touched_.size(); ++q) {
        const int s = touched_[q];
        // Samples that ended where they began, for example at a height limit, cause no mesh
        // update.
        if (heights_[s] == oldHeights_[q]) continue;
        markVertex(s);
        const int n = Neighbours(s, nb);
        for (int p = 0; p < n; ++p) markVertex(nb[p]);
    }
    std::sort(changed.begin(), changed.end());
    // Segment stamps have kept out duplicates, so each bound is recomputed once, after the heights
    // are final.
    for (int seg : changed) RecomputeSegmentBounds(seg);
}

// Border corners are included, so neighbouring segments both count them. The triangles are flat,
// so the extremes of the surface lie at samples and these bounds are exact.
void Terrain::RecomputeSegmentBounds(int segment) {
    const int n = config_.subSegments, segs = config_.segments;
    const int ci = (segment % segs) * n, cj = (segment / segs) * n;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int j = cj; j <= cj + n; ++j)
        for (int i = ci; i <= ci + n; ++i) {
            lo = std::min(lo, Corner(i, j));
            hi = std::max(hi, Corner(i, j));
        }
    for (int j = cj; j < cj + n; ++j)
        for (int i = ci; i < ci + n; ++i) {
            lo = std::min(lo, Centre(i, j));
            hi = std::max(hi, Centre(i, j));
        }
    segMin_[segment] = lo;
    segMax_[segment] = hi;
}

// Reads the segment bounds instead of the samples, so it is right only after
// RecomputeSegmentBounds has followed each change.
float Terrain::MinY() const { return *std::min_element(segMin_.begin(), segMin_.end()); }
float Terrain::MaxY() const { return *std::max_element(segMax_.begin(), segMax_.end()); }

} // namespace naturelib
