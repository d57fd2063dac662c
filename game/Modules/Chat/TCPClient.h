#pragma once
// The chat's connection object: connects with a time limit, reads in a loop,
// writes asynchronously and tells its owner through events. The socket itself
// is the platform's (platform::ChatSocket); this adds the game's rules on top.
//
// The connect routine runs on the host component: it starts the socket's
// attempt and looks once a second whether it has connected, at most
// connectionTimeout times, then waits a frame and raises OnConnected or
// OnConnectFailed. A refusal or an unknown host ends the attempt at the next
// look, like a time-out.
//
// Endings: the server closing the connection, or a failed read, is a
// Disconnect (OnDisconnected); a failed write is a Reconnect (Disconnect,
// then OnReconnect). Every disconnection drops the socket, so the next
// connect starts on a fresh one and no dead connection lingers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Core/Engine.h"
#include "platform/Chat/ChatSocket.h"

namespace Tessil::Modules::Chat {

class TCPClient {
public:
    static constexpr float connectionTimeout = 30.0f;  // one-second looks an attempt may take

    explicit TCPClient(engine::Component& host);
    ~TCPClient();
    TCPClient(const TCPClient&) = delete;
    TCPClient& operator=(const TCPClient&) = delete;

    engine::Event<> OnConnecting;
    engine::Event<> OnConnected;
    engine::Event<> OnDisconnected;
    engine::Event<> OnConnectFailed;
    engine::Event<> OnReconnect;
    engine::Event<std::string_view> OnDataReceived;

    bool IsConnected() const { return socket_ && socket_->IsConnected(); }
    bool IsConnecting() const { return isConnecting; }
    // Why the last connection or attempt ended, for the log.
    const std::string& LastFailure() const { return lastFailure_; }

    // Stops a running attempt and starts a new one.
    void Connect(const std::string& ip, uint16_t port);
    // Closes the connection when there is one and raises OnDisconnected; an attempt in progress
    // stops, with no event (the caller asked for it).
    void Disconnect();
    void Reconnect();
    // Sends the trimmed text unless it is empty.
    void WriteStringData(std::string_view text);

private:
    engine::Routine CR_Connect(std::string ip, uint16_t port);
    void MakeSocket();
    void StopAttempt();
    void OnEnded(platform::ChatSocket::Ended how, const std::string& why);

    engine::Component& host_;
    std::unique_ptr<platform::ChatSocket> socket_;
    engine::RoutineHandle connectRoutine;
    bool isConnecting = false;
    bool attemptFailed_ = false;  // the socket said the current attempt cannot succeed
    std::string lastFailure_;
};

}  // namespace Tessil::Modules::Chat
