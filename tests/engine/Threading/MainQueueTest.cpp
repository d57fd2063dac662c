// Work posted from worker threads while the main thread runs frames: each
// piece runs once, on the main thread, in the order its thread posted it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Threading/ThreadPool.h"

namespace engine {
namespace {

TEST(MainQueue, WorkPostedFromWorkersRunsOnceOnTheMainThreadInOrder) {
    constexpr int kWorkers = 4, kPostsEach = 200;
    auto e = Engine::CreateManual();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kWorkers);  // touched only on the main thread
    std::atomic<int> offMain{0};
    std::atomic<int> posted{0};
    {
        ThreadPool pool(kWorkers);
        for (int w = 0; w < kWorkers; ++w)
            pool.Post([&, w] {
                for (int i = 0; i < kPostsEach; ++i) {
                    e->Post([&, w, i] {
                        if (std::this_thread::get_id() != mainThread) offMain.fetch_add(1);
                        seen[static_cast<size_t>(w)].push_back(i);
                    });
                    posted.fetch_add(1);
                }
            });
        // Frames drain the queue while the workers are still filling it.
        while (posted.load() < kWorkers * kPostsEach) e->RunFrames(1);
    }
    e->RunFrames(1);
    EXPECT_EQ(offMain.load(), 0);
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(seen[static_cast<size_t>(w)].size(), static_cast<size_t>(kPostsEach)) << "worker " << w;
        for (int i = 0; i < kPostsEach; ++i) EXPECT_EQ(seen[static_cast<size_t>(w)][static_cast<size_t>(i)], i);
    }
}

}  // namespace
}  // namespace engine
