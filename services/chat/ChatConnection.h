#pragma once
// One client of the chat server: its socket, its framing, its flood rule and
// the lines waiting to be written to it. Everything here runs on the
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
#include "services/chat/FloodGate.h"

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
    // An admitted connection's message, its text escaped, checked and cut.
    virtual void Publish(const ConnectionPtr& connection, std::string escapedText) = 0;
    virtual void Closed(ChatConnection& connection) = 0;

protected:
    ~ChatHub() = default;
};

class ChatConnection : public std::enable_shared_from_this<ChatConnection> {
public:
    ChatConnection(boost::asio::ip::tcp::socket socket, ChatHub& hub);

    // Greets the client and starts reading.
    void Start();
    // Queues line; closes the connection when its queue would grow past the bound.
    void Send(const Line& line);
    void Close(std::string_view why);

    bool IsOpen() const { return open_; }
    bool IsAdmitted() const { return admitted_; }
    void Admit(std::string displayName);
    const std::string& PlayerId() const { return playerId_; }
    const std::string& DisplayName() const { return displayName_; }

    // The display name is read again from the database when it is older than the setting; the
    // messages sent meanwhile wait for it, in order (the flood rule keeps them few).
    bool NameIsStale(std::chrono::steady_clock::time_point now) const;
    bool RefreshingName() const { return refreshingName_; }
    void BeginNameRefresh() { refreshingName_ = true; }
    void Hold(std::string escapedText) { held_.push_back(std::move(escapedText)); }
    // Sets the name and hands back the messages that waited for it.
    std::vector<std::string> SetDisplayName(std::string name);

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
    BracketFramer framer_;
    FloodGate flood_;
    boost::asio::steady_timer authDeadline_;
    std::string playerId_;
    std::string displayName_;
    std::chrono::steady_clock::time_point nameReadAt_{};
    std::chrono::steady_clock::time_point lastMuteWarning_{};
    std::vector<std::string> held_;
    std::vector<Line> queued_;
    std::vector<Line> writing_;
    std::size_t queuedBytes_ = 0;
    unsigned dropped_ = 0;
    bool open_ = true;
    bool authenticating_ = false;
    bool admitted_ = false;
    bool refreshingName_ = false;
};

}  // namespace services::chat
