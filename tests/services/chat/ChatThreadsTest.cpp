// The chat server's threads (its connections' thread, its database thread, and the caller's
// Start and Stop) meeting clients that talk at once from threads of their own; built in the
// ThreadSanitizer tree too, so it needs no more than the chat and its database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chat/ChatTestClient.h"
#include "services/backend/Schema.h"
#include "services/chat/ChatServer.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"

namespace services::testing {
namespace {

using namespace std::chrono_literals;

// The server checks tokens with the same key that AuthLine signs them with.
constexpr const char* kKey = "a key of the chat's threads test, thirty-two bytes or more";

class ChatThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogLevel(LogLevel::Warning);
        char pattern[] = "/tmp/bacteria-chat-threads-XXXXXX";
        folder = mkdtemp(pattern);
        db = std::make_unique<Database>(DatabaseAddress{DatabaseKind::Sqlite, folder + "/chat.db"}, 2);
        backend::ApplySchema(*db);
        settings.tokenKey = kKey;
        settings.floodLines = 1000;
        settings.checkInterval = 10ms;  // bans and stalled readers looked at beside the traffic
        settings.announcementPoll = 10ms;
    }
    void TearDown() override {
        chat.reset();
        db.reset();
        std::filesystem::remove_all(folder);
    }

    std::string AddPlayer(int index) {
        // Counting from 10 keeps the ids equally long for indexes 0 to 89: index 0 ends in 10,
        // index 5 in 15.
        const std::string id = "00000000000000" + std::to_string(10 + index);
        const std::string name = "Player " + std::to_string(index);
        const long long now = NowSeconds();
        db->InTransaction([&](soci::session& sql) {
            sql << "INSERT INTO accounts (player_id, display_name, created_at, last_login_at) VALUES (:p, :n, :c, :l)",
                soci::use(id), soci::use(name), soci::use(now), soci::use(now);
        });
        return id;
    }
    // The id stands both in the line and inside the signed token, which stays valid for 600
    // seconds.
    std::string AuthLine(const std::string& id) {
        return "[6:" + id + ":" + SignPlayerToken(kKey, {"chat", id, NowSeconds() + 600}) + "]";
    }

    std::string folder;
    std::unique_ptr<Database> db;
    chat::ChatSettings settings;
    std::unique_ptr<chat::ChatServer> chat;
};

TEST_F(ChatThreadsTest, ClientsTalkingAtOnceAllHearEveryoneAndAStopKeepsTheHistory) {
    constexpr int kClients = 6;
    constexpr int kLines = 20;
    // 6 * 20 = 120 lines, everything that is said, so no client's last line is pushed out of the
    // history before the restart.
    settings.historyLines = kClients * kLines;
    chat = std::make_unique<chat::ChatServer>(*db, settings);
    const int port = chat->Start("127.0.0.1", 0);
    std::vector<std::string> ids;
    for (int i = 0; i < kClients; ++i) ids.push_back(AddPlayer(i));

    std::vector<std::unique_ptr<ChatTestClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<ChatTestClient>(port));
        clients.back()->Send(AuthLine(ids[i]));
        // Each client is answered before the next one connects, so all six are in before anybody
        // talks and none can miss a line.
        ASSERT_TRUE(clients.back()->WaitFor("[1:")) << clients.back()->received();
    }
    std::atomic<int> heardAll{0};
    std::vector<std::thread> talkers;
    for (int i = 0; i < kClients; ++i)
        talkers.emplace_back([&, i] {
            // Each thread touches only its own client, which has no locking; the counter is the
            // one thing they write in common, hence atomic.
            ChatTestClient& me = *clients[i];
            for (int line = 0; line < kLines; ++line) me.Send("[2:x:y:c" + std::to_string(i) + "l" + std::to_string(line) + "]");
            bool all = true;
            for (int from = 0; from < kClients; ++from)
                all = me.WaitFor("c" + std::to_string(from) + "l" + std::to_string(kLines - 1) + "]") && all;
            if (all) ++heardAll;
        });
    for (std::thread& talker : talkers) talker.join();
    EXPECT_EQ(heardAll, kClients);

    // Stopped with everyone still connected, then started again on the same database.
    chat->Stop();
    for (auto& client : clients) EXPECT_TRUE(client->WaitForClose());
    // A new server object remembers nothing of the old one, so the lines found below can only come
    // from the database.
    chat = std::make_unique<chat::ChatServer>(*db, settings);
    ChatTestClient late(chat->Start("127.0.0.1", 0));
    late.Send(AuthLine(ids[0]));
    ASSERT_TRUE(late.WaitFor("[1:1]"));
    // Nothing more is read after [1:1], so the history must have arrived by then. In it a colon
    // follows the text, where the live lines above end with a bracket.
    for (int i = 0; i < kClients; ++i)
        EXPECT_NE(late.received().find(":c" + std::to_string(i) + "l" + std::to_string(kLines - 1) + ":"), std::string::npos)
            << i;
}

}  // namespace
}  // namespace services::testing
