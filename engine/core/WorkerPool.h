#pragma once
// Worker threads started once, for the engine's and the content generators' parallel work. A pool
// that lives for the whole program, rather than threads started and joined per call, is what a
// browser page allows: there a thread can only be started ahead of time, not while the caller
// blocks on it.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // The program's pool: one worker per further core, at most seven; started on first use.
    static WorkerPool& Shared();

    explicit WorkerPool(int workers);
    ~WorkerPool();  // finishes the queued work, then joins the workers
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    [[nodiscard]] int Workers() const { return static_cast<int>(threads.size()); }

    // Calls task(i) for every i in [0, count), on the workers and the calling thread together, and
    // returns when all calls have ended. The caller takes indices too, so this never waits for a busy
    // pool and may be called from inside a pool task. An exception from a task is rethrown here once
    // every call has ended (the first one, if several throw).
    void ParallelFor(int count, const std::function<void(int)>& task);

    // Runs job on a worker; the future holds its result or its exception.
    template <class F>
    [[nodiscard]] std::future<std::invoke_result_t<F>> Async(F&& job) {
        using R = std::invoke_result_t<F>;
        auto packaged = std::make_shared<std::packaged_task<R()>>(std::forward<F>(job));
        std::future<R> result = packaged->get_future();
        if (threads.empty()) {
            (*packaged)();
            return result;
        }
        Post([packaged] { (*packaged)(); });
        return result;
    }

private:
    void Post(std::function<void()> work);
    void Loop();

    std::vector<std::thread> threads;
    std::deque<std::function<void()>> queue;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
};

}  // namespace engine
