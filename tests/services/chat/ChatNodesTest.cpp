// Two chat nodes on one database, linked through a real Redis server: what a
// client on one node sees of the players on the other, and what each node does
// while Redis is away.
#include <gtest/gtest.h>

#include <thread>

#include "TestBackend.h"
#include "chat/ChatTestClient.h"
#include "cluster/ClusterTools.h"
#include "services/chat/ChatServer.h"
#include "services/chat/ChatStore.h"

namespace services::testing::chat_nodes_test {
namespace {

using namespace std::chrono_literals;

struct Player {
    std::string id, name, ticket;
};

class ChatNodesTest : public ::testing::TestWithParam<Storage> {
protected:
    void SetUp() override {
        backend = std::make_unique<TestBackend>(GetParam());
        if (backend->skipped()) GTEST_SKIP() << backend->skipReason();
        redis = std::make_unique<RedisProcess>();
        if (!redis->problem().empty()) GTEST_SKIP() << redis->problem();
        settings.tokenKey = backend->settings().tokenKey;
        settings.floodLines = 1000;
        settings.onlineCountInterval = 0ms;
        settings.checkInterval = 50ms;
        settings.redisUrl = redis->Url();
    }
    void TearDown() override {
        clients.clear();
        for (auto& node : nodes) node->Stop();
    }

    // A node of the chat; its port.
    int StartNode() {
        nodes.push_back(std::make_unique<chat::ChatServer>(backend->db(), settings));
        return nodes.back()->Start("127.0.0.1", 0);
    }
    Player NewPlayer(int seed, const std::string& name) {
        const SignedIn signedIn = backend->SignIn(DeviceId(seed));
        const Answer renamed = backend->Call("UpdateDisplayName", {{"displayName", name}}, signedIn.ticket);
        EXPECT_EQ(renamed.status, 200) << renamed.body;
        return {signedIn.playerId, name, signedIn.ticket};
    }
    ChatTestClient& Join(int port, const Player& player) {
        const Answer token = backend->Call("GetChatToken", {}, player.ticket);
        EXPECT_EQ(token.status, 200) << token.body;
        clients.push_back(std::make_unique<ChatTestClient>(port));
        ChatTestClient& client = *clients.back();
        client.Send("[6:" + player.id + ":" + token.data().value("token", "") + "]");
        EXPECT_TRUE(client.WaitFor("[1:")) << client.received();
        return client;
    }
    // Sends probes from `from` until one reaches `to`: the nodes are linked (again).
    static bool LinkedWithin(ChatTestClient& from, ChatTestClient& to, const std::string& tag, int attempts = 60) {
        for (int i = 0; i < attempts; ++i) {
            from.Send("[2:x:x:" + tag + " " + std::to_string(i) + "]");
            if (to.WaitFor(tag + " ", 1s)) return true;
        }
        return false;
    }
    static std::size_t Occurrences(const std::string& text, const std::string& needle) {
        std::size_t count = 0;
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
        return count;
    }

    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<RedisProcess> redis;
    chat::ChatSettings settings;
    std::vector<std::unique_ptr<chat::ChatServer>> nodes;
    std::vector<std::unique_ptr<ChatTestClient>> clients;
};

TEST_P(ChatNodesTest, ALineReachesEveryClientOnEveryNodeOnceInOrderAndIsStoredOnce) {
    const int a = StartNode(), b = StartNode();
    const Player alice = NewPlayer(1, "Alice"), bob = NewPlayer(2, "Bob"), carol = NewPlayer(3, "Carol");
    ChatTestClient& sender = Join(a, alice);
    ChatTestClient& farReader = Join(b, bob);
    ChatTestClient& nearReader = Join(a, carol);
    // The subscriptions are up once a probe crosses; the probes are history like any line.
    ASSERT_TRUE(LinkedWithin(sender, farReader, "probe"));

    constexpr int kLines = 30;
    for (int i = 0; i < kLines; ++i) sender.Send("[2:x:x:line " + std::to_string(i) + ".]");
    ASSERT_TRUE(farReader.WaitFor("line " + std::to_string(kLines - 1) + ".")) << farReader.received();
    // A line of the far node comes back through Redis after any echo of the sender's lines would.
    farReader.Send("[2:x:x:over.]");
    ASSERT_TRUE(nearReader.WaitFor("over.")) << nearReader.received();
    ASSERT_TRUE(sender.WaitFor("over.")) << sender.received();
    for (ChatTestClient* client : {&sender, &farReader, &nearReader}) {
        std::size_t last = 0;
        for (int i = 0; i < kLines; ++i) {
            const std::string line = "[2:" + alice.id + ":Alice:line " + std::to_string(i) + ".]";
            EXPECT_EQ(Occurrences(client->received(), line), 1u) << line;
            const std::size_t at = client->received().find(line);
            EXPECT_GT(at, last) << "out of order: " << line;
            last = at;
        }
    }
    const std::size_t probes = Occurrences(sender.received(), "[2:" + alice.id + ":Alice:probe ");
    for (auto& node : nodes) node->Stop();
    // Each line is stored by the node it was written on, and by no other.
    EXPECT_EQ(backend->Count("chat_messages"), static_cast<long long>(kLines + 1 + probes));
}

TEST_P(ChatNodesTest, TheOnlineCountIsTheWholeGamesAndDropsAPlayerWhoLeaves) {
    const int a = StartNode(), b = StartNode();
    const Player alice = NewPlayer(1, "Alice"), bob = NewPlayer(2, "Bob");
    ChatTestClient& aliceOnA = Join(a, alice);
    {
        ChatTestClient& bobOnB = Join(b, bob);
        // Alice on one node and Bob on the other: two players online for both.
        EXPECT_TRUE(aliceOnA.WaitFor("[1:2]")) << aliceOnA.received();
        EXPECT_TRUE(bobOnB.WaitFor("[1:2]")) << bobOnB.received();
        // A second connection of Bob's, on Alice's node, is still two players.
        ChatTestClient& bobOnA = Join(a, bob);
        bobOnA.Send("[2:x:x:seen.]");
        ASSERT_TRUE(aliceOnA.WaitFor("seen."));
        EXPECT_EQ(Occurrences(aliceOnA.received(), "[1:3]"), 0u) << aliceOnA.received();
    }
    aliceOnA.Forget();
    clients.resize(1);
    EXPECT_TRUE(aliceOnA.WaitFor("[1:1]")) << aliceOnA.received();
}

TEST_P(ChatNodesTest, WithoutRedisEachNodeChatsOnItsOwnAndTheNodesLinkAgainWhenItIsBack) {
    const int a = StartNode(), b = StartNode();
    const Player alice = NewPlayer(1, "Alice"), bob = NewPlayer(2, "Bob"), carol = NewPlayer(3, "Carol");
    ChatTestClient& aliceOnA = Join(a, alice);
    ChatTestClient& bobOnB = Join(b, bob);
    ChatTestClient& carolOnA = Join(a, carol);
    ASSERT_TRUE(LinkedWithin(aliceOnA, bobOnB, "before"));
    EXPECT_TRUE(aliceOnA.WaitFor("[1:3]")) << aliceOnA.received();

    redis->Stop();
    aliceOnA.Send("[2:x:x:while away.]");
    EXPECT_TRUE(carolOnA.WaitFor("while away.")) << carolOnA.received();
    // Unlinked, a node counts its own players.
    EXPECT_TRUE(carolOnA.WaitFor("[1:2]")) << carolOnA.received();

    ASSERT_TRUE(redis->Start());
    EXPECT_TRUE(LinkedWithin(aliceOnA, bobOnB, "after"));
    EXPECT_TRUE(bobOnB.WaitFor("[1:3]")) << bobOnB.received();
}

TEST_P(ChatNodesTest, AMuteHoldsOnAnotherNode) {
    settings.floodLines = 2;
    const int a = StartNode(), b = StartNode();
    const Player alice = NewPlayer(1, "Alice"), bob = NewPlayer(2, "Bob");
    {
        ChatTestClient& aliceOnA = Join(a, alice);
        for (int i = 0; i < 3; ++i) aliceOnA.Send("[2:x:x:flood " + std::to_string(i) + "]");
        ASSERT_TRUE(aliceOnA.WaitFor("[4")) << aliceOnA.received();
    }
    clients.clear();
    // The mute is written behind the chat; the other node reads it at admission.
    const auto mutedUntil = [&] {
        return backend->db().InTransaction([&](soci::session& sql) {
            const auto player = chat::ReadChatPlayer(sql, alice.id);
            return player ? player->mutedUntilMs : 0;
        });
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s;  // a safety net only
    while (mutedUntil() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_NE(mutedUntil(), 0);
    ChatTestClient& bobOnB = Join(b, bob);
    ChatTestClient& aliceOnB = Join(b, alice);
    aliceOnB.Send("[2:x:x:still here]");
    EXPECT_TRUE(aliceOnB.WaitFor("[4")) << aliceOnB.received();
    bobOnB.Send("[2:x:x:done]");
    ASSERT_TRUE(bobOnB.WaitFor("done"));
    EXPECT_EQ(bobOnB.received().find("still here"), std::string::npos) << bobOnB.received();
}

INSTANTIATE_TEST_SUITE_P(Storages, ChatNodesTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing::chat_nodes_test
