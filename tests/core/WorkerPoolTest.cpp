// The worker pool: every index once, nested use without deadlock, errors carried back, threads reused.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/WorkerPool.h"

using engine::WorkerPool;

// Checks what callers of the pool rely on: ParallelFor runs each index once and returns when all
// are finished, and an exception reaches whoever waits for the work. A pool may have no workers at
// all, so the work must also get done without them. Loops may be started from inside other loops
// or jobs, which means a waiting thread has to take part in the work rather than just block.
TEST(WorkerPoolTest, ParallelForCallsEveryIndexOnceWithAnySizeOfPool) {
    for (int workers : {0, 1, 3}) {
        WorkerPool pool(workers);
        for (int count : {0, 1, 2, 7, 100}) {
            // Atomic counters, so that an index wrongly run by two threads is still counted
            // correctly. With a count of 0 the vector is empty and the callback must not be
            // called.
            std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
            pool.ParallelFor(count, [&](int i) { calls[static_cast<size_t>(i)]++; });
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(calls[static_cast<size_t>(i)].load(), 1) << workers << " workers, index " << i << " of " << count;
        }
    }
}

TEST(WorkerPoolTest, NestedParallelForFinishesWhenEveryWorkerIsBusy) {
    WorkerPool pool(1);
    std::atomic<int> inner{0};
    // The outer tasks occupy the only worker and the caller; each inner loop must still end.
    pool.ParallelFor(4, [&](int) { pool.ParallelFor(8, [&](int) { inner++; }); });
    // 4 outer calls with 8 inner calls each.
    EXPECT_EQ(inner.load(), 32);
    // While the caller blocks in get(), this job holds the single worker, so that thread has to
    // run all five indices of its own loop.
    auto job = pool.Async([&] {
        std::atomic<int> sum{0};
        pool.ParallelFor(5, [&](int i) { sum += i; });  // from a worker, with no other worker free
        return sum.load();
    });
    EXPECT_EQ(job.get(), 0 + 1 + 2 + 3 + 4);
}

TEST(WorkerPoolTest, ErrorsComeBackToTheCaller) {
    WorkerPool pool(2);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.ParallelFor(10,
                                  [&](int i) {
                                      // Counted before the throw, so index 3 is included in the
                                      // expected 10.
                                      ran++;
                                      if (i == 3) throw std::runtime_error("band 3");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 10) << "the other indices still run, and the call waits for them";
    // The return type is spelled out because a body that only throws would be deduced as void.
    auto failing = pool.Async([]() -> int { throw std::logic_error("no picture"); });
    EXPECT_THROW(failing.get(), std::logic_error);
    WorkerPool none(0);
    // Without workers nobody would pick up a queued task, yet get() must still return its result.
    EXPECT_EQ(none.Async([] { return 7; }).get(), 7);
}

TEST(WorkerPoolTest, SharedPoolReusesItsThreads) {
    WorkerPool& pool = WorkerPool::Shared();
    EXPECT_EQ(&pool, &WorkerPool::Shared());
    EXPECT_GE(pool.Workers(), 0);
    EXPECT_LE(pool.Workers(), 7);
    std::mutex m;
    std::set<std::thread::id> seen;
    for (int round = 0; round < 40; ++round) {
        // One index for each worker and one for the calling thread.
        pool.ParallelFor(pool.Workers() + 1, [&](int) {
            // Keeps each thread busy long enough for the others to take the remaining indices.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard lock(m);
            seen.insert(std::this_thread::get_id());
        });
    }
    // With 3 workers, for example, the 40 rounds may show at most 4 different thread ids.
    EXPECT_LE(seen.size(), static_cast<size_t>(pool.Workers() + 1)) << "a new thread per call";
}
