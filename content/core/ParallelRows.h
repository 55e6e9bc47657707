#pragma once
// Pictures made by code, row by row: the rows are spread over the processor's cores.
#include <algorithm>
#include <thread>
#include <vector>

namespace florimo::content {

// Calls rows(y0, y1) on bands that together cover [0, size), each on its own thread (up to eight);
// small pictures stay on the calling thread. Every row is computed the same way whichever thread
// takes it, so the pixels do not depend on the machine. `rows` must be safe to run on several bands
// at once.
template <class F>
void ForRows(int size, F&& rows) {
    const int threads = size < 256 ? 1 : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (threads == 1) {
        rows(0, size);
        return;
    }
    std::vector<std::thread> pool;
    const int band = (size + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) pool.emplace_back([&, t] { rows(std::min(size, t * band), std::min(size, (t + 1) * band)); });
    rows(0, std::min(size, band));
    for (auto& th : pool) th.join();
}

}  // namespace florimo::content
