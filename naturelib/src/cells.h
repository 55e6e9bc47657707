// Float to grid index without undefined behaviour for huge or non-finite values.
#pragma once

namespace naturelib {

// floor(v) clamped into [lo, hi]; NaN gives lo.
inline int ClampedFloor(double v, int lo, int hi) {
    if (!(v >= double(lo))) return lo;
    if (v >= double(hi)) return hi;
    const int i = int(v);
    return i < lo ? lo : i;
}

// ceil(v) clamped into [lo, hi]; NaN gives lo.
inline int ClampedCeil(double v, int lo, int hi) {
    if (!(v > double(lo))) return lo;
    if (v >= double(hi)) return hi;
    const int i = int(v);
    return double(i) < v ? i + 1 : i;
}

} // namespace naturelib
