// Registry of circular collision records with kind bits, in a uniform grid over the map square.
// Small records (radius <= one cell) live in the cell of their centre, so a query scans the cells
// within its radius plus the largest small radius; the few large records sit in one list that
// every query scans. Record data is stored inline in the cells for cache-friendly scans.
#pragma once

#include "naturelib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace naturelib {

class CollisionIndex {
public:
    // `serial` is the library-wide handle serial counter, shared across maps so a handle is
    // never issued twice.
    CollisionIndex(float size, uint64_t& serial);

    // Returns 0 when the registry is full.
    uint64_t Place(float x, float y, float r, uint32_t mask);
    bool Move(uint64_t handle, float x, float y, float r);
    bool Remove(uint64_t handle);
    [[nodiscard]] bool Contains(uint64_t handle) const;
    [[nodiscard]] size_t Count() const { return live_; }

    // Circle queries; `ignore` never matches.
    [[nodiscard]] bool Any(float x, float y, float r, uint32_t mask, uint64_t ignore) const;
    // Appends the handles of all matches to out (cleared first); returns their number.
    int All(float x, float y, float r, uint32_t mask, std::vector<uint64_t>& out) const;
    // Swept circle from (sx, sy) to (ex, ey).
    [[nodiscard]] bool AnySwept(float sx, float sy, float ex, float ey, float r, uint32_t mask,
                                uint64_t ignore) const;
    int AllSwept(float sx, float sy, float ex, float ey, float r, uint32_t mask,
                 std::vector<uint64_t>& out) const;

private:
    struct Entry {
        float x, y, r;
        uint32_t mask;
        uint64_t handle;
    };
    struct Slot {
        uint64_t serial; // 0 = free
        int32_t cell;    // -1 = large list
        int32_t index;
    };
    static constexpr int kSlotBits = 24;
    static constexpr uint64_t kSlotMask = (uint64_t(1) << kSlotBits) - 1;

    [[nodiscard]] const Slot* Find(uint64_t handle) const;
    [[nodiscard]] int CellOf(float x, float y) const;
    void Insert(uint32_t slot, const Entry& e);
    void Erase(uint32_t slot);
    template <typename Visit>
    bool ScanCircle(float x, float y, float r, Visit&& visit) const;
    template <typename Visit>
    bool ScanSwept(float sx, float sy, float ex, float ey, float r, Visit&& visit) const;

    uint64_t& serial_;
    float size_;
    int grid_;
    float cellSize_, invCell_;
    float maxSmallRadius_ = 0;
    size_t live_ = 0;
    std::vector<std::vector<Entry>> cells_;
    std::vector<Entry> large_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

} // namespace naturelib
