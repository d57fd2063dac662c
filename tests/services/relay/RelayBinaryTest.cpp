// The operator's binary runs the relay over the back-end's storage: a ban given with the
// command line reaches a player already in the relay, and its token no longer signs it in.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

#include "Process.h"
#include "RelayTestClient.h"
#include "TestBackend.h"

namespace services::relay::testing {
namespace {

using services::testing::DeviceId;
using services::testing::RunServerBinary;
using services::testing::ServerProcess;
using wire::ClientMessage;
using wire::DisconnectCause;
using wire::ServerMessage;
using wire::Value;

// Gives 0 for a line that does not start with the prefix, so callers can use 0 as "not this line".
// Searching backwards from position 0 tests the start alone, and atoi stops at the first
// non-digit: a line ending in ":4100" gives 4100.
int PortAfter(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0 ? std::atoi(line.c_str() + prefix.size()) : 0;
}

TEST(RelayBinaryTest, ABanFromTheCommandLineClosesThePlayersRelayConnectionAndRefusesItsToken) {
    unsetenv("BACTERIA_TOKEN_KEY");
    // mkdtemp writes the directory's final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/bacteria-relay-bin-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    ServerProcess server({"--services", "backend,relay", "--data-dir", dir, "--port", "0"}, dir + "/stderr.log");
    const int backendPort = PortAfter(server.firstLine(), "backend listening on http://127.0.0.1:");
    ASSERT_GT(backendPort, 0) << server.firstLine();
    int relayPort = 0;
    // Skips other output until the relay names its port; an empty line ends the loop with 0, which
    // the assertion below catches.
    for (std::string line; relayPort == 0 && !(line = server.NextLine()).empty();)
        relayPort = PortAfter(line, "relay listening on 127.0.0.1:");
    ASSERT_GT(relayPort, 0);

    httplib::Client http("127.0.0.1", backendPort);
    const nlohmann::json body = {{"deviceId", DeviceId(1)}, {"createAccount", true}};
    const auto signIn = http.Post("/api/LoginWithDevice", body.dump(), "application/json");
    ASSERT_TRUE(signIn);
    const auto account = nlohmann::json::parse(signIn->body)["data"];
    const std::string playerId = account["playerId"];
    const httplib::Headers headers = {{"X-Session-Ticket", account["sessionTicket"].get<std::string>()}};
    const auto answer = http.Post("/api/GetRoomServiceToken", headers, "{}", "application/json");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    const std::string token = nlohmann::json::parse(answer->body)["data"]["token"];
    // Both connections present the same id and token, so the ban is all that differs between the
    // accepted sign-in and the refused one.
    const auto authenticate = [&](RelayTestClient& client) {
        client.Send(ClientMessage::Authenticate,
                    {Value::String(playerId), Value::String(token), Value::String("1.0"), Value::String("")});
    };

    RelayTestClient inRelay(relayPort);
    authenticate(inRelay);
    // The ban must wait for this answer, or the close below could be a refused sign-in instead of
    // a live connection being cut.
    inRelay.Await(ServerMessage::Authenticated);
    // Runs as a process of its own, sharing the data directory with the running server.
    const auto banned = RunServerBinary({"admin", "--data-dir", dir, "ban", playerId});
    ASSERT_EQ(banned.exitCode, 0) << banned.err;
    EXPECT_EQ(inRelay.AwaitClose(10s), DisconnectCause::AuthenticationRefused);

    RelayTestClient again(relayPort);
    authenticate(again);
    EXPECT_EQ(again.AwaitClose(), DisconnectCause::AuthenticationRefused);
    // The server is stopped before its data directory is deleted.
    EXPECT_EQ(server.Stop(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace services::relay::testing
