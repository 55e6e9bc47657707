#pragma once
// Pictures made by code, row by row: the rows are spread over the processor's cores.
#include <algorithm>

#include "engine/core/WorkerPool.h"

namespace florimo::content {

// Calls rows(y0, y1) on bands that together cover [0, size), one band per core (up to eight) on the
// shared worker pool and the calling thread; small pictures stay on the calling thread. Every row is
// computed the same way whichever thread takes it, so the pixels do not depend on the machine.
// `rows` must be safe to run on several bands at once.
template <class F>
void ForRows(int size, F&& rows) {
    engine::WorkerPool& pool = engine::WorkerPool::Shared();
    const int bands = size < 256 ? 1 : pool.Workers() + 1;
    if (bands == 1) {
        rows(0, size);
        return;
    }
    const int band = (size + bands - 1) / bands;
    pool.ParallelFor(bands, [&](int b) { rows(std::min(size, b * band), std::min(size, (b + 1) * band)); });
}

}  // namespace florimo::content
