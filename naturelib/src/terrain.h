// The height field: heights at the cell corners of the whole map plus one height at every cell
// centre. The surface is the 4-triangle fan of each cell around its centre, exactly what the
// ground meshes draw, so every query here answers for the drawn surface.
#pragma once

#include "naturelib.h"

#include "cells.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace naturelib {

struct Vec3d {
    double x, y, z;
};

class Terrain {
public:
    // config must be validated; builds the initial relief.
    Terrain(const NlMapConfig& config, uint32_t seed);

    [[nodiscard]] const NlMapConfig& Config() const { return config_; }
    [[nodiscard]] int Cells() const { return cells_; }          // cells per map side
    [[nodiscard]] float CellSize() const { return cellSize_; }
    [[nodiscard]] float SegmentSide() const { return segmentSide_; }
    [[nodiscard]] int SegmentCount() const { return config_.segments * config_.segments; }

    // --- Samples ---
    // Corner (i, j), 0 <= i, j <= Cells(); centre (i, j), 0 <= i, j < Cells().
    [[nodiscard]] float Corner(int i, int j) const { return heights_[i + j * (cells_ + 1)]; }
    [[nodiscard]] float Centre(int i, int j) const { return heights_[centreBase_ + i + j * cells_]; }
    [[nodiscard]] float CornerX(int i) const { return float(i) * cellSize_; }
    [[nodiscard]] NlVec3 CornerNormal(int i, int j) const;
    // CornerNormal of the (n + 1) x (n + 1) corners from (i0, j0), row-major into out; each
    // triangle's slope is worked out once instead of once per corner and cell using it.
    void CornerNormals(int i0, int j0, int n, NlVec3* out) const;
    [[nodiscard]] NlVec3 CentreNormal(int i, int j) const;

    // --- Queries (x, z already finite) ---
    [[nodiscard]] float Height(float x, float z) const;
    // Height and the unit normal of the triangle under (x, z).
    float HeightAndNormal(float x, float z, NlVec3* normal) const;
    // t of the first ground contact of origin + t * dir, t >= 0, or -1.
    [[nodiscard]] double Raycast(const Vec3d& origin, const Vec3d& dir) const;

    // Segment containing (x, z), clamped onto the map.
    [[nodiscard]] int SegmentOf(float x, float z) const {
        const int s = config_.segments;
        const int col = ClampedFloor(double(x) * segmentInv_, 0, s - 1);
        const int row = ClampedFloor(double(z) * segmentInv_, 0, s - 1);
        return row * s + col;
    }

    // --- Sculpting ---
    // Changes the ground; returns the changed segments (ascending, unique) in `changed`.
    void Raise(float x, float z, float radius, float strength, float smooth, float resistance,
               std::vector<int32_t>& changed);

    [[nodiscard]] float SegmentMinY(int segment) const { return segMin_[segment]; }
    [[nodiscard]] float SegmentMaxY(int segment) const { return segMax_[segment]; }
    [[nodiscard]] float MinY() const;
    [[nodiscard]] float MaxY() const;


private:
    [[nodiscard]] int CornerIndex(int i, int j) const { return i + j * (cells_ + 1); }
    [[nodiscard]] int CentreIndex(int i, int j) const { return centreBase_ + i + j * cells_; }
    // Mesh neighbours of sample s (corners: 4 corners + up to 4 centres; centres: 4 corners).
    int Neighbours(int s, int out[8]) const;
    void SamplePosition(int s, float& x, float& z) const;

    void GenerateRelief(uint32_t seed);
    // Enforces maxDiff starting from the samples in `work`; lowerHigh chooses how violations are
    // resolved (lower the high side, or raise the low side).
    void EnforceMaxDiff(std::vector<int>& work, bool lowerHigh);
    void RecomputeSegmentBounds(int segment);
    void Touch(int s); // remembers the old height of s for change detection

    NlMapConfig config_;
    int cells_ = 0;
    int centreBase_ = 0;
    float cellSize_ = 0;
    float invCell_ = 0;
    float segmentSide_ = 0;
    float segmentInv_ = 0; // segments per world unit
    float maxDiff_ = 0; // <= 0: unlimited
    std::vector<float> heights_;
    std::vector<float> segMin_, segMax_;

    // Scratch reused by every dab (no allocation in steady state).
    std::vector<int> brushed_;
    std::vector<float> weights_;
    std::vector<float> newHeights_;
    std::vector<int> work_;
    std::vector<uint32_t> touchStamp_;
    std::vector<int> touched_;
    std::vector<float> oldHeights_;
    std::vector<std::pair<float, int>> heap_;
    std::vector<uint32_t> segStamp_;
    uint32_t stamp_ = 0;
};

} // namespace naturelib
