// Registry of circular collision records with kind bits, in a uniform grid over the map square.
//
// Layout: small records (radius <= cellSize_, about 3 units) are kept in flat arrays sorted by
// cell, row-major, with start_[c] the first index of cell c. Cells are tall and narrow, so a
// query scans few contiguous spans (one per grid row it touches), each trimmed closely to the
// query's x-extent. A record that moves to a neighbouring cell is carried across the cell
// boundaries between them by swaps, O(cells crossed), so the arrays stay sorted; new records
// and far jumps wait in a short pending list until the next query rebuilds the arrays. Larger
// records sit in one list that every query scans.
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

    // Circle queries; `ignore` never matches. Queries may reorganise the arrays (not const).
    bool Any(float x, float y, float r, uint32_t mask, uint64_t ignore);
    // Writes the handles of all matches to out[0 .. result) (out grows as needed, never shrinks);
    // returns their number.
    int All(float x, float y, float r, uint32_t mask, std::vector<uint64_t>& out);
    // Swept circle from (sx, sy) to (ex, ey).
    bool AnySwept(float sx, float sy, float ex, float ey, float r, uint32_t mask, uint64_t ignore);
    int AllSwept(float sx, float sy, float ex, float ey, float r, uint32_t mask,
                 std::vector<uint64_t>& out);

private:
    enum class Where : int8_t { Free, Grid, Pending, Large };
    struct Slot {
        uint64_t serial = 0; // 0 = free
        Where where = Where::Free;
        int32_t index = 0; // position in the grid arrays, pending list or large list
        int32_t cell = 0;  // grid cell while in the grid
    };
    // Structure-of-arrays record storage. The arrays run kPad entries past the last record
    // (mask 0, handle 0), so a scan may read whole groups of kLanes records at a span's end.
    static constexpr size_t kLanes = 4;
    static constexpr size_t kPad = kLanes - 1;
    struct Records {
        std::vector<float> x, y, r;
        std::vector<uint32_t> mask;   // 0 for a removed record awaiting the next rebuild
        std::vector<uint64_t> handle; // 0 for a removed record
        size_t count = 0;
        Records() { Resize(0); }
        [[nodiscard]] size_t Size() const { return count; }
        void Push(float px, float py, float pr, uint32_t m, uint64_t h);
        void Set(size_t k, float px, float py, float pr) { x[k] = px; y[k] = py; r[k] = pr; }
        void PopSwap(size_t k); // moves the last record into k
        void Clear() { Resize(0); }
        void Resize(size_t n); // records past n become padding
    };
    static constexpr int kSlotBits = 24;
    static constexpr uint64_t kSlotMask = (uint64_t(1) << kSlotBits) - 1;

    [[nodiscard]] const Slot* Find(uint64_t handle) const;
    [[nodiscard]] int CellOf(float x, float y) const;
    void Add(uint32_t slot, float x, float y, float r, uint32_t mask, uint64_t handle);
    void Detach(uint32_t slot); // takes the record out of wherever it is
    void SwapGrid(size_t a, size_t b);
    void Tombstone(size_t k);
    void Prepare(); // rebuilds the sorted arrays when pending records or removals piled up
    void Rebuild();
    template <typename Visit>
    bool ScanCircle(float x, float y, float r, Visit&& visit);
    template <typename Visit>
    bool ScanSwept(float sx, float sy, float ex, float ey, float r, Visit&& visit);

    uint64_t& serial_;
    int rows_, columns_;       // grid cells, row-major
    float cellSize_;           // the largest radius kept in the grid
    float rowHeight_;
    float invRow_, invColumn_; // cells per world unit down and across
    int maxHops_;
    float maxSmallRadius_ = 0;
    size_t live_ = 0;
    size_t tombstones_ = 0;
    Records cells_;               // sorted by cell
    std::vector<int32_t> start_;  // rows_ * columns_ + 1 entries
    Records pending_;
    Records large_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<int32_t> counts_; // rebuild scratch
};

} // namespace naturelib
