// The worker pool: results and errors come back through futures, and a pool
// that goes away first runs what was queued.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "engine/Threading/ThreadPool.h"

namespace engine {
namespace {

TEST(ThreadPool, HasAtLeastOneWorker) {
    EXPECT_GE(ThreadPool::DefaultThreadCount(), 1u);
    ThreadPool pool;
    EXPECT_EQ(pool.Size(), ThreadPool::DefaultThreadCount());
}

TEST(ThreadPool, SubmitCarriesResultsAndExceptions) {
    ThreadPool pool(2);
    std::future<int> answer = pool.Submit([] { return 6 * 7; });
    std::future<void> failure = pool.Submit([] { throw std::runtime_error("boom"); });
    EXPECT_EQ(answer.get(), 42);
    EXPECT_THROW(failure.get(), std::runtime_error);
}

TEST(ThreadPool, RunsEveryQueuedTaskBeforeItIsDestroyed) {
    std::atomic<int> done{0};
    {
        ThreadPool pool(1);
        for (int i = 0; i < 100; ++i) pool.Post([&done] { done.fetch_add(1); });
    }
    EXPECT_EQ(done.load(), 100);
}

TEST(ThreadPool, ATaskMayPostMoreWork) {
    ThreadPool pool(1);
    std::promise<int> inner;
    pool.Post([&] { pool.Post([&] { inner.set_value(1); }); });
    EXPECT_EQ(inner.get_future().get(), 1);
}

}  // namespace
}  // namespace engine
