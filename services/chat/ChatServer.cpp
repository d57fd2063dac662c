/*
 * Runs the chat on two threads: an io thread that owns the connections, the lists and the timers,
 * and a single database thread for the queries. Work that needs the database is posted there
 * through OnDatabase, and its result is posted back to the io thread before any shared list is
 * touched. A message goes from Publish, perhaps after a wait for a fresh name, to PublishNow,
 * which broadcasts it, adds it to the history and queues it for storing. Stop ends the io thread
 * first and the database thread second, then writes the lines left over.
 */
#include "services/chat/ChatServer.h"

#include <algorithm>
#include <deque>
#include <future>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "services/chat/ChatConnection.h"
#include "services/chat/ChatProtocol.h"
#include "services/chat/ChatStore.h"
#include "services/common/ServerLog.h"

namespace services::chat {

namespace asio = boost::asio;
using asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {

// One read buffer for all the connections: reads happen one at a time on the server's thread.
constexpr std::size_t kReadBufferBytes = 64 * 1024;
// After a failed accept (out of file descriptors, say) the next one waits a moment.
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// Wall-clock time, since it is stored and sent with old messages; the intervals in this code use
// the steady clock, which clock adjustments do not move.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The text is shared and constant, so a broadcast builds it once and passes the same line to each
// connection.
Line MakeLine(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

}  // namespace

// After Start, the lists and flags are touched only by handlers on the io thread. Database jobs
// therefore capture copies or shared pointers of what they need and post their outcome back to io.
struct ChatServer::Impl final : ChatHub {
    Impl(Database& database, ChatSettings chatSettings)
        : db(database), settings(std::move(chatSettings)), acceptor(io), countTimer(io), pollTimer(io),
          retryTimer(io), readBuffer(kReadBufferBytes) {
        // Runs before there is an io thread, so it may fill the members directly. Starting from
        // the newest announcement id means that announcements written before this start are not
        // sent again.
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

    void Accept();
    // Both true when the count went to everyone just now.
    bool CountChanged();
    bool SendCount();
    void PollAnnouncements();
    void RefreshName(const ConnectionPtr& connection);
    void StoreHistory();
    void Broadcast(const Line& line);
    // Runs work on the database thread; its exceptions are logged and swallowed.
    template <class Work>
    void OnDatabase(const char* what, Work work) {
        // The pool has one thread, so jobs run one at a time in the order they were posted. Only
        // the pointer what is kept, so it must outlive the job, as a string literal does.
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
    // Declared after io and so destroyed before it, as its jobs post to io.
    asio::thread_pool dbThread{1};
    tcp::acceptor acceptor;
    asio::steady_timer countTimer, pollTimer, retryTimer;
    std::thread ioThread;
    std::vector<char> readBuffer;
    bool started = false, stopped = false;

    // Everything below belongs to the io thread.
    std::unordered_map<ChatConnection*, ConnectionPtr> connections;
    std::vector<ConnectionPtr> admitted;
    // Counts connections per player, so somebody connected twice is one player online. An entry is
    // erased when it reaches zero, which keeps the size right.
    std::unordered_map<std::string, int> connectionsOfPlayer;  // the online count is its size
    std::size_t countSent = 0;
    SteadyClock::time_point countSentAt{};
    bool countTimerArmed = false;
    std::deque<StoredMessage> history;  // the newest historyLines, oldest first
    // Lines already broadcast but not yet handed to the database thread.
    std::vector<StoredMessage> unstored;
    bool storing = false;
    std::int64_t lastAnnouncement = 0;
    bool polling = false;
};

// Each accept arranges the next one, so exactly one is pending while the loop runs. A closed
// acceptor ends the chain; any other error resumes it through retryTimer, so that a lasting
// failure does not spin the thread.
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
        auto connection = std::make_shared<ChatConnection>(std::move(socket), *this);
        // This entry keeps the connection owned by the server until Closed removes it.
        connections.emplace(connection.get(), connection);
        connection->Start();
        Accept();
    });
}

// The job and its reply hold the shared pointer, so the connection object outlives the query even
// if it is closed meanwhile.
void ChatServer::Impl::Admit(const ConnectionPtr& connection, const std::string& playerId) {
    OnDatabase("reading a player", [this, connection, playerId] {
        const auto player = db.InTransaction([&](soci::session& sql) { return ReadChatPlayer(sql, playerId); },
                                             Access::Read);
        asio::post(io, [this, connection, player] {
            // It may have closed during the query. Its removal may then have run already, and
            // nothing would take it out of the admitted list again.
            if (!connection->IsOpen()) return;
            if (!player) return connection->Close("no such account");
            if (player->banned) return connection->Close("banned");
            connection->Admit(player->displayName);
            // Joins the list before the count is worked out, so a count broadcast by CountChanged
            // reaches the newcomer too. History and count are sent within this one handler, so no
            // live message can slip between them.
            admitted.push_back(connection);
            for (const StoredMessage& old : history)
                connection->Send(MakeLine(OldMessageLine(old.playerId, old.displayName, old.escapedText, old.sentAtMs)));
            const bool newPlayer = ++connectionsOfPlayer[connection->PlayerId()] == 1;
            // The count goes to everyone at once, or to the newcomer alone while the others wait.
            if (!(newPlayer && CountChanged())) connection->Send(MakeLine(OnlineAmountLine(connectionsOfPlayer.size())));
        });
    });
}

void ChatServer::Impl::Publish(const ConnectionPtr& connection, std::string escapedText) {
    // Tested before the name's age, so that messages arriving during a refresh queue behind the
    // one that started it and keep their order.
    if (connection->RefreshingName()) return connection->Hold(std::move(escapedText));
    if (connection->NameIsStale(SteadyClock::now())) {
        connection->Hold(std::move(escapedText));
        return RefreshName(connection);
    }
    PublishNow(connection, std::move(escapedText));
}

void ChatServer::Impl::PublishNow(const ConnectionPtr& connection, std::string escapedText) {
    StoredMessage message{connection->PlayerId(), connection->DisplayName(), std::move(escapedText), NowMs()};
    Broadcast(MakeLine(MessageLine(message.playerId, message.displayName, message.escapedText)));
    // Copied here and moved only into unstored below; swapping the two would put an emptied
    // message in the history.
    history.push_back(message);
    while (history.size() > settings.historyLines) history.pop_front();
    unstored.push_back(std::move(message));
    StoreHistory();
}

void ChatServer::Impl::Broadcast(const Line& line) {
    // A connection closed by its full queue leaves the list only later (Closed posts it), so the
    // loop's vector stays as it is.
    for (const ConnectionPtr& connection : admitted) connection->Send(line);
}

// Reads the sender again while its messages are held. When the answer comes, SetDisplayName yields
// the held texts and each is published under the new name. A sender banned or deleted in the
// meantime is closed instead, and the held texts are not published.
void ChatServer::Impl::RefreshName(const ConnectionPtr& connection) {
    connection->BeginNameRefresh();
    const std::string playerId = connection->PlayerId();
    OnDatabase("reading a player", [this, connection, playerId] {
        std::optional<ChatPlayer> player;
        // Caught here and not left to OnDatabase, which would only log it: the held messages would
        // then stay held, with no reply to release them.
        try {
            player = db.InTransaction([&](soci::session& sql) { return ReadChatPlayer(sql, playerId); }, Access::Read);
        } catch (const std::exception& error) {
            // The database is away for now: the held messages go out under the name the server had.
            LogError(std::string("chat: reading a player failed: ") + error.what());
            asio::post(io, [this, connection] {
                if (!connection->IsOpen()) return;
                for (std::string& text : connection->SetDisplayName(connection->DisplayName()))
                    PublishNow(connection, std::move(text));
            });
            return;
        }
        asio::post(io, [this, connection, player] {
            if (!connection->IsOpen()) return;
            if (!player) return connection->Close("the account is gone");
            if (player->banned) return connection->Close("banned");
            for (std::string& text : connection->SetDisplayName(player->displayName)) PublishNow(connection, std::move(text));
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
        // A connection already removed is not found, so a repeated call does no harm to the
        // counts.
        const auto found = connections.find(key);
        if (found == connections.end()) return;
        // Holds the connection after its map entry is erased, as the rest of the handler still
        // uses it.
        const ConnectionPtr connection = found->second;
        connections.erase(found);
        if (!connection->IsAdmitted()) return;
        admitted.erase(std::find(admitted.begin(), admitted.end(), connection));
        const auto player = connectionsOfPlayer.find(connection->PlayerId());
        // With a second connection of the same player still open, the number goes from 2 to 1 and
        // the online count does not change.
        if (--player->second == 0) {
            connectionsOfPlayer.erase(player);
            CountChanged();
        }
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
    const std::size_t count = connectionsOfPlayer.size();
    // If one player left and another came within the interval, the number is as it was and nothing
    // is sent.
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
    // Set only after the address is bound and listening, so a failed Start leaves Stop with no
    // thread to join.
    s.started = true;
    // Both are queued before the thread starts, so run() has work and does not return at once.
    s.Accept();
    s.PollAnnouncements();
    s.ioThread = std::thread([&s] { s.io.run(); });
    return s.acceptor.local_endpoint().port();
}

void ChatServer::Stop() {
    Impl& s = *impl_;
    if (s.stopped) return;
    s.stopped = true;
    if (s.started) {
        std::promise<void> closed;
        // The connections and timers belong to the io thread, so they are closed there. Capturing
        // the local promise by reference works because this function waits for it below.
        asio::post(s.io, [&s, &closed] {
            boost::system::error_code ignored;
            s.acceptor.close(ignored);
            s.countTimer.cancel();
            s.pollTimer.cancel();
            s.retryTimer.cancel();
            // The copy holds a reference to each connection while it is being closed.
            auto all = s.connections;
            for (auto& [key, connection] : all) connection->Close("the server stops");
            closed.set_value();
        });
        closed.get_future().wait();
        // Handlers still queued are not run, among them the removals posted by Closed and the
        // replies of database jobs.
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
