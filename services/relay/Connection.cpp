/*
 * Carries one client's connection to the relay, from its first bytes through authentication to the
 * goodbye. Bytes go from ReadMore through OnReadable and OnRead into the frame reader, and
 * HandleFrames passes each whole message to Handle, which checks its shape and calls the rooms.
 * Reading, timing and closing run on strand_, while Send may run on other threads, so the send
 * queue and its flags are guarded by sendMutex_. Start comes first, on an object already held by a
 * shared_ptr; pending handlers then keep it alive until CloseNow ends them.
 */
#include "services/relay/Connection.h"

#include <sys/socket.h>

#include <cerrno>

#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"

namespace services::relay {

namespace asio = boost::asio;
using wire::ClientMessage;
using wire::DisconnectCause;
using wire::ServerMessage;
using wire::Tag;
using wire::Value;

namespace {

// Frames written with one system call at most.
constexpr std::size_t kFramesPerWrite = 64;
// How long a closing connection may take to hand its last frame to a client.
constexpr std::chrono::seconds kGoodbyeTime{1};

// The number of fields is compared first, so the index stays in range. Order counts: a Bool
// followed by a Byte does not match {Byte, Bool}. Callers rely on a true result before they
// dereference AsByte() and the like.
bool Shaped(const std::vector<Value>& fields, std::initializer_list<Tag> tags) {
    if (fields.size() != tags.size()) return false;
    std::size_t i = 0;
    for (Tag tag : tags)
        if (!fields[i++].Is(tag)) return false;
    return true;
}

}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, RelayContext& context, std::string address, bool counted)
    : socket_(std::move(socket)),
      strand_(socket_.get_executor()),
      timer_(strand_),
      context_(context),
      address_(std::move(address)),
      counted_(counted),
      reader_(context.settings.limits) {}

// Runs when the last handler or other owner lets go, so the address stays counted until the object
// is gone, not merely until its socket is closed.
Connection::~Connection() {
    if (counted_) context_.release(address_);
}

void Connection::Start() {
    asio::dispatch(strand_, [self = shared_from_this()] {
        boost::system::error_code ignored;
        self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
        // OnReadable reads synchronously after the wait; without this, a wake-up with nothing to
        // read would block the thread instead of returning would_block.
        self->socket_.non_blocking(true, ignored);
        self->lastHeard_ = Clock::now();
        self->ArmTimer(self->lastHeard_ + self->context_.settings.authTimeout);
        self->ReadMore();
    });
}

void Connection::ReadMore() {
    // Waiting for readability and then reading into the thread's buffer, an idle connection holds
    // no read buffer of its own: ten thousand of them cost little more than their sockets.
    socket_.async_wait(asio::ip::tcp::socket::wait_read,
                       asio::bind_executor(strand_, [self = shared_from_this()](const boost::system::error_code& error) {
                           self->OnReadable(error);
                       }));
}

void Connection::OnReadable(boost::system::error_code error) {
    // Shared by the connections this thread serves, so the bytes are valid only until the handler
    // returns.
    thread_local std::array<std::uint8_t, 64 * 1024> buffer;
    std::size_t bytes = 0;
    if (!error) {
        bytes = socket_.read_some(asio::buffer(buffer), error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            ReadMore();
            return;
        }
    }
    OnRead(error, buffer.data(), bytes);
}

void Connection::OnRead(const boost::system::error_code& error, const std::uint8_t* data, std::size_t bytes) {
    if (closed_) return;
    // The end of the stream arrives here as an error too. A connection that is already closing was
    // dropped from the rooms when the closing began, if it had been admitted; for the rest, Drop
    // is called whether or not the player was admitted.
    if (error) {
        // The client went away (or the socket failed): it needs no goodbye.
        if (!closing_) context_.rooms.Drop(std::static_pointer_cast<Player>(shared_from_this()));
        CloseNow();
        return;
    }
    // Any bytes count as a sign of life, even part of a frame. The timer is not moved here;
    // OnTimer works out the new deadline from this value.
    lastHeard_ = Clock::now();
    if (closing_) {  // what arrives after the goodbye is not read
        ReadMore();
        return;
    }
    reader_.Feed({data, bytes});
    HandleFrames();
}

void Connection::HandleFrames() {
    // One read may hold several frames, or only part of one, so frames are taken until the reader
    // needs more. Handling an authentication can set awaitingBanCheck_, which stops the loop with
    // later frames still in the reader.
    while (!awaitingBanCheck_) {
        wire::Message message;
        std::string why;
        const auto result = reader_.Next(message, why);
        if (result == wire::FrameReader::Result::NeedMore) break;
        if (result == wire::FrameReader::Result::Error) Refuse("a malformed frame: " + why);
        // closing_ is looked at even after a successful Handle, because a Close made on this
        // strand during the call runs at once.
        if (result == wire::FrameReader::Result::Error || !Handle(message) || closing_) {
            // Whatever else comes while the goodbye goes out is read and dropped: closing on
            // unread bytes would reset the connection, and the client might lose the goodbye.
            if (!closed_) ReadMore();
            return;
        }
    }
    // While the storage is asked about a ban, nothing more is read: what the client sent after
    // its authentication is handled once it is admitted, in order.
    if (!awaitingBanCheck_) ReadMore();
}

// Always returns false, so a handler can refuse and stop the frame loop in one statement.
bool Connection::Refuse(std::string why) {
    LogWarning("relay: closing the connection from " + address_ + (userId.empty() ? "" : " (" + userId + ")") + ": " +
               why);
    CloseOnStrand(DisconnectCause::ProtocolError, std::move(why));
    return false;
}

// Returns true when the next frame may be handled, false when the connection is closing. Ping,
// Pong and Disconnect are accepted before authentication; everything else must wait until
// Authenticate has succeeded.
bool Connection::Handle(wire::Message& message) {
    auto self = std::static_pointer_cast<Player>(shared_from_this());
    const auto& f = message.fields;
    const auto type = static_cast<ClientMessage>(message.type);
    const bool bare = type == ClientMessage::Ping || type == ClientMessage::Pong || type == ClientMessage::Disconnect;
    if (bare && !f.empty()) return Refuse("message " + std::to_string(message.type) + " with fields of the wrong shape");
    if (type == ClientMessage::Ping) {
        Send(MakeFrame(ServerMessage::Pong, {}));
        return true;
    }
    // Nothing to do: OnRead has already noted the time at which the bytes came.
    if (type == ClientMessage::Pong) return true;
    if (type == ClientMessage::Disconnect) {
        // The client asked to leave, so no goodbye is queued: the player leaves the rooms and the
        // socket closes at once.
        if (authenticated_) context_.rooms.Drop(self);
        closing_ = true;
        CloseNow();
        return false;
    }
    if (!authenticated_) {
        if (type != ClientMessage::Authenticate) return Refuse("message " + std::to_string(message.type) + " before authenticating");
        return Authenticate(f);
    }
    // A case that breaks out has found fields of the wrong shape and ends in the refusal after the
    // switch; a case that succeeds returns true itself.
    switch (type) {
    case ClientMessage::Authenticate: return Refuse("authenticating twice");
    case ClientMessage::JoinLobby:
        if (!f.empty()) break;
        context_.rooms.JoinLobby(self);
        return true;
    case ClientMessage::LeaveLobby:
        if (!f.empty()) break;
        context_.rooms.LeaveLobby(self);
        return true;
    case ClientMessage::CreateRoom: {
        if (!Shaped(f, {Tag::Byte, Tag::Bool, Tag::Bool, Tag::Dictionary, Tag::Array})) break;
        CreateOptions options;
        options.maxPlayers = *f[0].AsByte();
        options.visible = *f[1].AsBool();
        options.open = *f[2].AsBool();
        options.properties = f[3];
        for (const Value& key : f[4].Items()) {
            if (!key.Is(Tag::String)) return Refuse("a lobby key that is not a string");
            options.lobbyKeys.push_back(key.Text());
        }
        context_.rooms.Create(self, std::move(options));
        return true;
    }
    case ClientMessage::MatchRoom: {
        if (!Shaped(f, {Tag::Int32, Tag::Array, Tag::String, Tag::Byte, Tag::Bool, Tag::Bool, Tag::Dictionary, Tag::Array}))
            break;
        // The first three fields are the criteria. The other five are those of CreateRoom in the
        // same order, moved up by three, so maxPlayers is field 3 here and field 0 there.
        MatchCriteria criteria;
        criteria.maxRankDifference = *f[0].AsInt32();
        for (const Value& key : f[1].Items()) {
            if (!key.Is(Tag::String)) return Refuse("a required key that is not a string");
            criteria.requiredKeys.push_back(key.Text());
        }
        criteria.rankKey = f[2].Text();
        CreateOptions options;
        options.maxPlayers = *f[3].AsByte();
        options.visible = *f[4].AsBool();
        options.open = *f[5].AsBool();
        options.properties = f[6];
        for (const Value& key : f[7].Items()) {
            if (!key.Is(Tag::String)) return Refuse("a lobby key that is not a string");
            options.lobbyKeys.push_back(key.Text());
        }
        context_.rooms.Match(self, std::move(criteria), std::move(options));
        return true;
    }
    case ClientMessage::JoinRoom:
        if (!Shaped(f, {Tag::String})) break;
        context_.rooms.Join(self, f[0].Text());
        return true;
    case ClientMessage::LeaveRoom:
        if (!Shaped(f, {Tag::Bool})) break;
        context_.rooms.Leave(self, *f[0].AsBool());
        return true;
    case ClientMessage::SetRoomVisible:
        if (!Shaped(f, {Tag::Bool})) break;
        context_.rooms.SetVisible(self, *f[0].AsBool());
        return true;
    case ClientMessage::SetRoomOpen:
        if (!Shaped(f, {Tag::Bool})) break;
        context_.rooms.SetOpen(self, *f[0].AsBool());
        return true;
    case ClientMessage::RaiseEvent: {
        // Checked by hand instead of with Shaped because the third field, the event's content, may
        // have any tag. The second must be 0 or 1 before it is cast to Receivers, so a 2 is
        // refused.
        if (f.size() != 3 || !f[0].Is(Tag::Byte) || !f[1].Is(Tag::Byte) || *f[1].AsByte() > 1) break;
        context_.rooms.Raise(self, *f[0].AsByte(), static_cast<wire::Receivers>(*f[1].AsByte()), f[2]);
        return true;
    }
    case ClientMessage::SetNickname:
        // The same limit as in Authenticate, so a nickname cannot grow past it by being changed
        // later. It counts bytes, not characters.
        if (!Shaped(f, {Tag::String}) || f[0].Text().size() > wire::kMaxNicknameBytes) break;
        context_.rooms.SetNickname(self, f[0].Text());
        return true;
    default: return Refuse("an unknown message type " + std::to_string(message.type));
    }
    return Refuse("message " + std::to_string(message.type) + " with fields of the wrong shape");
}

// Returns true also while the ban check is still open; authenticated_ is set only by Admitted. The
// token must be signed for the audience "relay" and name the very player the client claims to be.
bool Connection::Authenticate(const std::vector<Value>& f) {
    if (!Shaped(f, {Tag::String, Tag::String, Tag::String, Tag::String}) || f[2].Text().size() > wire::kMaxVersionBytes ||
        f[3].Text().size() > wire::kMaxNicknameBytes)
        return Refuse("an authentication of the wrong shape");
    const std::string& claimedId = f[0].Text();
    const std::string& token = f[1].Text();
    const std::int64_t now = NowSeconds();
    const auto claims = VerifyPlayerToken(context_.settings.tokenKey, token, "relay", now);
    if (!claims || claims->playerId != claimedId) {
        // Told apart only for the client's sake: a genuine token of this player that has run out.
        const auto stale = VerifyPlayerToken(context_.settings.tokenKey, token, "relay", 0);
        // Checking again at time 0 leaves the expiry out of the question. A token that ran out at
        // 1000 fails at 1200 but passes at 0, so its owner is told it expired; one for another
        // player, or with a bad signature, is simply refused.
        const bool expired = !claims && stale && stale->playerId == claimedId;
        LogWarning("relay: refused the authentication of " + address_ + ": " +
                   (expired ? "an expired token" : "a token not signed for this player"));
        CloseOnStrand(expired ? DisconnectCause::AuthenticationExpired : DisconnectCause::AuthenticationRefused,
                      expired ? "the token has expired" : "the token was refused");
        return false;
    }
    if (!context_.askBanned) {
        Admitted(claimedId, f[2].Text(), f[3].Text());
        return true;
    }
    // A token outlives a ban by up to its hour: the storage has the last word.
    awaitingBanCheck_ = true;
    // The strings are copied into the callback because the message they belong to is gone by the
    // time of a later answer. The dispatch brings that answer back to the strand, whichever thread
    // gives it.
    context_.askBanned(claimedId, [self = shared_from_this(), id = claimedId, appVersion = f[2].Text(),
                                   nick = f[3].Text()](bool banned) mutable {
        asio::dispatch(self->strand_, [self, banned, id = std::move(id), appVersion = std::move(appVersion),
                                       nick = std::move(nick)]() mutable {
            self->OnBanAnswer(banned, std::move(id), std::move(appVersion), std::move(nick));
        });
    });
    return true;
}

void Connection::OnBanAnswer(bool banned, std::string playerId, std::string appVersion, std::string nick) {
    awaitingBanCheck_ = false;
    // The authentication timer keeps running during the check, so the connection may have been
    // closed before the answer came; it must not be admitted then.
    if (closing_ || closed_) return;
    if (banned) {
        LogWarning("relay: refused the authentication of " + address_ + " (" + playerId + "): the player is banned");
        CloseOnStrand(DisconnectCause::AuthenticationRefused, "the player is banned");
        // Reading stopped for the check, so it is taken up again here to drain what the client
        // sends while the goodbye goes out.
        ReadMore();
        return;
    }
    Admitted(std::move(playerId), std::move(appVersion), std::move(nick));
    // Frames that arrived behind the authentication are already in the reader, and no new bytes
    // may come to trigger them.
    HandleFrames();
}

void Connection::Admitted(std::string playerId, std::string appVersion, std::string nick) {
    authenticated_ = true;
    // The identity is filled in before Admit, so the rooms never get a player without its id,
    // version and nickname. The new timer replaces the authentication deadline.
    userId = std::move(playerId);
    version = std::move(appVersion);
    nickname = std::move(nick);
    ArmTimer(lastHeard_ + context_.settings.idleTimeout);
    context_.rooms.Admit(std::static_pointer_cast<Player>(shared_from_this()));
}

// Queues a frame, or sends it directly when nothing is waiting. After sendClosed_ is set, frames
// are silently discarded. The bound applies before either path: with a bound of 1000 and 900 bytes
// queued, a frame of 200 closes the connection and is not sent.
void Connection::Send(const Frame& frame) {
    std::lock_guard lock(sendMutex_);
    if (sendClosed_) return;
    if (queuedBytes_ + frame->size() > context_.settings.maxSendQueueBytes) {
        // A reader this slow would hold the server's memory: it is let go at once.
        sendClosed_ = true;
        // This must be post, not dispatch: sendMutex_ is held here and CloseNow takes it again, so
        // running the handler inline would deadlock.
        asio::post(strand_, [self = shared_from_this()] {
            LogWarning("relay: closing the connection from " + self->address_ + " (" + self->userId +
                       "): it reads too slowly, its send queue is full");
            self->CloseOnStrand(DisconnectCause::SendQueueFull, "");
        });
        return;
    }
    std::size_t sent = 0;
    if (!writeActive_ && queue_.empty()) {
        // Nothing is being written: try the socket at once, from this thread. Handing every frame
        // to the receiver's strand first would cost each event a wake-up of another thread. The
        // descriptor is safe here: it closes only after the queue has been shut under this lock.
        const ssize_t n = ::send(socket_.native_handle(), frame->data(), frame->size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n == static_cast<ssize_t>(frame->size())) return;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;  // broken: its reader will notice
        sent = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // A frame sent only in part is queued whole with the part already sent noted: if 40 of 100
    // bytes went out, WriteNext starts at byte 40. With other frames ahead, sent is 0 and the
    // front's offset must stay as it is.
    if (queue_.empty()) frontOffset_ = sent;
    queue_.push_back(frame);
    queuedBytes_ += frame->size();
    if (!writeActive_) {
        writeActive_ = true;
        asio::post(strand_, [self = shared_from_this()] { self->WriteNext(); });
    }
}

// At most one call chain of WriteNext and OnWritten runs at a time, which writeActive_ ensures;
// two writes at once could mix their bytes on the socket.
void Connection::WriteNext() {
    if (closed_) return;
    writing_.clear();
    buffers_.clear();
    std::size_t offset = 0;
    {
        std::lock_guard lock(sendMutex_);
        // The frames are copied as shared handles and stay in queue_ until written, so the buffers
        // remain valid even if CloseNow clears the queue meanwhile. With 100 frames waiting, 64 go
        // out first and 36 next.
        for (std::size_t i = 0; i < queue_.size() && i < kFramesPerWrite; ++i) writing_.push_back(queue_[i]);
        offset = frontOffset_;
    }
    if (writing_.empty()) return;
    for (const Frame& frame : writing_) buffers_.emplace_back(asio::buffer(*frame));
    buffers_.front() += offset;
    asio::async_write(socket_, buffers_,
                      asio::bind_executor(strand_, [self = shared_from_this()](auto error, std::size_t) {
                          self->OnWritten(error, self->writing_.size());
                      }));
}

void Connection::OnWritten(const boost::system::error_code& error, std::size_t count) {
    // CloseNow has emptied the queue by then, so popping the written frames below would run past
    // its end.
    if (closed_) return;
    if (error) {
        if (!closing_) context_.rooms.Drop(std::static_pointer_cast<Player>(shared_from_this()));
        CloseNow();
        return;
    }
    bool more = false, finish = false;
    {
        std::lock_guard lock(sendMutex_);
        // Send only appends, so the first count frames are still the ones just written. Their full
        // sizes are taken off, including any part sent directly, because Send added the full size.
        for (std::size_t i = 0; i < count; ++i) {
            queuedBytes_ -= queue_.front()->size();
            queue_.pop_front();
        }
        frontOffset_ = 0;
        more = !queue_.empty();
        if (!more) {
            // Decided under the same lock as the emptiness check: otherwise a frame queued in
            // between would see a write still active and be left lying with nobody to send it.
            writeActive_ = false;
            finish = flushThenClose_;
        }
    }
    if (more) WriteNext();
    if (finish) CloseNow();
}

// Can be called from any thread. On the strand it takes effect before returning, elsewhere a
// little later.
void Connection::Close(DisconnectCause cause, std::string message) {
    asio::dispatch(strand_, [self = shared_from_this(), cause, message = std::move(message)]() mutable {
        self->CloseOnStrand(cause, std::move(message));
    });
}

void Connection::CloseOnStrand(DisconnectCause cause, std::string message) {
    if (closing_ || closed_) return;
    // Set before Drop, so that a Close reached again from within the rooms returns at once.
    closing_ = true;
    if (authenticated_) context_.rooms.Drop(std::static_pointer_cast<Player>(shared_from_this()));
    if (cause == DisconnectCause::SendQueueFull) {  // its queue is what went wrong: no goodbye
        CloseNow();
        return;
    }
    // The goodbye goes out past the queue's bound, after what is queued, and then the line is closed.
    bool idle = false;
    {
        std::lock_guard lock(sendMutex_);
        const Frame goodbye =
            MakeFrame(ServerMessage::Disconnected, {Value::Int32(static_cast<std::int32_t>(cause)), Value::String(message)});
        queue_.push_back(goodbye);
        queuedBytes_ += goodbye->size();
        // Nothing can be queued after this, so the goodbye is the last frame, and OnWritten closes
        // the socket once the queue is empty.
        sendClosed_ = true;
        flushThenClose_ = true;
        // When a write is already under way or posted, its own chain will reach the goodbye; only
        // an idle connection needs WriteNext started here.
        idle = !writeActive_;
        writeActive_ = true;
    }
    ArmTimer(Clock::now() + kGoodbyeTime);
    if (idle) WriteNext();
}

// The final step of each closing path, and harmless to repeat. The send queue is shut before the
// socket closes, because Send uses the raw descriptor under this lock and the number could soon
// belong to another socket.
void Connection::CloseNow() {
    if (closed_) return;
    closed_ = closing_ = true;
    {
        std::lock_guard lock(sendMutex_);
        sendClosed_ = true;
        queue_.clear();
        queuedBytes_ = 0;
    }
    boost::system::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    // Closing the socket and cancelling the timer end the pending operations; their handlers see
    // closed_ or an error, return, and release their hold on this object.
    socket_.close(ignored);
    timer_.cancel();
}

// There is one timer for authentication, idleness and the goodbye. Setting a new expiry cancels
// the earlier wait, whose handler then gets an error and does nothing.
void Connection::ArmTimer(Clock::time_point at) {
    timer_.expires_at(at);
    timer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error) self->OnTimer();
    });
}

void Connection::OnTimer() {
    if (closed_) return;
    const auto now = Clock::now();
    if (closing_) {  // the goodbye took too long to be read
        CloseNow();
        return;
    }
    const auto limit = authenticated_ ? context_.settings.idleTimeout : context_.settings.authTimeout;
    // Before authentication the deadline is fixed from the start, so trickling bytes does not
    // extend it. Afterwards only silence counts.
    if (now - lastHeard_ >= limit || (!authenticated_)) {
        LogInfo("relay: the connection from " + address_ + " was silent too long");
        CloseOnStrand(DisconnectCause::ServerTimeout, authenticated_ ? "nothing heard for too long" : "no authentication");
        return;
    }
    // Something was heard since the timer was set, so it waits for the rest. With a limit of 30
    // seconds, set at 0 and last heard at 20, it fires at 30, finds 10 seconds of silence and is
    // set for 50.
    ArmTimer(lastHeard_ + limit);
}

}  // namespace services::relay
