// Two chat nodes linked by a real Redis, their fan-out threads meeting clients that talk at
// once on both nodes and a Stop while lines still cross; built in the ThreadSanitizer tree
// too, so it needs no more than the chat, its database and redis-server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chat/ChatTestClient.h"
#include "cluster/ClusterTools.h"
#include "services/backend/Schema.h"
#include "services/chat/ChatServer.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"

namespace services::testing::chat_nodes_threads_test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kKey = "a key of the chat nodes' threads test, thirty-two bytes or more";

TEST(ChatNodesThreadsTest, ClientsTalkingAtOnceOnTwoNodesAllHearEveryone) {
    SetLogLevel(LogLevel::Error);
    RedisProcess redis;
    if (!redis.problem().empty()) GTEST_SKIP() << redis.problem();
    char pattern[] = "/tmp/bacteria-chat-nodes-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    auto db = std::make_unique<Database>(DatabaseAddress{DatabaseKind::Sqlite, folder + "/chat.db"}, 2);
    backend::ApplySchema(*db);
    chat::ChatSettings settings;
    settings.tokenKey = kKey;
    settings.floodLines = 1000;
    settings.checkInterval = 10ms;  // presence rounds beside the traffic
    settings.onlineCountInterval = 0ms;
    settings.redisUrl = redis.Url();
    std::vector<std::unique_ptr<chat::ChatServer>> nodes;
    std::vector<int> ports;
    for (int n = 0; n < 2; ++n) {
        nodes.push_back(std::make_unique<chat::ChatServer>(*db, settings));
        ports.push_back(nodes.back()->Start("127.0.0.1", 0));
    }
    constexpr int kClients = 6, kLines = 15;
    std::vector<std::unique_ptr<ChatTestClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        const std::string id = "00000000000000" + std::to_string(10 + i);
        const long long now = NowSeconds();
        db->InTransaction([&](soci::session& sql) {
            sql << "INSERT INTO accounts (player_id, display_name, created_at, last_login_at) VALUES (:p, 'P', :c, :l)",
                soci::use(id), soci::use(now), soci::use(now);
        });
        clients.push_back(std::make_unique<ChatTestClient>(ports[static_cast<std::size_t>(i % 2)]));
        clients.back()->Send("[6:" + id + ":" + SignPlayerToken(kKey, {"chat", id, now + 600}) + "]");
        ASSERT_TRUE(clients.back()->WaitFor("[1:")) << clients.back()->received();
    }
    // Linked once a line of each node has crossed to the other.
    for (int from = 0; from < 2; ++from) {
        bool crossed = false;
        for (int i = 0; i < 60 && !crossed; ++i) {
            clients[static_cast<std::size_t>(from)]->Send("[2:x:y:probe" + std::to_string(from) + "]");
            crossed = clients[static_cast<std::size_t>(1 - from)]->WaitFor("probe" + std::to_string(from), 1s);
        }
        ASSERT_TRUE(crossed);
    }
    std::atomic<int> heardAll{0};
    std::vector<std::thread> talkers;
    for (int i = 0; i < kClients; ++i)
        talkers.emplace_back([&, i] {
            ChatTestClient& me = *clients[static_cast<std::size_t>(i)];
            for (int line = 0; line < kLines; ++line)
                me.Send("[2:x:y:c" + std::to_string(i) + "l" + std::to_string(line) + "]");
            bool all = true;
            for (int from = 0; from < kClients; ++from)
                all = me.WaitFor("c" + std::to_string(from) + "l" + std::to_string(kLines - 1) + "]") && all;
            if (all) ++heardAll;
        });
    for (std::thread& talker : talkers) talker.join();
    EXPECT_EQ(heardAll, kClients);
    // Stopped while the last lines may still cross, each node from a thread of its own.
    for (int i = 0; i < kClients; ++i) clients[static_cast<std::size_t>(i)]->Send("[2:x:y:last]");
    std::thread stopFirst([&] { nodes[0]->Stop(); });
    nodes[1]->Stop();
    stopFirst.join();
    clients.clear();
    nodes.clear();
    db.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace services::testing::chat_nodes_threads_test
