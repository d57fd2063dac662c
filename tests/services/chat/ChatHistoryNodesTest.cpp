// Chat nodes that share one PostgreSQL database store their lines side by side:
// none of them may be lost to another node's numbering.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestBackend.h"
#include "services/chat/ChatStore.h"

namespace services::testing {
namespace {

TEST(ChatHistoryNodesTest, NodesAppendingAtOnceLoseNoLine) {
    TestBackend backend(Storage::Postgresql);
    if (backend.skipped()) GTEST_SKIP() << backend.skipReason();
    constexpr int kNodes = 4, kBatches = 25;
    std::vector<std::thread> nodes;
    std::atomic<int> failures = 0;
    for (int node = 0; node < kNodes; ++node) {
        nodes.emplace_back([&, node] {
            for (int batch = 0; batch < kBatches; ++batch) {
                const chat::StoredMessage line{"p" + std::to_string(node), "N", "line " + std::to_string(batch), 1};
                try {
                    backend.db().InTransaction([&](soci::session& sql) { chat::AppendMessages(sql, {line, line}, 1000); });
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& node : nodes) node.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(backend.Count("chat_messages"), kNodes * kBatches * 2);
}

}  // namespace
}  // namespace services::testing
