#include "collision.h"

#include <algorithm>
#include <cmath>

#include "cells.h"

namespace naturelib {

namespace {
constexpr uint64_t kMaxSerial = (uint64_t(1) << 40) - 1;
constexpr size_t kMaxRecords = size_t(1) << 22;

inline float SegmentDistance2(float px, float py, float sx, float sy, float dx, float dy,
                              float invLen2) {
    float t = ((px - sx) * dx + (py - sy) * dy) * invLen2;
    t = std::clamp(t, 0.0f, 1.0f);
    const float qx = sx + dx * t - px, qy = sy + dy * t - py;
    return qx * qx + qy * qy;
}
} // namespace

CollisionIndex::CollisionIndex(float size, uint64_t& serial) : serial_(serial), size_(size) {
    // Cells of about 2 world units suit many circles of radius ~0.3..1 queried within ~2 units.
    grid_ = std::clamp(int(std::ceil(size / 2.0f)), 1, 512);
    cellSize_ = size / float(grid_);
    invCell_ = float(grid_) / size;
    cells_.resize(size_t(grid_) * grid_);
}

int CollisionIndex::CellOf(float x, float y) const {
    const int i = ClampedFloor(double(x * invCell_), 0, grid_ - 1);
    const int j = ClampedFloor(double(y * invCell_), 0, grid_ - 1);
    return j * grid_ + i;
}

const CollisionIndex::Slot* CollisionIndex::Find(uint64_t handle) const {
    const uint64_t slot = handle & kSlotMask;
    const uint64_t serial = handle >> kSlotBits;
    if (serial == 0 || slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.serial == serial ? &s : nullptr;
}

bool CollisionIndex::Contains(uint64_t handle) const { return Find(handle) != nullptr; }

void CollisionIndex::Insert(uint32_t slot, const Entry& e) {
    Slot& s = slots_[slot];
    if (e.r > cellSize_) {
        s.cell = -1;
        s.index = int32_t(large_.size());
        large_.push_back(e);
    } else {
        maxSmallRadius_ = std::max(maxSmallRadius_, e.r);
        s.cell = CellOf(e.x, e.y);
        auto& cell = cells_[size_t(s.cell)];
        s.index = int32_t(cell.size());
        cell.push_back(e);
    }
}

void CollisionIndex::Erase(uint32_t slot) {
    Slot& s = slots_[slot];
    auto& list = s.cell < 0 ? large_ : cells_[size_t(s.cell)];
    const size_t last = list.size() - 1;
    if (size_t(s.index) != last) {
        list[size_t(s.index)] = list[last];
        slots_[list[last].handle & kSlotMask].index = s.index;
    }
    list.pop_back();
}

uint64_t CollisionIndex::Place(float x, float y, float r, uint32_t mask) {
    if (live_ >= kMaxRecords || serial_ >= kMaxSerial) return 0;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back({});
    }
    const uint64_t serial = ++serial_;
    slots_[slot].serial = serial;
    const uint64_t handle = (serial << kSlotBits) | slot;
    Insert(slot, {x, y, r, mask, handle});
    ++live_;
    return handle;
}

bool CollisionIndex::Move(uint64_t handle, float x, float y, float r) {
    const Slot* found = Find(handle);
    if (!found) return false;
    const uint32_t slot = uint32_t(handle & kSlotMask);
    Slot& s = slots_[slot];
    auto& list = s.cell < 0 ? large_ : cells_[size_t(s.cell)];
    Entry e = list[size_t(s.index)];
    e.x = x;
    e.y = y;
    e.r = r;
    const bool large = r > cellSize_;
    if (!large && s.cell >= 0 && CellOf(x, y) == s.cell) {
        maxSmallRadius_ = std::max(maxSmallRadius_, r);
        list[size_t(s.index)] = e;
        return true;
    }
    if (large && s.cell < 0) {
        list[size_t(s.index)] = e;
        return true;
    }
    Erase(slot);
    Insert(slot, e);
    return true;
}

bool CollisionIndex::Remove(uint64_t handle) {
    if (!Find(handle)) return false;
    const uint32_t slot = uint32_t(handle & kSlotMask);
    Erase(slot);
    slots_[slot].serial = 0;
    free_.push_back(slot);
    --live_;
    return true;
}

template <typename Visit>
bool CollisionIndex::ScanCircle(float x, float y, float r, Visit&& visit) const {
    for (const Entry& e : large_)
        if (visit(e)) return true;
    const float reach = r + maxSmallRadius_;
    const int i0 = ClampedFloor(double((x - reach) * invCell_), 0, grid_ - 1);
    const int i1 = ClampedFloor(double((x + reach) * invCell_), 0, grid_ - 1);
    const int j0 = ClampedFloor(double((y - reach) * invCell_), 0, grid_ - 1);
    const int j1 = ClampedFloor(double((y + reach) * invCell_), 0, grid_ - 1);
    for (int j = j0; j <= j1; ++j) {
        const std::vector<Entry>* row = &cells_[size_t(j) * grid_];
        for (int i = i0; i <= i1; ++i)
            for (const Entry& e : row[i])
                if (visit(e)) return true;
    }
    return false;
}

bool CollisionIndex::Any(float x, float y, float r, uint32_t mask, uint64_t ignore) const {
    return ScanCircle(x, y, r, [&](const Entry& e) {
        const float dx = e.x - x, dy = e.y - y, rr = e.r + r;
        return (e.mask & mask) != 0 && dx * dx + dy * dy < rr * rr && e.handle != ignore;
    });
}

int CollisionIndex::All(float x, float y, float r, uint32_t mask, std::vector<uint64_t>& out) const {
    out.clear();
    if (mask == 0) return 0;
    ScanCircle(x, y, r, [&](const Entry& e) {
        const float dx = e.x - x, dy = e.y - y, rr = e.r + r;
        if ((e.mask & mask) != 0 && dx * dx + dy * dy < rr * rr) out.push_back(e.handle);
        return false;
    });
    return int(out.size());
}

template <typename Visit>
bool CollisionIndex::ScanSwept(float sx, float sy, float ex, float ey, float r,
                               Visit&& visit) const {
    for (const Entry& e : large_)
        if (visit(e)) return true;
    const float reach = r + maxSmallRadius_;
    const int j0 = ClampedFloor(double((std::min(sy, ey) - reach) * invCell_), 0, grid_ - 1);
    const int j1 = ClampedFloor(double((std::max(sy, ey) + reach) * invCell_), 0, grid_ - 1);
    const float dy = ey - sy, dx = ex - sx;
    for (int j = j0; j <= j1; ++j) {
        // x-range of the swept band within this row (widened by the reach).
        float lo = std::min(sx, ex), hi = std::max(sx, ex);
        if (std::fabs(dy) > 1e-12f) {
            const float zlo = float(j) * cellSize_ - reach, zhi = float(j + 1) * cellSize_ + reach;
            float ta = std::clamp((zlo - sy) / dy, 0.0f, 1.0f);
            float tb = std::clamp((zhi - sy) / dy, 0.0f, 1.0f);
            const float xa = sx + dx * ta, xb = sx + dx * tb;
            lo = std::min(xa, xb);
            hi = std::max(xa, xb);
        }
        const int i0 = ClampedFloor(double((lo - reach) * invCell_), 0, grid_ - 1);
        const int i1 = ClampedFloor(double((hi + reach) * invCell_), 0, grid_ - 1);
        const std::vector<Entry>* row = &cells_[size_t(j) * grid_];
        for (int i = i0; i <= i1; ++i)
            for (const Entry& e : row[i])
                if (visit(e)) return true;
    }
    return false;
}

bool CollisionIndex::AnySwept(float sx, float sy, float ex, float ey, float r, uint32_t mask,
                              uint64_t ignore) const {
    const float dx = ex - sx, dy = ey - sy;
    const float len2 = dx * dx + dy * dy;
    const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
    return ScanSwept(sx, sy, ex, ey, r, [&](const Entry& e) {
        const float rr = e.r + r;
        return (e.mask & mask) != 0 && e.handle != ignore &&
               SegmentDistance2(e.x, e.y, sx, sy, dx, dy, inv) < rr * rr;
    });
}

int CollisionIndex::AllSwept(float sx, float sy, float ex, float ey, float r, uint32_t mask,
                             std::vector<uint64_t>& out) const {
    out.clear();
    if (mask == 0) return 0;
    const float dx = ex - sx, dy = ey - sy;
    const float len2 = dx * dx + dy * dy;
    const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
    ScanSwept(sx, sy, ex, ey, r, [&](const Entry& e) {
        const float rr = e.r + r;
        if ((e.mask & mask) != 0 && SegmentDistance2(e.x, e.y, sx, sy, dx, dy, inv) < rr * rr)
            out.push_back(e.handle);
        return false;
    });
    return int(out.size());
}

} // namespace naturelib
