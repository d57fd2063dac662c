#include "services/chat/ChatServer.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <future>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "services/chat/ChatConnection.h"
#include "services/chat/ChatFanout.h"
#include "protocol/ChatLines.h"
#include "services/chat/ChatStore.h"
#include "services/chat/FloodGate.h"
#include "services/common/Crypto.h"
#include "services/common/Clock.h"
#include "services/common/ServerLog.h"

namespace services::chat {

using namespace protocol::chat;

namespace asio = boost::asio;
using asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {

// One read buffer for all the connections: reads happen one at a time on the server's thread.
constexpr std::size_t kReadBufferBytes = 64 * 1024;
// After a failed accept (out of file descriptors, say) the next one waits a moment.
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// The text is shared and constant, so a broadcast builds it once and passes the same line to each
// connection.
Line MakeLine(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

}  // namespace

struct ChatServer::Impl final : ChatHub {
    Impl(Database& database, ChatSettings chatSettings)
        : db(database), settings(std::move(chatSettings)), acceptor(io), countTimer(io), pollTimer(io),
          retryTimer(io), checkTimer(io), readBuffer(kReadBufferBytes) {
        db.InTransaction(
            [&](soci::session& sql) {
                for (StoredMessage& message : ReadRecentMessages(sql, static_cast<std::int64_t>(settings.historyLines)))
                    history.push_back(std::move(message));
                lastAnnouncement = LatestAnnouncementId(sql);
            },
            Access::Read);
    }

    // ChatHub
    const ChatSettings& Settings() const override { return settings; }
    asio::mutable_buffer ReadBuffer() override { return asio::buffer(readBuffer); }
    void Admit(const ConnectionPtr& connection, const std::string& playerId) override;
    void Publish(const ConnectionPtr& connection, std::string escapedText) override;
    void PublishNow(const ConnectionPtr& connection, std::string escapedText);
    void Closed(ChatConnection& connection) override;

    // False when the player's flood rule drops the line (the sender is told it is muted).
    bool FloodAllows(const ConnectionPtr& connection);
    // Sends the messages waiting for the database's word on their senders to it, a batch at a time.
    void CheckSenders();
    // Every checkInterval: bans of everyone connected, stalled readers, idle flood rules.
    void CheckNow();
    void PollBans();

    void Accept();
    // Both true when the count went to everyone just now.
    bool CountChanged();
    bool SendCount();
    void PollAnnouncements();
    void StoreHistory();
    void Broadcast(const Line& line);
    // A line written on another node: sent to this node's players and kept in the recent
    // history of the next connections (its own node stores it).
    void RemoteLine(FanoutLine line);
    // This node's players, or the whole game's while the nodes are linked.
    std::size_t OnlineCount() const;
    void StartFanout();
    // Runs work on the database thread; its exceptions are logged and swallowed.
    template <class Work>
    void OnDatabase(const char* what, Work work) {
        asio::post(dbThread, [what, work = std::move(work)]() mutable {
            try {
                work();
            } catch (const std::exception& error) {
                LogError(std::string("chat: ") + what + " failed: " + error.what());
            }
        });
    }

    Database& db;
    ChatSettings settings;
    asio::io_context io;
    asio::thread_pool dbThread{1};
    tcp::acceptor acceptor;
    asio::steady_timer countTimer, pollTimer, retryTimer, checkTimer;
    std::thread ioThread;
    std::vector<char> readBuffer;
    bool started = false, stopped = false;

    // Everything below belongs to the io thread.
    std::unordered_map<ChatConnection*, ConnectionPtr> connections;
    std::vector<ConnectionPtr> admitted;
    std::unordered_map<std::string, int> connectionsOfPlayer;  // the online count is its size
    std::unordered_map<std::string, int> connectionsOfAddress;
    // A player's flood rule, over all its connections; kept while it is muted, so a new
    // connection does not lift the mute.
    std::unordered_map<std::string, FloodGate> floods;
    struct Waiting {
        ConnectionPtr connection;
        std::string escapedText;
    };
    std::vector<Waiting> waiting;  // messages in order of arrival, until their senders are read
    bool checkingSenders = false;
    bool pollingBans = false;
    std::size_t countSent = 0;
    SteadyClock::time_point countSentAt{};
    bool countTimerArmed = false;
    std::deque<StoredMessage> history;  // the newest historyLines, oldest first
    // Copies of the io thread's counts for other threads to read.
    std::atomic<std::size_t> openConnections{0}, admittedConnections{0}, onlinePlayers{0};
    std::atomic<std::uint64_t> publishedLines{0};
    void UpdateFigures() {
        openConnections = connections.size();
        admittedConnections = admitted.size();
        onlinePlayers = connectionsOfPlayer.size();
    }
    std::vector<StoredMessage> unstored;
    bool storing = false;
    std::int64_t lastAnnouncement = 0;
    bool polling = false;
    // Set while Redis links this node to the others: the players online over all of them.
    std::optional<std::size_t> wholeGameOnline;
    // Null without redisUrl. Its events are posted to the io thread.
    std::unique_ptr<ChatFanout> fanout;
};

void ChatServer::Impl::Accept() {
    acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (error) {
            LogWarning("chat: accept failed: " + error.message());
            retryTimer.expires_after(kAcceptRetry);
            retryTimer.async_wait([this](const boost::system::error_code& e) {
                if (!e) Accept();
            });
            return;
        }
        boost::system::error_code ec;
        const auto remote = socket.remote_endpoint(ec);
        const std::string address = ec ? "unknown" : remote.address().to_string();
        int& fromThere = connectionsOfAddress[address];
        const bool proxy = std::find(settings.trustedProxies.begin(), settings.trustedProxies.end(), address) !=
                           settings.trustedProxies.end();
        if (!proxy && fromThere >= settings.maxConnectionsPerAddress) {
            // Turned away before the greeting: one host cannot hold the server's connections.
            LogWarning("chat: refused a connection from " + address + ": too many from there");
            socket.close(ec);
            return Accept();
        }
        ++fromThere;
        auto connection = std::make_shared<ChatConnection>(std::move(socket), *this, address);
        connections.emplace(connection.get(), connection);
        UpdateFigures();
        connection->Start();
        Accept();
    });
}

void ChatServer::Impl::Admit(const ConnectionPtr& connection, const std::string& playerId) {
    OnDatabase("reading a player", [this, connection, playerId] {
        const auto player = db.InTransaction([&](soci::session& sql) { return ReadChatPlayer(sql, playerId); },
                                             Access::Read);
        asio::post(io, [this, connection, player] {
            if (!connection->IsOpen()) return;
            if (!player) return connection->Close("no such account");
            if (player->banned) return connection->Close("banned");
            int& held = connectionsOfPlayer[connection->PlayerId()];
            if (held >= settings.maxConnectionsPerPlayer) {
                if (held == 0) connectionsOfPlayer.erase(connection->PlayerId());
                return connection->Close("the player holds too many connections");
            }
            // A mute written by another node (or before a reconnection) holds here as well.
            if (const std::int64_t left = player->mutedUntilMs - NowMilliseconds(); left > 0)
                floods.try_emplace(connection->PlayerId(), settings.floodLines, settings.floodWindow, settings.muteTime)
                    .first->second.MuteUntil(SteadyClock::now() + std::chrono::milliseconds(left));
            connection->Admit(player->displayName);
            admitted.push_back(connection);
            for (const StoredMessage& old : history)
                connection->Send(MakeLine(OldMessageLine(old.playerId, old.displayName, old.escapedText, old.sentAtMs)));
            const bool newPlayer = ++held == 1;
            UpdateFigures();
            if (newPlayer && fanout) fanout->PlayerOnline(connection->PlayerId());
            // The count goes to everyone at once, or to the newcomer alone while the others wait.
            if (!(newPlayer && CountChanged())) connection->Send(MakeLine(OnlineAmountLine(OnlineCount())));
            connection->ResumeReading();
        });
    });
}

void ChatServer::Impl::Publish(const ConnectionPtr& connection, std::string escapedText) {
    if (!FloodAllows(connection)) return;
    waiting.push_back({connection, std::move(escapedText)});
    CheckSenders();
}

bool ChatServer::Impl::FloodAllows(const ConnectionPtr& connection) {
    const auto now = SteadyClock::now();
    FloodGate& gate =
        floods.try_emplace(connection->PlayerId(), settings.floodLines, settings.floodWindow, settings.muteTime)
            .first->second;
    switch (gate.Check(now)) {
        case FloodGate::Verdict::Pass: return true;
        case FloodGate::Verdict::JustMuted: {
            LogInfo("chat: " + connection->PlayerId() + " floods; muted");
            const std::int64_t until = NowMilliseconds() + std::chrono::duration_cast<std::chrono::milliseconds>(settings.muteTime).count();
            OnDatabase("storing a mute", [this, id = connection->PlayerId(), until] {
                db.InTransaction([&](soci::session& sql) { WriteMute(sql, id, until); });
            });
            connection->WarnedOfMute(now);
            connection->Send(MakeLine(MuteWarningLine()));
            return false;
        }
        case FloodGate::Verdict::Muted:
            // Reminded now and then on each connection, so a player typing on (on any of its
            // devices) sees why nothing appears.
            if (now - connection->LastMuteWarning() >= settings.floodWindow) {
                connection->WarnedOfMute(now);
                connection->Send(MakeLine(MuteWarningLine()));
            }
            return false;
    }
    return false;
}

void ChatServer::Impl::CheckSenders() {
    if (checkingSenders || waiting.empty()) return;
    checkingSenders = true;
    auto batch = std::make_shared<std::vector<Waiting>>(std::move(waiting));
    waiting.clear();
    std::vector<std::string> ids;
    for (const Waiting& each : *batch) ids.push_back(each.connection->PlayerId());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    OnDatabase("reading the senders", [this, batch, ids = std::move(ids)] {
        std::optional<std::map<std::string, ChatPlayer>> players;
        try {
            players = db.InTransaction([&](soci::session& sql) { return ReadChatPlayers(sql, ids); }, Access::Read);
        } catch (const std::exception& error) {
            // The database is away for now: the messages go out under the names the server had.
            LogError(std::string("chat: reading the senders failed: ") + error.what());
        }
        asio::post(io, [this, batch, players = std::move(players)] {
            checkingSenders = false;
            for (Waiting& each : *batch) {
                const ConnectionPtr& connection = each.connection;
                if (!connection->IsOpen()) continue;
                if (players) {
                    const auto found = players->find(connection->PlayerId());
                    if (found == players->end()) {
                        connection->Close("the account is gone");
                        continue;
                    }
                    if (found->second.banned) {
                        connection->Close("banned");
                        continue;
                    }
                    // Muted by an operator: read with each line, so a mute holds from the next one.
                    if (found->second.mutedUntil > NowSeconds()) {
                        connection->WarnedOfMute(SteadyClock::now());
                        connection->Send(MakeLine(MuteWarningLine()));
                        continue;
                    }
                    connection->SetDisplayName(found->second.displayName);
                }
                PublishNow(connection, std::move(each.escapedText));
            }
            CheckSenders();
        });
    });
}

void ChatServer::Impl::PublishNow(const ConnectionPtr& connection, std::string escapedText) {
    StoredMessage message{connection->PlayerId(), connection->DisplayName(), std::move(escapedText), NowMilliseconds()};
    Broadcast(MakeLine(MessageLine(message.playerId, message.displayName, message.escapedText)));
    publishedLines.fetch_add(1, std::memory_order_relaxed);
    if (fanout) fanout->Publish({"", message.playerId, message.displayName, message.escapedText, message.sentAtMs});
    history.push_back(message);
    while (history.size() > settings.historyLines) history.pop_front();
    unstored.push_back(std::move(message));
    StoreHistory();
}

void ChatServer::Impl::RemoteLine(FanoutLine line) {
    Broadcast(MakeLine(MessageLine(line.playerId, line.displayName, line.escapedText)));
    history.push_back({std::move(line.playerId), std::move(line.displayName), std::move(line.escapedText), line.sentAtMs});
    while (history.size() > settings.historyLines) history.pop_front();
}

std::size_t ChatServer::Impl::OnlineCount() const {
    const std::size_t here = connectionsOfPlayer.size();
    // The whole count is a round old: a player who just came here is in it by the next round.
    return wholeGameOnline ? std::max(*wholeGameOnline, here) : here;
}

void ChatServer::Impl::StartFanout() {
    if (settings.redisUrl.empty()) return;
    std::string problem;
    auto address = ParseRedisAddress(settings.redisUrl, problem);
    if (!address) throw std::runtime_error("chat: --redis: " + problem);
    ChatFanout::Events events;
    events.line = [this](FanoutLine line) {
        asio::post(io, [this, line = std::move(line)]() mutable { RemoteLine(std::move(line)); });
    };
    events.onlineCount = [this](std::size_t count) {
        asio::post(io, [this, count] {
            wholeGameOnline = count;
            CountChanged();
        });
    };
    events.unlinked = [this] {
        asio::post(io, [this] {
            wholeGameOnline.reset();
            CountChanged();
        });
    };
    fanout = std::make_unique<ChatFanout>(std::move(*address), RandomHex(8), settings.checkInterval, std::move(events));
    fanout->Start();
}

void ChatServer::Impl::Broadcast(const Line& line) {
    // A connection closed by its full queue leaves the list only later (Closed posts it), so the
    // loop's vector stays as it is.
    for (const ConnectionPtr& connection : admitted) connection->Send(line);
}

void ChatServer::Impl::CheckNow() {
    checkTimer.expires_after(settings.checkInterval);
    checkTimer.async_wait([this](const boost::system::error_code& error) {
        if (error) return;
        CheckNow();
        const auto now = SteadyClock::now();
        // Closing posts the connection's removal, so the map stays as it is meanwhile.
        for (auto& [key, connection] : connections)
            if (connection->Stalled(now)) connection->Close("reads too slowly: nothing of its lines left for a while");
        std::erase_if(floods, [&](const auto& entry) {
            return !connectionsOfPlayer.contains(entry.first) && !entry.second.Muted(now);
        });
        PollBans();
    });
}

void ChatServer::Impl::PollBans() {
    if (pollingBans || connectionsOfPlayer.empty()) return;
    pollingBans = true;
    std::vector<std::string> ids;
    ids.reserve(connectionsOfPlayer.size());
    for (const auto& [id, count] : connectionsOfPlayer) ids.push_back(id);
    OnDatabase("reading bans", [this, ids = std::move(ids)] {
        std::vector<std::string> banned;
        try {
            banned = db.InTransaction([&](soci::session& sql) { return BannedAmong(sql, ids); }, Access::Read);
        } catch (...) {
            asio::post(io, [this] { pollingBans = false; });
            throw;
        }
        asio::post(io, [this, banned = std::move(banned)] {
            pollingBans = false;
            if (banned.empty()) return;
            const std::set<std::string> closing(banned.begin(), banned.end());
            for (const ConnectionPtr& connection : admitted)
                if (closing.contains(connection->PlayerId())) connection->Close("banned");
        });
    });
}

// Writes one batch at a time. Messages that arrive while a batch is being written gather in
// unstored, and the reply calls this again to take them together: if B and C come while A is
// stored, they form the next batch.
void ChatServer::Impl::StoreHistory() {
    if (storing || unstored.empty()) return;
    storing = true;
    auto batch = std::make_shared<std::vector<StoredMessage>>(std::move(unstored));
    // A moved-from vector has no promised content, so it is emptied before new lines are added.
    unstored.clear();
    OnDatabase("storing the history", [this, batch] {
        try {
            db.InTransaction([&](soci::session& sql) { AppendMessages(sql, *batch, settings.historyKept); });
        } catch (...) {
            // The live chat goes on; these lines stay out of the history of the next connections.
            asio::post(io, [this] {
                storing = false;
                StoreHistory();
            });
            throw;
        }
        asio::post(io, [this] {
            storing = false;
            StoreHistory();
        });
    });
}

void ChatServer::Impl::Closed(ChatConnection& closed) {
    // Posted: the connection may close in the middle of a broadcast over the lists.
    asio::post(io, [this, key = &closed] {
        const auto found = connections.find(key);
        if (found == connections.end()) return;
        const ConnectionPtr connection = found->second;
        connections.erase(found);
        const auto address = connectionsOfAddress.find(connection->Address());
        if (address != connectionsOfAddress.end() && --address->second <= 0) connectionsOfAddress.erase(address);
        if (!connection->IsAdmitted()) return UpdateFigures();
        admitted.erase(std::find(admitted.begin(), admitted.end(), connection));
        const auto player = connectionsOfPlayer.find(connection->PlayerId());
        if (--player->second == 0) {
            connectionsOfPlayer.erase(player);
            if (fanout) fanout->PlayerOffline(connection->PlayerId());
            CountChanged();
        }
        UpdateFigures();
    });
}

// Limits how often the count goes out. With an interval of 1000 ms and a count sent at 0, a change
// at 400 arms the timer for 1000; further changes until then return at once, and the timer sends
// whatever the count is by that time.
bool ChatServer::Impl::CountChanged() {
    if (countTimerArmed) return false;
    const auto due = countSentAt + settings.onlineCountInterval;
    if (SteadyClock::now() >= due) return SendCount();
    countTimerArmed = true;
    countTimer.expires_at(due);
    countTimer.async_wait([this](const boost::system::error_code& error) {
        countTimerArmed = false;
        if (!error) SendCount();
    });
    return false;
}

bool ChatServer::Impl::SendCount() {
    const std::size_t count = OnlineCount();
    if (count == countSent) return false;
    countSent = count;
    countSentAt = SteadyClock::now();
    Broadcast(MakeLine(OnlineAmountLine(count)));
    return true;
}

void ChatServer::Impl::PollAnnouncements() {
    pollTimer.expires_after(settings.announcementPoll);
    pollTimer.async_wait([this](const boost::system::error_code& error) {
        if (error) return;
        // Armed again before the query, so a slow or failed one does not stop the polling.
        PollAnnouncements();
        // A second query started now would carry the same last id and could send the same
        // announcements twice.
        if (polling) return;
        polling = true;
        OnDatabase("reading announcements", [this, after = lastAnnouncement] {
            std::vector<Announcement> found;
            try {
                found = db.InTransaction([&](soci::session& sql) { return ReadAnnouncementsAfter(sql, after); },
                                         Access::Read);
            } catch (...) {
                // The last id is left alone, so the next poll asks for the same announcements
                // again.
                asio::post(io, [this] { polling = false; });
                throw;
            }
            asio::post(io, [this, found = std::move(found)] {
                polling = false;
                for (const Announcement& announcement : found) {
                    // Moved forward before the check, so an announcement that cannot be sent is
                    // logged once and not fetched at each poll.
                    lastAnnouncement = std::max(lastAnnouncement, announcement.id);
                    // Checked when it was written; checked again, as the row may come from elsewhere.
                    if (AnnouncementProblem(announcement.text, settings.maxTextCharacters)) {
                        LogWarning("chat: announcement " + std::to_string(announcement.id) + " cannot be sent");
                        continue;
                    }
                    LogInfo("chat: announcement " + std::to_string(announcement.id) + " sent");
                    Broadcast(MakeLine(AnnouncementLine(announcement.text)));
                }
            });
        });
    });
}

ChatServer::ChatServer(Database& db, ChatSettings settings) : impl_(std::make_unique<Impl>(db, std::move(settings))) {}

ChatServer::~ChatServer() { Stop(); }

ChatServer::Figures ChatServer::Now() const {
    return {impl_->openConnections.load(), impl_->admittedConnections.load(), impl_->onlinePlayers.load(),
            impl_->publishedLines.load(std::memory_order_relaxed)};
}
std::size_t ChatServer::ClientCount() const { return Now().clients; }

int ChatServer::Start(const std::string& host, int port) {
    Impl& s = *impl_;
    if (s.started) throw std::logic_error("the chat server is started once");
    try {
        const tcp::endpoint endpoint(asio::ip::make_address(host), static_cast<unsigned short>(port));
        s.acceptor.open(endpoint.protocol());
        s.acceptor.set_option(tcp::acceptor::reuse_address(true));
        s.acceptor.bind(endpoint);
        s.acceptor.listen(asio::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error("chat: cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 error.code().message());
    }
    s.StartFanout();
    s.started = true;
    s.Accept();
    s.PollAnnouncements();
    s.CheckNow();
    s.ioThread = std::thread([&s] { s.io.run(); });
    return s.acceptor.local_endpoint().port();
}

void ChatServer::Stop() {
    Impl& s = *impl_;
    if (s.stopped) return;
    s.stopped = true;
    // First, so no event of the other nodes is posted once the io thread is gone.
    if (s.fanout) s.fanout->Stop();
    if (s.started) {
        std::promise<void> closed;
        asio::post(s.io, [&s, &closed] {
            boost::system::error_code ignored;
            s.acceptor.close(ignored);
            s.countTimer.cancel();
            s.pollTimer.cancel();
            s.retryTimer.cancel();
            s.checkTimer.cancel();
            auto all = s.connections;
            for (auto& [key, connection] : all) connection->Close("the server stops");
            closed.set_value();
        });
        closed.get_future().wait();
        s.io.stop();
        s.ioThread.join();
    }
    // What the database thread still has runs to its end; then the lines it never got.
    s.dbThread.join();
    if (!s.unstored.empty()) {
        try {
            s.db.InTransaction([&](soci::session& sql) { AppendMessages(sql, s.unstored, s.settings.historyKept); });
        } catch (const std::exception& error) {
            LogError(std::string("chat: storing the history failed: ") + error.what());
        }
        s.unstored.clear();
    }
}

}  // namespace services::chat
