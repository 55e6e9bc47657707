/*
 * Stores circles with mask bits and answers overlap queries for a still or a swept circle. Place
 * issues a handle that packs a serial and a slot number, and the slot records which array holds
 * the circle and at what index, so code that shifts a record must also repair its slot. New
 * circles wait in pending_ or large_, and the queries call Prepare first, which may sort the
 * pending ones into cells_ through Rebuild. ScanCircle and ScanSwept then pass index spans to a
 * visitor, which does the exact distance and mask test and returns true to stop the scan.
 */
#include "collision.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "cells.h"

namespace naturelib {

namespace {
// 40 serial bits above the 24 slot bits fill a 64-bit handle exactly.
constexpr uint64_t kMaxSerial = (uint64_t(1) << 40) - 1;
// Stays below the 2^24 slots a handle can address.
constexpr size_t kMaxRecords = size_t(1) << 22;
// Queries scan up to 32 pending records linearly; with 33, the next query sorts them into the
// grid.
constexpr size_t kPendingLimit = 32;

// Squared distance from a point to a segment, by projecting onto it and clamping to its ends. For
// the segment (0,0) to (4,0) and the point (6,3), t = 24/16 = 1.5 becomes 1, and the result is 4 +
// 9 = 13. An invLen2 of 0 gives t = 0, the distance to the start point.
inline float SegmentDistance2(float px, float py, float sx, float sy, float dx, float dy,
                              float invLen2) {
    float t = ((px - sx) * dx + (py - sy) * dy) * invLen2;
    t = std::clamp(t, 0.0f, 1.0f);
    const float qx = sx + dx * t - px, qy = sy + dy * t - py;
    return qx * qx + qy * qy;
}
} // namespace

// --- Records ---

void CollisionIndex::Records::Resize(size_t n) {
    // Shrinking clears the freed entries into padding; growing adds zeroed entries.
    const size_t keep = std::min(n, count);
    // The vectors keep their old contents when they shrink, so a dropped record would otherwise
    // survive in the padding and could match in a grouped read.
    for (size_t k = keep; k < count; ++k) {
        x[k] = y[k] = r[k] = 0;
        mask[k] = 0;
        handle[k] = 0;
    }
    x.resize(n + kPad);
    y.resize(n + kPad);
    r.resize(n + kPad);
    mask.resize(n + kPad);
    handle.resize(n + kPad);
    count = n;
}

void CollisionIndex::Records::Push(float px, float py, float pr, uint32_t m, uint64_t h) {
    const size_t k = count;
    Resize(k + 1);
    x[k] = px;
    y[k] = py;
    r[k] = pr;
    mask[k] = m;
    handle[k] = h;
}

// Needs at least one record. The moved record's slot still holds its old index afterwards; Detach
// corrects that.
void CollisionIndex::Records::PopSwap(size_t k) {
    const size_t last = count - 1;
    x[k] = x[last];
    y[k] = y[last];
    r[k] = r[last];
    mask[k] = mask[last];
    handle[k] = handle[last];
    Resize(last);
}

// --- Index ---

CollisionIndex::CollisionIndex(float size, uint64_t& serial) : serial_(serial) {
    // Cells of about 3 world units suit many circles of radius ~0.3..1 queried within ~2 units:
    // a query spans about three rows of contiguous records.
    // Records up to about 3 units across are kept in the grid. Its rows are about 6 units tall
    // and 1 unit wide, so a query usually scans two rows of contiguous records, each cut
    // tightly to the query's x-extent.
    cellSize_ = size / float(std::clamp(int(std::ceil(size / 3.0f)), 1, 512));
    // For size 100 this gives 17 rows about 5.9 tall and 100 columns 1 wide. The caps make rows
    // taller than 6 above size 1536 and columns wider than 1 above size 1024.
    rows_ = std::clamp(int(std::ceil(size / 6.0f)), 1, 256);
    columns_ = std::clamp(int(std::ceil(size / 1.0f)), 1, 1024);
    rowHeight_ = size / float(rows_);
    invRow_ = float(rows_) / size;
    invColumn_ = float(columns_) / size;
    // Moving one row up or down crosses columns_ cell boundaries in row-major order; farther
    // jumps go through the pending list instead.
    maxHops_ = 2 * columns_ + 2;
    // The extra last entry lets start_[c + 1] serve as the end of any cell c. All zeros describe
    // an empty grid, so queries work before the first Rebuild.
    start_.assign(size_t(rows_) * columns_ + 1, 0);
}

// Positions outside the map fall into the border cells, and the scans clamp their ranges the same
// way. With size 100, (12.5, 13) is column 12, row 2, so cell 212.
int CollisionIndex::CellOf(float x, float y) const {
    const int i = ClampedFloor(double(x) * invColumn_, 0, columns_ - 1);
    const int j = ClampedFloor(double(y) * invRow_, 0, rows_ - 1);
    return j * columns_ + i;
}

const CollisionIndex::Slot* CollisionIndex::Find(uint64_t handle) const {
    const uint64_t slot = handle & kSlotMask;
    const uint64_t serial = handle >> kSlotBits;
    // Free slots hold serial 0, so a handle with serial 0 must be refused here or it would match
    // one. A stale handle fails the later comparison, because a reused slot carries a newer
    // serial.
    if (serial == 0 || slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.serial == serial ? &s : nullptr;
}

bool CollisionIndex::Contains(uint64_t handle) const { return Find(handle) != nullptr; }

void CollisionIndex::SwapGrid(size_t a, size_t b) {
    if (a == b) return;
    Records& c = cells_;
    std::swap(c.x[a], c.x[b]);
    std::swap(c.y[a], c.y[b]);
    std::swap(c.r[a], c.r[b]);
    std::swap(c.mask[a], c.mask[b]);
    std::swap(c.handle[a], c.handle[b]);
    // A removed record has handle 0 and no slot to update.
    if (c.handle[a]) slots_[c.handle[a] & kSlotMask].index = int32_t(a);
    if (c.handle[b]) slots_[c.handle[b] & kSlotMask].index = int32_t(b);
}

// The entry stays in place so that the spans in start_ remain valid. The zero mask keeps it from
// matching a query, and the zero handle makes Rebuild drop it.
void CollisionIndex::Tombstone(size_t k) {
    cells_.mask[k] = 0;
    cells_.handle[k] = 0;
    ++tombstones_;
}

void CollisionIndex::Add(uint32_t slot, float x, float y, float r, uint32_t mask, uint64_t handle) {
    Slot& s = slots_[slot];
    Records& list = r > cellSize_ ? large_ : pending_;
    s.where = r > cellSize_ ? Where::Large : Where::Pending;
    // Read before Push, when the size is still the index the new record will get.
    s.index = int32_t(list.Size());
    list.Push(x, y, r, mask, handle);
    // This bound can only rise until Rebuild recomputes it; removing the largest record does not
    // lower it.
    if (r <= cellSize_) maxSmallRadius_ = std::max(maxSmallRadius_, r);
}

// Leaves the serial untouched, so Move can detach a record and add it again under the same handle.
void CollisionIndex::Detach(uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.where == Where::Grid) {
        Tombstone(size_t(s.index));
    } else {
        Records& list = s.where == Where::Large ? large_ : pending_;
        const size_t k = size_t(s.index);
        list.PopSwap(k);
        // PopSwap put the former last record at k, so its slot must follow. If k was itself the
        // last, nothing moved and the test fails.
        if (k < list.Size()) slots_[list.handle[k] & kSlotMask].index = int32_t(k);
    }
    s.where = Where::Free;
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
    // Incremented before use, so no serial, and hence no issued handle, is 0, the failure value.
    // Serial 5 in slot 3 gives 5 * 2^24 + 3 = 83886083.
    const uint64_t serial = ++serial_;
    slots_[slot].serial = serial;
    const uint64_t handle = (serial << kSlotBits) | slot;
    Add(slot, x, y, r, mask, handle);
    ++live_;
    return handle;
}

bool CollisionIndex::Move(uint64_t handle, float x, float y, float r) {
    if (!Find(handle)) return false;
    const uint32_t slot = uint32_t(handle & kSlotMask);
    Slot& s = slots_[slot];
    const bool small = r <= cellSize_;
    if (s.where == Where::Grid && small) {
        // Raised before any query can see the new radius, since the scans widen their range by
        // this bound.
        maxSmallRadius_ = std::max(maxSmallRadius_, r);
        int from = s.cell;
        const int to = CellOf(x, y);
        size_t pos = size_t(s.index);
        cells_.Set(pos, x, y, r);
        if (to == from) return true;
        // With 100 columns the limit is 202; going from cell 212 to 313, one row and one column
        // on, takes 101 hops.
        if (std::abs(to - from) <= maxHops_) {
            // Carry the record across the cell boundaries between the two cells.
            while (from < to) {
                // Swap the record to the end of its cell, then pull the next cell's start back
                // over it. If that start is 10 and the record is at 7, it trades places with 9 and
                // the start becomes 9, making it the next cell's first record. The swap order
                // matters, as the boundary may only pass over the record being carried.
                const size_t last = size_t(start_[size_t(from) + 1]) - 1;
                SwapGrid(pos, last);
                --start_[size_t(from) + 1];
                pos = last;
                ++from;
            }
            while (from > to) {
                // The mirror case: swap to the front of the cell and push the cell's start past
                // the record, which becomes the last one of the cell before.
                const size_t first = size_t(start_[size_t(from)]);
                SwapGrid(pos, first);
                ++start_[size_t(from)];
                pos = first;
                --from;
            }
            // SwapGrid has kept s.index current, so only the cell is left to store.
            s.cell = to;
            return true;
        }
    } else if (s.where != Where::Grid && small == (s.where == Where::Pending)) {
        // The record is already in the list its new radius calls for, and these lists have no
        // order to maintain.
        Records& list = s.where == Where::Large ? large_ : pending_;
        list.Set(size_t(s.index), x, y, r);
        if (small) maxSmallRadius_ = std::max(maxSmallRadius_, r);
        return true;
    }
    // Far jump, or between small and large.
    const uint32_t mask = s.where == Where::Grid          ? cells_.mask[size_t(s.index)]
                          : s.where == Where::Large ? large_.mask[size_t(s.index)]
                                                    : pending_.mask[size_t(s.index)];
    // The mask had to be read first, because Detach zeroes or overwrites the old entry. Neither
    // call resizes slots_, so s stays valid and the handle does not change.
    Detach(slot);
    Add(slot, x, y, r, mask, handle);
    return true;
}

bool CollisionIndex::Remove(uint64_t handle) {
    if (!Find(handle)) return false;
    const uint32_t slot = uint32_t(handle & kSlotMask);
    Detach(slot);
    // Retires the handle at once, before the slot is offered for reuse.
    slots_[slot].serial = 0;
    free_.push_back(slot);
    --live_;
    return true;
}

void CollisionIndex::Prepare() {
    // Size() counts removed entries too: with 1000 entries in the grid, the 315th tombstone
    // triggers a rebuild.
    if (pending_.Size() > kPendingLimit || tombstones_ > 64 + cells_.Size() / 4) Rebuild();
}

void CollisionIndex::Rebuild() {
    // Counting sort of every small record (grid and pending) by cell.
    const size_t cellCount = size_t(rows_) * columns_;
    counts_.assign(cellCount + 1, 0);
    // A separate copy is needed because the sorted output overwrites cells_.
    Records merged;
    merged.x.reserve(cells_.Size() + pending_.Size() + kPad);
    // Entries with handle 0 are skipped, which is where tombstones disappear.
    for (const Records* src : {&cells_, &pending_})
        for (size_t k = 0; k < src->Size(); ++k)
            if (src->handle[k]) merged.Push(src->x[k], src->y[k], src->r[k], src->mask[k], src->handle[k]);
    std::vector<int32_t> cellOf(merged.Size());
    float maxR = 0;
    for (size_t k = 0; k < merged.Size(); ++k) {
        cellOf[k] = CellOf(merged.x[k], merged.y[k]);
        ++counts_[size_t(cellOf[k]) + 1];
        maxR = std::max(maxR, merged.r[k]);
    }
    // Counts were stored one place up, so the running sum yields each cell's first index. Cells
    // with 2, 0 and 3 records turn 0, 2, 0, 3 into 0, 2, 2, 5.
    for (size_t c = 0; c < cellCount; ++c) counts_[c + 1] += counts_[c];
    // Copied now, because the loop below advances counts_ as write cursors.
    start_.assign(counts_.begin(), counts_.end());
    Records& out = cells_;
    const size_t n = merged.Size();
    out.Resize(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t at = size_t(counts_[size_t(cellOf[k])]++);
        out.x[at] = merged.x[k];
        out.y[at] = merged.y[k];
        out.r[at] = merged.r[k];
        out.mask[at] = merged.mask[k];
        out.handle[at] = merged.handle[k];
        // Both the shifted grid records and the former pending ones need their slots repointed, or
        // their handles would lead to wrong entries.
        Slot& s = slots_[merged.handle[k] & kSlotMask];
        s.where = Where::Grid;
        s.index = int32_t(at);
        s.cell = cellOf[k];
    }
    pending_.Clear();
    tombstones_ = 0;
    maxSmallRadius_ = maxR;
}

// --- Queries ---

template <typename Visit>
bool CollisionIndex::ScanCircle(float x, float y, float r, Visit&& visit) {
    // Must come before start_ or the arrays are read, since it may rebuild them.
    Prepare();
    if (pending_.Size() && visit(pending_, 0, pending_.Size())) return true;
    if (large_.Size() && visit(large_, 0, large_.Size())) return true;
    // A record is filed by its centre, which can lie outside the query circle by up to its own
    // radius. For size 100, a query at (50, 50) with r = 2 and a largest small radius of 1 covers
    // columns 47 to 53 and rows 7 to 9.
    const float reach = r + maxSmallRadius_;
    const int i0 = ClampedFloor(double(x - reach) * invColumn_, 0, columns_ - 1);
    const int i1 = ClampedFloor(double(x + reach) * invColumn_, 0, columns_ - 1);
    const int j0 = ClampedFloor(double(y - reach) * invRow_, 0, rows_ - 1);
    const int j1 = ClampedFloor(double(y + reach) * invRow_, 0, rows_ - 1);
    for (int j = j0; j <= j1; ++j) {
        const size_t row = size_t(j) * columns_;
        // Neighbouring columns of a row are adjacent in the arrays, so one span covers them all.
        // For the last column, i1 + 1 names the next row's first cell or the extra final entry.
        if (visit(cells_, size_t(start_[row + i0]), size_t(start_[row + i1 + 1]))) return true;
    }
    return false;
}

// Like ScanCircle, but the column range is worked out per row, so a long diagonal sweep does not
// visit its whole bounding box.
template <typename Visit>
bool CollisionIndex::ScanSwept(float sx, float sy, float ex, float ey, float r, Visit&& visit) {
    Prepare();
    if (pending_.Size() && visit(pending_, 0, pending_.Size())) return true;
    if (large_.Size() && visit(large_, 0, large_.Size())) return true;
    const float reach = r + maxSmallRadius_;
    const int j0 = ClampedFloor(double(std::min(sy, ey) - reach) * invRow_, 0, rows_ - 1);
    const int j1 = ClampedFloor(double(std::max(sy, ey) + reach) * invRow_, 0, rows_ - 1);
    const float dy = ey - sy, dx = ex - sx;
    for (int j = j0; j <= j1; ++j) {
        // x-range of the swept band within this row (widened by the reach).
        float lo = std::min(sx, ex), hi = std::max(sx, ex);
        // A nearly level sweep keeps its full x-range, which avoids dividing by a dy close to
        // zero.
        if (std::fabs(dy) > 1e-12f) {
            // Finds where the centre line crosses the row's band. With rows 6 tall, reach 1 and a
            // sweep from (0,0) to (12,12), row 1 spans y 5 to 13, so t runs from 5/12 to 1 and x
            // from 5 to 12; the reach then widens that to 4 to 13.
            const float zlo = float(j) * rowHeight_ - reach, zhi = float(j + 1) * rowHeight_ + reach;
            const float ta = std::clamp((zlo - sy) / dy, 0.0f, 1.0f);
            const float tb = std::clamp((zhi - sy) / dy, 0.0f, 1.0f);
            const float xa = sx + dx * ta, xb = sx + dx * tb;
            lo = std::min(xa, xb);
            hi = std::max(xa, xb);
        }
        const int i0 = ClampedFloor(double(lo - reach) * invColumn_, 0, columns_ - 1);
        const int i1 = ClampedFloor(double(hi + reach) * invColumn_, 0, columns_ - 1);
        const size_t row = size_t(j) * columns_;
        if (visit(cells_, size_t(start_[row + i0]), size_t(start_[row + i1 + 1]))) return true;
    }
    return false;
}

bool CollisionIndex::Any(float x, float y, float r, uint32_t mask, uint64_t ignore) {
    return ScanCircle(x, y, r, [&](const Records& c, size_t b, size_t e) {
        for (size_t k = b; k < e; ++k) {
            const float dx = c.x[k] - x, dy = c.y[k] - y, rr = c.r[k] + r;
            // The comparison is strict, so circles that just touch do not match. Passing 0 as
            // ignore excludes nothing, as live handles are nonzero.
            if ((c.mask[k] & mask) != 0 && dx * dx + dy * dy < rr * rr && c.handle[k] != ignore)
                return true;
        }
        return false;
    });
}

int CollisionIndex::All(float x, float y, float r, uint32_t mask, std::vector<uint64_t>& out) {
    if (mask == 0) return 0;
    using F4 = float __attribute__((vector_size(16)));
    using I4 = int32_t __attribute__((vector_size(16)));
    const auto load = [](const auto* p) {
        using V = std::conditional_t<std::is_same_v<std::remove_cv_t<std::remove_pointer_t<decltype(p)>>, float>, F4, I4>;
        V v;
        // Spans can begin at any index, so the group may be unaligned; memcpy allows that.
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const I4 lane = {0, 1, 2, 3};
    const I4 wantMask = {int32_t(mask), int32_t(mask), int32_t(mask), int32_t(mask)};
    size_t n = 0;
    // Branch-free compaction over each contiguous span, kLanes records at a time (the padding
    // makes the last group readable): every candidate is written, the count advances on a
    // match. The buffer only grows, so steady-state queries never allocate.
    ScanCircle(x, y, r, [&](const Records& c, size_t b, size_t e) __attribute__((always_inline)) {
        // Room for a match on every record of the span plus one group, because misses are written
        // to the buffer as well.
        if (n + (e - b) + kLanes > out.size())
            out.resize(std::max(out.size() * 2, n + (e - b) + kLanes + 64));
        // Taken after the resize, which may move the buffer.
        uint64_t* dst = out.data();
        const uint64_t* ph = c.handle.data();
        for (size_t k = b; k < e; k += kLanes) {
            const F4 dx = load(c.x.data() + k) - x, dy = load(c.y.data() + k) - y;
            const F4 rr = load(c.r.data() + k) + r;
            // Drops lanes past the span's end, which may hold padding or records of the next cell.
            // In a span of 6, the second group has e - k = 2 and keeps lanes 0 and 1.
            const I4 inSpan = lane < int32_t(e - k);
            const I4 hit = ((load(reinterpret_cast<const int32_t*>(c.mask.data() + k)) & wantMask) != 0) &
                           (dx * dx + dy * dy < rr * rr) & inSpan;
            for (size_t l = 0; l < kLanes; ++l) {
                dst[n] = ph[k + l];
                // A true lane is -1, all bits set, so its lowest bit adds exactly 1.
                n += size_t(hit[l] & 1);
            }
        }
        return false;
    });
    return int(n);
}

bool CollisionIndex::AnySwept(float sx, float sy, float ex, float ey, float r, uint32_t mask,
                              uint64_t ignore) {
    const float dx = ex - sx, dy = ey - sy;
    const float len2 = dx * dx + dy * dy;
    // A sweep of zero length gets 0 here and becomes a plain circle test at the start point.
    const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
    return ScanSwept(sx, sy, ex, ey, r, [&](const Records& c, size_t b, size_t e) {
        for (size_t k = b; k < e; ++k) {
            const float rr = c.r[k] + r;
            if ((c.mask[k] & mask) != 0 && c.handle[k] != ignore &&
                SegmentDistance2(c.x[k], c.y[k], sx, sy, dx, dy, inv) < rr * rr)
                return true;
        }
        return false;
    });
}

int CollisionIndex::AllSwept(float sx, float sy, float ex, float ey, float r, uint32_t mask,
                             std::vector<uint64_t>& out) {
    if (mask == 0) return 0;
    const float dx = ex - sx, dy = ey - sy;
    const float len2 = dx * dx + dy * dy;
    const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
    size_t n = 0;
    ScanSwept(sx, sy, ex, ey, r, [&](const Records& c, size_t b, size_t e) {
        for (size_t k = b; k < e; ++k) {
            const float rr = c.r[k] + r;
            if ((c.mask[k] & mask) != 0 && SegmentDistance2(c.x[k], c.y[k], sx, sy, dx, dy, inv) < rr * rr) {
                // Grows from empty to 64, then 192, then 448, so repeated matches rarely resize.
                if (n == out.size()) out.resize(out.size() * 2 + 64);
                out[n++] = c.handle[k];
            }
        }
        // Returning false keeps the scan going through the remaining spans, so that all matches
        // are collected.
        return false;
    });
    return int(n);
}

} // namespace naturelib
