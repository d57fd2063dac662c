#pragma once
// One client of the chat server: its socket, its framing and the lines
// waiting to be written to it. Everything here runs on the
// server's one thread.
//
// Kept small for idle connections (a server holds tens of thousands): no
// read buffer of its own (it waits until the socket is readable and reads
// into the server's one buffer), and an empty queue holds no memory.
// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <boost/asio.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/chat/ChatFraming.h"
#include "services/chat/ChatServer.h"
#include "services/chat/ClientCommand.h"

namespace services::chat {

class ChatConnection;
using ConnectionPtr = std::shared_ptr<ChatConnection>;
using Line = std::shared_ptr<const std::string>;

// What a connection asks of its server.
class ChatHub {
public:
    virtual const ChatSettings& Settings() const = 0;
    // The buffer every connection reads into (one thread reads at a time).
    virtual boost::asio::mutable_buffer ReadBuffer() = 0;
    // The token proved playerId: look the account up and admit the connection, or close it.
    virtual void Admit(const ConnectionPtr& connection, const std::string& playerId) = 0;
    // An admitted connection's message, its text escaped, checked and cut: the player's flood
    // rule, then the storage's word on the sender, then everyone.
    virtual void Publish(const ConnectionPtr& connection, std::string escapedText) = 0;
    virtual void Closed(ChatConnection& connection) = 0;

protected:
    ~ChatHub() = default;
};

class ChatConnection : public std::enable_shared_from_this<ChatConnection> {
public:
    ChatConnection(boost::asio::ip::tcp::socket socket, ChatHub& hub, std::string address);

    // Greets the client and starts reading.
    void Start();
    // Queues line; closes the connection when its queue would grow past the bound.
    void Send(const Line& line);
    void Close(std::string_view why);

    bool IsOpen() const { return open_; }
    bool IsAdmitted() const { return admitted_; }
    void Admit(std::string displayName);
    // After admission: handles what came with the authentication, then reads on.
    void ResumeReading();
    const std::string& PlayerId() const { return playerId_; }
    const std::string& Address() const { return address_; }
    const std::string& DisplayName() const { return displayName_; }
    void SetDisplayName(std::string name) { displayName_ = std::move(name); }
    // Lines wait for the client and none of their bytes has left for the stall time: it stopped
    // reading. A client that reads, however slowly, makes progress and is never stalled.
    bool Stalled(std::chrono::steady_clock::time_point now) const;
    // When this connection was last told its player is muted.
    std::chrono::steady_clock::time_point LastMuteWarning() const { return lastMuteWarning_; }
    void WarnedOfMute(std::chrono::steady_clock::time_point now) { lastMuteWarning_ = now; }

private:
    void WaitForBytes();
    void ReadAvailable();
    void OnGroup(std::string_view inside);
    void OnMessage(ClientCommand& command);
    void OnAuthenticate(const std::string& playerId, const std::string& token);
    void Dropped(std::string_view why);
    void WriteQueued();

    boost::asio::ip::tcp::socket socket_;
    ChatHub& hub_;
    const std::string address_;
    BracketFramer framer_;
    boost::asio::steady_timer authDeadline_;
    std::string playerId_;
    std::string displayName_;
    // Commands that came after the authentication, before its answer (at most one read's worth:
    // nothing more is read meanwhile).
    std::vector<std::string> early_;
    std::vector<Line> queued_;
    std::vector<Line> writing_;
    std::size_t queuedBytes_ = 0;
    std::chrono::steady_clock::time_point lastProgress_{};
    std::chrono::steady_clock::time_point lastMuteWarning_{};
    unsigned dropped_ = 0;
    bool open_ = true;
    bool authenticating_ = false;
    bool admitted_ = false;
};

}  // namespace services::chat
