/*
 * Drives the room service over one blocking TCP socket on the loopback interface. Outgoing
 * messages are encoded and pushed out by SendRaw; incoming bytes go into reader_, and Next hands
 * them back one whole message at a time. Await, Arrives and AwaitClose loop over Next against a
 * single deadline and drop what they do not look for, so a test has to wait for messages in the
 * order they come. Once closed_ is set the socket is no longer read, but frames already in reader_
 * still come out.
 */
#include "RelayTestClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"

namespace services::relay::testing {

RelayTestClient::RelayTestClient(int port, const std::string& from, int receiveBuffer)
    : reader_(wire::Limits{1u << 20, 64, 1u << 20, 1u << 16}) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // Has to precede connect: TCP settles its window scaling in the handshake, so a later change
    // would not take full effect.
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    // The local port is left at 0, so the system picks a free one and many clients can share one
    // address. A failure here is recorded, but the object is still built.
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << from;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote), 0);
}

RelayTestClient::~RelayTestClient() { Drop(); }

// Can be called twice, as the destructor does after a test's own call: fd_ at -1 keeps a reused
// descriptor number from being closed. Frames already buffered can still be read with Next.
void RelayTestClient::Drop() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    closed_ = true;
}

void RelayTestClient::Send(wire::ClientMessage type, const std::vector<wire::Value>& fields) {
    SendRaw(wire::EncodeFrame(type, fields));
}

void RelayTestClient::SendRaw(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size() && fd_ >= 0) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the test process.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the service closed it; the test reads why
        sent += static_cast<std::size_t>(n);
    }
}

// Buffered frames come first, the socket only when no whole frame is left. A limit of 0 therefore
// returns what is already buffered and never touches the socket.
std::optional<wire::Message> RelayTestClient::Next(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        wire::Message message;
        std::string why;
        const auto result = reader_.Next(message, why);
        if (result == wire::FrameReader::Result::Frame) return message;
        if (result == wire::FrameReader::Result::Error) {
            ADD_FAILURE() << "the service sent a malformed frame: " << why;
            return std::nullopt;
        }
        if (closed_ || fd_ < 0) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Also keeps a negative timeout from poll, which would wait without end. Less than a
        // millisecond left is cut to 0 and ends the wait.
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        std::uint8_t buffer[16384];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed_ = true;
            continue;  // what was read before the end is still handed out
        }
        reader_.Feed({buffer, static_cast<std::size_t>(n)});
    }
}

// The deadline covers all skipped messages together, so a stream of others cannot prolong the
// wait. On failure the test goes on with a default message, which is why callers check the fields
// before indexing them.
wire::Message RelayTestClient::Await(wire::ServerMessage type, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string skipped;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto message = Next(left.count() > 0 ? left : 0ms);
        if (!message) {
            ADD_FAILURE() << "no message " << static_cast<int>(type) << " came; skipped:" << skipped;
            return {};
        }
        if (message->type == static_cast<std::uint8_t>(type)) return *message;
        skipped += " " + std::to_string(message->type);
    }
}

// The message found is consumed as well: a later Await for the same type waits for another one.
bool RelayTestClient::Arrives(wire::ServerMessage type, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto message = Next(left.count() > 0 ? left : 0ms);
        if (!message) return false;
        if (message->type == static_cast<std::uint8_t>(type)) return true;
    }
}

std::optional<wire::DisconnectCause> RelayTestClient::AwaitClose(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<wire::DisconnectCause> cause;
    // Next can return a message and set closed_ in the same call, with more frames behind it; the
    // second loop drains those, and the last Disconnected read decides the cause.
    while (!closed_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ADD_FAILURE() << "the service kept the connection open";
            return cause;
        }
        auto message = Next(left);
        if (message && message->type == static_cast<std::uint8_t>(wire::ServerMessage::Disconnected))
            cause = static_cast<wire::DisconnectCause>(message->fields.at(0).AsInt32().value_or(-1));
    }
    // Frames read along with the end.
    while (auto message = Next(0ms))
        if (message->type == static_cast<std::uint8_t>(wire::ServerMessage::Disconnected))
            cause = static_cast<wire::DisconnectCause>(message->fields.at(0).AsInt32().value_or(-1));
    return cause;
}

void RelayTestClient::SignIn(const std::string& key, const std::string& playerId, const std::string& version,
                             const std::string& nickname) {
    const std::string token = SignPlayerToken(key, {"relay", playerId, NowSeconds() + 600});
    Send(wire::ClientMessage::Authenticate, {wire::Value::String(playerId), wire::Value::String(token),
                                             wire::Value::String(version), wire::Value::String(nickname)});
    const auto answer = Await(wire::ServerMessage::Authenticated);
    EXPECT_EQ(answer.fields.size(), 3u);
    if (!answer.fields.empty()) {
        EXPECT_EQ(answer.fields[0].Text(), playerId);
    }
}

// Only sends; AwaitMatched reads the answer. An empty map drops "m" from the properties while the
// request still lists it as required.
void RelayTestClient::SendMatchRoom(int maxRankDifference, int rank, const std::string& map) {
    wire::Value properties = wire::Value::Dictionary();
    if (!map.empty()) properties.Set("m", wire::Value::String(map));
    properties.Set("r", wire::Value::Int32(rank));
    Send(wire::ClientMessage::MatchRoom,
         {wire::Value::Int32(maxRankDifference), wire::Value::Array({wire::Value::String("m")}),
          wire::Value::String("r"), wire::Value::Byte(2), wire::Value::Bool(true), wire::Value::Bool(true),
          std::move(properties), wire::Value::Array({wire::Value::String("m"), wire::Value::String("r")})});
}

// The limit applies to each of the two waits, so the default 3 s can become 6 s. A RoomJoined
// arriving before RoomMatched would be skipped by the first wait.
RelayTestClient::Matched RelayTestClient::AwaitMatched(std::chrono::milliseconds limit) {
    Matched matched;
    const auto answer = Await(wire::ServerMessage::RoomMatched, limit);
    matched.created = !answer.fields.empty() && answer.fields[0].AsBool().value_or(false);
    const auto joined = Await(wire::ServerMessage::RoomJoined, limit);
    if (joined.fields.size() >= 7) {
        matched.room = joined.fields[0].Text();
        matched.players = static_cast<int>(joined.fields[6].Size());
    }
    return matched;
}

// Returns an empty name when no RoomJoined came. maxPlayers is cut to one byte, so 258 would be
// sent as 2.
std::string RelayTestClient::CreateRoom(int maxPlayers, bool visible, wire::Value properties,
                                        std::vector<std::string> lobbyKeys) {
    wire::Value keys = wire::Value::Array();
    for (auto& key : lobbyKeys) keys.Add(wire::Value::String(key));
    Send(wire::ClientMessage::CreateRoom, {wire::Value::Byte(static_cast<std::uint8_t>(maxPlayers)),
                                           wire::Value::Bool(visible), wire::Value::Bool(true), std::move(properties),
                                           std::move(keys)});
    const auto joined = Await(wire::ServerMessage::RoomJoined);
    return joined.fields.empty() ? "" : joined.fields[0].Text();
}

}  // namespace services::relay::testing
