// Two bacteria-server nodes (back-end and chat each) behind HAProxy, on one
// PostgreSQL database and one Redis server, started as an operator would start
// them: a player signed in on one node is known on the other, and a chat line
// written on one node reaches the players of the other.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "PostgresCluster.h"
#include "Process.h"
#include "TestBackend.h"
#include "chat/ChatTestClient.h"
#include "cluster/ClusterTools.h"

namespace services::testing {
namespace {

using namespace std::chrono_literals;

// The libpq key=value connection as the --db URL the command line takes.
std::string DatabaseUrl(std::string connection) {
    for (char& c : connection)
        if (c == ' ') c = '&';
    return "postgresql://?" + connection;
}

// "backend listening on http://127.0.0.1:41234" -> 41234; 0 when the line is not the service's.
int PortOf(const std::string& line, const std::string& service) {
    if (line.rfind(service + " listening on ", 0) != 0) return 0;
    const auto colon = line.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
}

struct Node {
    std::unique_ptr<ServerProcess> process;
    int backendPort = 0, chatPort = 0;
};

class TwoNodeSmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        const auto database = NewPostgresDatabase(whyNot);
        if (!database) GTEST_SKIP() << whyNot;
        redis = std::make_unique<RedisProcess>();
        if (!redis->problem().empty()) GTEST_SKIP() << redis->problem();
        if (!FindProgram("haproxy")) GTEST_SKIP() << "haproxy is not installed (scripts/install-deps.sh installs it)";
        char pattern[] = "/tmp/bacteria-cluster-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
        // The nodes share the token key: one signs a chat token, another checks it. The first
        // node makes it; the second starts once the first is up.
        for (int i = 0; i < 2; ++i) {
            Node node;
            node.process = std::make_unique<ServerProcess>(
                std::vector<std::string>{"--services", "backend,chat", "--port", "0", "--data-dir", dir + "/data", "--db",
                                         DatabaseUrl(*database), "--redis", redis->Url()},
                dir + "/node" + std::to_string(i) + ".log");
            node.backendPort = PortOf(node.process->firstLine(), "backend");
            node.chatPort = PortOf(node.process->NextLine(), "chat");
            ASSERT_NE(node.backendPort, 0) << ReadFile(dir + "/node" + std::to_string(i) + ".log");
            ASSERT_NE(node.chatPort, 0) << ReadFile(dir + "/node" + std::to_string(i) + ".log");
            nodes.push_back(std::move(node));
        }
        haproxy = std::make_unique<HaproxyProcess>(std::vector<HaproxyProcess::Frontend>{
            {"api", "http", {nodes[0].backendPort, nodes[1].backendPort}},
            {"chat", "tcp", {nodes[0].chatPort, nodes[1].chatPort}}});
        ASSERT_TRUE(haproxy->problem().empty()) << haproxy->problem();
    }
    void TearDown() override {
        haproxy.reset();
        nodes.clear();
        redis.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    static nlohmann::json Call(int port, const std::string& operation, const nlohmann::json& body,
                               const std::string& ticket = "") {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30, 0);
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Session-Ticket", ticket);
        const auto answer = client.Post("/api/" + operation, headers, body.dump(), "application/json");
        if (!answer) return {{"transport", httplib::to_string(answer.error())}};
        auto json = nlohmann::json::parse(answer->body, nullptr, false);
        json["status"] = answer->status;
        return json;
    }

    std::string dir;
    std::unique_ptr<RedisProcess> redis;
    std::vector<Node> nodes;
    std::unique_ptr<HaproxyProcess> haproxy;
};

TEST_F(TwoNodeSmokeTest, APlayerSignedInOnOneNodeIsKnownOnTheOtherAndChatCrossesNodes) {
    const int api = haproxy->ports()[0], chatFront = haproxy->ports()[1];
    // Signed in on the first node...
    const auto signedIn = Call(nodes[0].backendPort, "LoginWithDevice", {{"deviceId", DeviceId(1)}, {"createAccount", true}});
    ASSERT_EQ(signedIn.value("status", 0), 200) << signedIn.dump();
    const std::string playerId = signedIn["data"]["playerId"], ticket = signedIn["data"]["sessionTicket"];
    // ...its ticket works on the second, and on whichever node HAProxy picks, turn after turn.
    for (const int port : {nodes[1].backendPort, api, api}) {
        const auto info = Call(port, "GetAccountInfo", nlohmann::json::object(), ticket);
        ASSERT_EQ(info.value("status", 0), 200) << port << ": " << info.dump();
        EXPECT_EQ(info["data"]["accountInfo"]["playerId"], playerId);
    }

    const auto other = Call(api, "LoginWithDevice", {{"deviceId", DeviceId(2)}, {"createAccount", true}});
    ASSERT_EQ(other.value("status", 0), 200) << other.dump();
    const auto chatToken = [&](const nlohmann::json& player) {
        const auto answer = Call(api, "GetChatToken", nlohmann::json::object(), player["data"]["sessionTicket"]);
        EXPECT_EQ(answer.value("status", 0), 200) << answer.dump();
        return "[6:" + player["data"]["playerId"].get<std::string>() + ":" + answer["data"].value("token", "") + "]";
    };
    // The writer on the first chat node; readers on the second and behind HAProxy.
    ChatTestClient writer(nodes[0].chatPort), farReader(nodes[1].chatPort), balanced(chatFront);
    writer.Send(chatToken(signedIn));
    farReader.Send(chatToken(other));
    balanced.Send(chatToken(other));
    for (ChatTestClient* client : {&writer, &farReader, &balanced}) ASSERT_TRUE(client->WaitFor("[1:")) << client->received();
    // A node subscribes to the others' lines as it starts: the first line that crosses shows it
    // has, so the writer says it again until one does.
    bool crossed = false;
    for (int i = 0; i < 60 && !crossed; ++i) {
        writer.Send("[2:x:x:hello " + std::to_string(i) + "]");
        crossed = farReader.WaitFor(":hello ", 1s);
    }
    EXPECT_TRUE(crossed) << farReader.received();
    EXPECT_TRUE(balanced.WaitFor(":hello ")) << balanced.received();
    // Both players are online for the whole game, whichever node they are on.
    EXPECT_TRUE(farReader.WaitFor("[1:2]")) << farReader.received();
}

}  // namespace
}  // namespace services::testing
