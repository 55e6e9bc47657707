#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>

namespace engine {

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)) - 1);
    return pool;
}

WorkerPool::WorkerPool(int workers) {
    threads.reserve(static_cast<size_t>(std::max(0, workers)));
    // Where threads cannot start (a page without them) the pool keeps those it has, perhaps none,
    // and the callers do the work themselves.
    try {
        for (int i = 0; i < workers; ++i) threads.emplace_back([this] { Loop(); });
    } catch (const std::system_error&) {
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
}

void WorkerPool::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(work));
    }
    wake.notify_one();
}

void WorkerPool::Loop() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) return;  // stopping, and nothing left to do
            work = std::move(queue.front());
            queue.pop_front();
        }
        work();
    }
}

void WorkerPool::ParallelFor(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    // Shared with helpers that may start only after the caller has returned: they then find no index.
    struct Batch {
        std::atomic<int> next{0};
        int count = 0;
        int finished = 0;  // guarded by mutex
        std::exception_ptr error;
        const std::function<void(int)>* task = nullptr;
        std::mutex mutex;
        std::condition_variable done;
        void Work() {
            for (int i; (i = next.fetch_add(1)) < count;) {
                std::exception_ptr failed;
                try {
                    (*task)(i);
                } catch (...) {
                    failed = std::current_exception();
                }
                std::lock_guard lock(mutex);
                if (failed && !error) error = failed;
                if (++finished == count) done.notify_all();
            }
        }
    };
    auto batch = std::make_shared<Batch>();
    batch->count = count;
    batch->task = &task;
    const int helpers = std::min(count - 1, Workers());
    for (int h = 0; h < helpers; ++h) Post([batch] { batch->Work(); });
    batch->Work();
    std::unique_lock lock(batch->mutex);
    batch->done.wait(lock, [&] { return batch->finished == batch->count; });
    if (batch->error) std::rethrow_exception(batch->error);
}

}  // namespace engine
