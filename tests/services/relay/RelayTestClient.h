#pragma once
// A bare client of the room service for its tests: a blocking socket that
// speaks the frames directly, so a test can send what no well-behaved client
// would and read exactly what the service answered.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "services/relay/wire/Codec.h"

namespace services::relay::testing {

using namespace std::chrono_literals;

// How long a test waits for what must come: only a safety net, far beyond any slow machine.
inline constexpr std::chrono::milliseconds kPatience = 30s;

class RelayTestClient {
public:
    // Connects to 127.0.0.1:port from the address from (another loopback address counts as
    // another host); receiveBuffer > 0 shrinks the socket's receive buffer first.
    RelayTestClient(int port, const std::string& from = "127.0.0.1", int receiveBuffer = 0);
    ~RelayTestClient();
    RelayTestClient(const RelayTestClient&) = delete;
    RelayTestClient& operator=(const RelayTestClient&) = delete;

    void Send(wire::ClientMessage type, const std::vector<wire::Value>& fields = {});
    void SendRaw(const std::vector<std::uint8_t>& bytes);
    // The next message, or nullopt when none came within limit or the connection closed.
    std::optional<wire::Message> Next(std::chrono::milliseconds limit = kPatience);
    // The next message of that type, skipping others (room lists, pongs); fails the test when none comes.
    wire::Message Await(wire::ServerMessage type, std::chrono::milliseconds limit = kPatience);
    // Whether the next message of that type arrives within limit (no failure when not).
    bool Arrives(wire::ServerMessage type, std::chrono::milliseconds limit);
    // Reads until the service closes the connection; its goodbye's cause when it sent one.
    std::optional<wire::DisconnectCause> AwaitClose(std::chrono::milliseconds limit = kPatience);
    bool closed() const { return closed_; }
    // Closes the socket without a goodbye.
    void Drop();

    // Authenticates with a token the key signed for this player and waits for the answer.
    void SignIn(const std::string& key, const std::string& playerId, const std::string& version = "1.0",
                const std::string& nickname = "");
    // Creates a room and returns its name.
    std::string CreateRoom(int maxPlayers = 2, bool visible = true, wire::Value properties = wire::Value::Dictionary(),
                           std::vector<std::string> lobbyKeys = {});

    // Asks to be matched as the game does: a room of two with "m" = map (none when empty) and
    // "r" = rank, requiring "m", within maxRankDifference (negative: any).
    void SendMatchRoom(int maxRankDifference, int rank, const std::string& map = "map-1");
    struct Matched {
        bool created = false;
        std::string room;
        int players = 0;  // in the room as joined
    };
    // The RoomMatched that comes (asked for or not) and the RoomJoined behind it.
    Matched AwaitMatched(std::chrono::milliseconds limit = 3s);

private:
    int fd_ = -1;
    bool closed_ = false;
    wire::FrameReader reader_;
};

}  // namespace services::relay::testing
