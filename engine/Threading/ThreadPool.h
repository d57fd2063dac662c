#pragma once
// A small fixed pool of worker threads for work that must not run on the main
// thread (the AI search). What it offers: Post (fire and forget) and Submit (a
// future for the result). What it deliberately does not: it never runs anything
// on the main thread and never calls back into it; a task that has a result for
// the main thread hands it to the main-thread queue itself. Nobody should wait
// on a future from the main thread: that is what the queue is for.
//
// The destructor lets the queued tasks finish, then joins the workers, so every
// future handed out is fulfilled.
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

class ThreadPool {
public:
    // threads = 0 picks DefaultThreadCount().
    explicit ThreadPool(unsigned threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The processors this process may run on (its affinity mask, so `taskset`
    // is honoured), else hardware_concurrency; at least 1.
    static unsigned DefaultThreadCount();

    unsigned Size() const { return static_cast<unsigned>(workers_.size()); }

    // Runs task on some worker. Exceptions escaping a posted task end the program,
    // as they would on any thread; use Submit to carry them to a future.
    void Post(std::function<void()> task);

    template <class F>
    auto Submit(F&& f) -> std::future<std::invoke_result_t<std::decay_t<F>>> {
        using R = std::invoke_result_t<std::decay_t<F>>;
        // std::function needs a copyable target; the packaged task is shared.
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(f));
        std::future<R> result = task->get_future();
        Post([task] { (*task)(); });
        return result;
    }

private:
    void WorkerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace engine
