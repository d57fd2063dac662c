#include "Modules/Chat/TCPClient.h"

#include "Modules/Chat/ChatParser.h"

namespace Tessil::Modules::Chat {

TCPClient::TCPClient(engine::Component& host) : host_(host) { MakeSocket(); }

TCPClient::~TCPClient() {
    // The socket's handlers point here; closing it first means none of them runs again.
    if (socket_) socket_->Close();
}

void TCPClient::MakeSocket() {
    platform::ChatSocket::Handlers handlers;
    handlers.connectFailed = [this](const std::string& why) {
        lastFailure_ = why;
        attemptFailed_ = true;
    };
    handlers.received = [this](std::string_view bytes) { OnDataReceived.Raise(bytes); };
    handlers.ended = [this](platform::ChatSocket::Ended how, const std::string& why) { OnEnded(how, why); };
    socket_ = std::make_unique<platform::ChatSocket>(host_.engine(), std::move(handlers));
}

void TCPClient::Connect(const std::string& ip, uint16_t port) {
    // An attempt under way goes on and reports as usual: restarting it would only lose it.
    if (isConnecting) return;
    host_.StopRoutine(connectRoutine);
    connectRoutine = host_.StartRoutine(CR_Connect(ip, port));
}

engine::Routine TCPClient::CR_Connect(std::string ip, uint16_t port) {
    isConnecting = true;
    attemptFailed_ = false;
    OnConnecting.Raise();
    if (!socket_) MakeSocket();
    // The socket's own limit is a little longer than the looks below, which decide.
    socket_->Connect(ip, port, std::chrono::milliseconds(static_cast<int>(connectionTimeout * 1000) + 1000));
    for (float timer = 0; !IsConnected() && !attemptFailed_ && timer < connectionTimeout; timer += 1)
        co_await engine::wait::RealSeconds(1);
    co_await engine::wait::NextFrame();
    connectRoutine = {};
    isConnecting = false;
    if (IsConnected()) {
        OnConnected.Raise();
        co_return;
    }
    if (!attemptFailed_) lastFailure_ = "no connection within " + std::to_string(static_cast<int>(connectionTimeout)) + " s";
    if (socket_) socket_->Close();
    OnConnectFailed.Raise();
}

void TCPClient::StopAttempt() {
    host_.StopRoutine(connectRoutine);
    connectRoutine = {};
    isConnecting = false;
}

void TCPClient::Disconnect() {
    if (!socket_) return;
    // A connection that came up during the attempt's wait is as connected as any: it is told
    // as a disconnection. An attempt still under way just stops; its routine must not wake up
    // on a socket that is gone.
    const bool wasConnected = socket_->IsConnected();
    if (!wasConnected && !isConnecting) return;
    StopAttempt();
    socket_->Close();
    socket_.reset();
    if (wasConnected) OnDisconnected.Raise();
}

void TCPClient::Reconnect() {
    Disconnect();
    OnReconnect.Raise();
}

void TCPClient::OnEnded(platform::ChatSocket::Ended how, const std::string& why) {
    lastFailure_ = why;
    // The socket has closed itself; what is left is to drop it and tell, as a disconnection does.
    const bool writeFailed = how == platform::ChatSocket::Ended::WriteFailed;
    StopAttempt();  // a connection that ended before its attempt reported has no attempt left
    socket_.reset();
    OnDisconnected.Raise();
    if (writeFailed) OnReconnect.Raise();
}

void TCPClient::WriteStringData(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty() || !IsConnected()) return;
    socket_->Write(std::string(trimmed));
}

}  // namespace Tessil::Modules::Chat
