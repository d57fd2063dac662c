#pragma once
// The global chat: a TCP server speaking the bracket protocol (protocol/ChatLines.h)
// to every signed-in player at once.
//
// A connection is greeted, then must authenticate with the back-end's chat
// token ("[6:ID:TOKEN]") within authTimeout; until it has, nothing else it
// sends is read and nothing but the greeting is sent to it. Once admitted
// (the account exists and is not banned) it gets the recent history as
// OldMessage lines and the online count. Every message then goes to every
// admitted connection, its sender's included, under the id the token proved
// and the display name the database holds, whatever the line claimed.
//
// One thread owns every connection and the fan-out, so the hot path takes no
// locks; the database (history, names, announcements) is worked on a thread
// of its own, so a slow query never holds up delivery. A message is sent
// before it is stored: history is written in batches behind the live chat,
// and Stop writes what is still pending.
//
// Several chat nodes share one game through Redis (ChatFanout.h): a line goes
// to this node's players at once and to the other nodes through Redis; only
// the node that received it stores it, so the history holds it once. A mute
// is written to the database, so it holds on whichever node the player
// reconnects to.
//
// Not here: the game's client of the chat, the token (services/backend/RoomToken.h).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/common/Database.h"

namespace services::chat {

struct ChatSettings {
    // The back-end's token key (LoadOrCreateTokenKey); a connection's token must be signed with it.
    std::string tokenKey;
    // Lines of history sent after authentication, and rows of it kept in the database.
    std::size_t historyLines = 50;
    std::int64_t historyKept = 1000;
    // A message's text is cut to this many characters; a command of more than four bytes per
    // such character (plus room for the id and name) is dropped unread.
    std::size_t maxTextCharacters = 1000;
    // More than floodLines messages of one player (over all its connections) within floodWindow
    // mute the player for muteTime.
    std::size_t floodLines = 5;
    std::chrono::milliseconds floodWindow{5000};
    // Five minutes: the game tells a muted player so ("warning_chat_mute_5").
    std::chrono::milliseconds muteTime{5 * 60 * 1000};
    // The online count is sent again at most this often when it changes.
    std::chrono::milliseconds onlineCountInterval{1000};
    // A connection that has not authenticated by then is closed.
    std::chrono::milliseconds authTimeout{10000};
    // How often the bans of everyone connected are read again (a ban closes the player's
    // connections) and clients that stopped reading are looked for.
    std::chrono::milliseconds checkInterval{1000};
    // How often the database is asked for new announcements of the operator.
    std::chrono::milliseconds announcementPoll{1000};
    // A client with lines waiting for it that takes none of their bytes for this long has
    // stopped reading: it is closed. One that reads on is never closed for being slow, up to
    // maxQueuedBytes waiting, the bound of the memory one client may hold.
    std::chrono::milliseconds stallTimeout{5000};
    std::size_t maxQueuedBytes = 4 * 1024 * 1024;
    // Connections held at once by one player (admitted), and from one address (at all).
    int maxConnectionsPerPlayer = 3;
    int maxConnectionsPerAddress = 64;
    // Addresses of load balancers in front of the chat: every player behind one arrives from
    // its address, so maxConnectionsPerAddress does not apply to them (the balancer caps each
    // client address itself; see docs/operations.md).
    std::vector<std::string> trustedProxies;
    // The Redis server shared by the chat nodes of one game ("redis://HOST:PORT" or
    // "unix:///PATH", see RedisAddress.h): lines and the online count then span every node, and
    // the presence is refreshed every checkInterval. Empty: this server is the whole chat.
    std::string redisUrl;
};

class ChatServer {
public:
    // db must outlive the server. Reads the history and the newest announcement at construction;
    // throws soci::soci_error when the database cannot be read.
    ChatServer(Database& db, ChatSettings settings);
    ~ChatServer();
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    // Binds host:port (port 0 picks a free one) and starts serving; returns the port.
    // Throws std::runtime_error when the address cannot be bound or redisUrl cannot be read (an
    // unreachable Redis is no reason: the node serves alone until it can reach it).
    int Start(const std::string& host, int port);
    // Closes every connection and writes the history still pending. Idempotent.
    void Stop();

    // What the chat holds and has carried, readable from any thread (the operator's figures).
    struct Figures {
        std::size_t connections = 0;  // open, signed in or not
        std::size_t clients = 0;      // signed-in connections
        std::size_t players = 0;      // the online count
        std::uint64_t lines = 0;      // messages published since the start
    };
    Figures Now() const;
    // Clients signed in to the chat now (the operator's console shows it).
    std::size_t ClientCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services::chat
