/*
 * Drives one chat client's socket from greeting to close, with asynchronous waits and writes whose
 * handlers hold a shared pointer to the connection. Bytes are read when the socket is readable,
 * cut into bracketed groups by the framer, and turned into commands that authenticate or publish
 * through the hub. A valid token pauses reading until the hub answers; Admit must then come before
 * ResumeReading, which handles the groups held back. Outgoing lines pass from queued_ to writing_,
 * with one write in flight at a time. Failures on any of these paths end in Close.
 */
#include "services/chat/ChatConnection.h"

#include "protocol/ChatLines.h"
#include "services/chat/ClientCommand.h"
#include "services/common/Clock.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"

namespace services::chat {

using namespace protocol::chat;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Room in a command for the type, the id and the name besides the text.
constexpr std::size_t kCommandOverhead = 512;
// Each character of text is at most four bytes on the wire, escaped or not.
constexpr std::size_t kBytesPerCharacter = 4;
// A connection logs its first few dropped commands; the rest only count, so a client
// sending garbage cannot fill the log.
constexpr unsigned kLoggedDrops = 3;
// Lines written in one go to a connection, and their bytes (past the first line): a write
// completes soon for a client that reads even slowly, so its progress shows.
constexpr std::size_t kMaxGather = 64;
constexpr std::size_t kMaxGatherBytes = 16 * 1024;

// The framer's bound in bytes: for a limit of 200 characters it is 200 * 4 + 512 = 1312.
std::size_t MaxInsideBytes(const ChatSettings& settings) {
    return settings.maxTextCharacters * kBytesPerCharacter + kCommandOverhead;
}

}  // namespace

ChatConnection::ChatConnection(boost::asio::ip::tcp::socket socket, ChatHub& hub, std::string address)
    : socket_(std::move(socket)),
      hub_(hub),
      address_(std::move(address)),
      framer_(MaxInsideBytes(hub.Settings())),
      authDeadline_(socket_.get_executor()) {}

// Needs a shared_ptr to own the connection already, because the handlers take shared_from_this;
// this is why the constructor starts nothing.
void ChatConnection::Start() {
    boost::system::error_code ignored;
    socket_.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    // Keeps read_some from blocking the server's one thread when a readiness signal turns out to
    // have no bytes behind it.
    socket_.non_blocking(true, ignored);
    Send(std::make_shared<const std::string>(GreetingsLine()));
    authDeadline_.expires_after(hub_.Settings().authTimeout);
    authDeadline_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        // A cancelled timer reports an error, but one that expired just before the cancel still
        // arrives without one, so admitted_ is checked too. The deadline also covers the hub's
        // account lookup, since it runs until Admit or Close.
        if (!error && !self->admitted_) self->Close("no authentication in time");
    });
    WaitForBytes();
}

void ChatConnection::WaitForBytes() {
    socket_.async_wait(boost::asio::ip::tcp::socket::wait_read,
                       [self = shared_from_this()](const boost::system::error_code& error) {
                           // Close cancels the pending wait, so this handler also runs for a
                           // connection that is already closed.
                           if (!self->open_) return;
                           if (error) return self->Close("read failed: " + error.message());
                           self->ReadAvailable();
                       });
}

void ChatConnection::ReadAvailable() {
    const boost::asio::mutable_buffer buffer = hub_.ReadBuffer();
    boost::system::error_code error;
    const std::size_t n = socket_.read_some(buffer, error);
    if (error == boost::asio::error::would_block) return WaitForBytes();
    if (error == boost::asio::error::eof) return Close("closed by the client");
    if (error) return Close("read failed: " + error.message());
    framer_.Feed(std::string_view(static_cast<const char*>(buffer.data()), n),
                 [this](BracketFramer::Event event, std::string_view inside) {
                     // One read can hold several groups, and an earlier one may have closed the
                     // connection; the rest are then skipped.
                     if (!open_) return;
                     switch (event) {
                         case BracketFramer::Event::Group: OnGroup(inside); break;
                         case BracketFramer::Event::TooLong: Dropped("a command longer than the bound"); break;
                         case BracketFramer::Event::Unclosed: Dropped("a command without its ]"); break;
                         case BracketFramer::Event::StrayBracket: Dropped("a stray ]"); break;
                     }
                 });
    // While the storage is asked about the account nothing more is read; ResumeReading goes on.
    if (open_ && !authenticating_) WaitForBytes();
}

void ChatConnection::OnGroup(std::string_view inside) {
    // Groups are copied into early_ because the read buffer is shared and will be reused before
    // the answer comes.
    if (authenticating_) {
        // Commands may come with the authentication in one write: they wait for its answer.
        early_.emplace_back(inside);
        return;
    }
    ClientCommand command = ReadClientCommand(inside, admitted_, hub_.Settings().maxTextCharacters);
    switch (command.kind) {
        case ClientCommand::Kind::Ignore: return;
        case ClientCommand::Kind::Drop: return Dropped(command.why);
        case ClientCommand::Kind::Authenticate:
            if (!authenticating_) OnAuthenticate(command.playerId, command.token);
            return;
        case ClientCommand::Kind::Publish: return OnMessage(command);
    }
}

void ChatConnection::OnAuthenticate(const std::string& playerId, const std::string& token) {
    const auto claims = VerifyPlayerToken(hub_.Settings().tokenKey, token, "chat", NowSeconds());
    if (!claims || claims->playerId != playerId) return Close("a token that is forged, expired or another player's");
    // Set before the hub is asked, so that Admit clearing the flag can never be overwritten by
    // this line.
    authenticating_ = true;
    playerId_ = claims->playerId;
    hub_.Admit(shared_from_this(), playerId_);
}

void ChatConnection::Admit(std::string displayName) {
    admitted_ = true;
    authenticating_ = false;
    authDeadline_.cancel();
    displayName_ = std::move(displayName);
}

// Call it after Admit: while authenticating_ is still set, OnGroup would only put the groups back
// into early_. The loop runs over a swapped-out local list because a group may lead to Close,
// which clears early_.
void ChatConnection::ResumeReading() {
    std::vector<std::string> early;
    early.swap(early_);
    for (const std::string& inside : early) {
        if (!open_) return;
        OnGroup(inside);
    }
    if (open_) WaitForBytes();
}

void ChatConnection::OnMessage(ClientCommand& command) {
    if (command.cut)
        LogInfo("chat: a message of " + playerId_ + " cut to " + std::to_string(hub_.Settings().maxTextCharacters) +
                " characters");
    hub_.Publish(shared_from_this(), std::move(command.text));
}

void ChatConnection::Dropped(std::string_view why) {
    if (++dropped_ <= kLoggedDrops)
        LogInfo("chat: dropped " + std::string(why) + " from " + (playerId_.empty() ? "a new connection" : playerId_));
}

// lastProgress_ moves when a write starts on an idle connection and when a write completes, so the
// time measured here is the age of the write in flight.
bool ChatConnection::Stalled(std::chrono::steady_clock::time_point now) const {
    return open_ && !writing_.empty() && now - lastProgress_ >= hub_.Settings().stallTimeout;
}

void ChatConnection::Send(const Line& line) {
    if (!open_) return;
    // queuedBytes_ includes the lines being written, as it falls only when a write completes. With
    // a bound of 1000 and 900 bytes outstanding, a line of 100 still fits and one of 101 closes
    // the connection.
    if (queuedBytes_ + line->size() > hub_.Settings().maxQueuedBytes) return Close("reads too slowly");
    queuedBytes_ += line->size();
    queued_.push_back(line);
    // An empty writing_ means no write is in flight. Otherwise the line stays queued and the
    // completion handler picks it up; two overlapping async_write calls could mix their bytes on
    // the socket.
    if (writing_.empty()) {
        lastProgress_ = SteadyClock::now();
        WriteQueued();
    }
}

void ChatConnection::WriteQueued() {
    std::size_t count = 0, bytes = 0;
    // The first line goes whatever its size, so a line above the byte limit cannot block the
    // queue. Of three lines of 6000 bytes, two go (12000) and the third waits, as 18000 exceeds
    // 16384.
    while (count < queued_.size() && count < kMaxGather && (count == 0 || bytes + queued_[count]->size() <= kMaxGatherBytes))
        bytes += queued_[count++]->size();
    writing_.assign(queued_.begin(), queued_.begin() + static_cast<long>(count));
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<long>(count));
    // The buffers only point at the text; writing_ owns the lines and must stay unchanged until
    // the handler runs.
    std::vector<boost::asio::const_buffer> buffers;
    buffers.reserve(writing_.size());
    for (const Line& line : writing_) buffers.emplace_back(line->data(), line->size());
    boost::asio::async_write(socket_, buffers,
                             [self = shared_from_this()](const boost::system::error_code& error, std::size_t written) {
                                 // The accounting comes before the open_ check and the next write,
                                 // since WriteQueued fills writing_ anew.
                                 self->queuedBytes_ -= written;
                                 self->writing_.clear();
                                 self->lastProgress_ = SteadyClock::now();
                                 if (!self->open_) return;
                                 if (error) return self->Close("write failed: " + error.message());
                                 if (!self->queued_.empty()) self->WriteQueued();
                                 else self->queued_.shrink_to_fit();
                             });
}

void ChatConnection::Close(std::string_view why) {
    if (!open_) return;
    // Cleared first, so that a further Close or Send, even one made from within hub_.Closed,
    // returns at once.
    open_ = false;
    if (dropped_ > kLoggedDrops) LogInfo("chat: " + std::to_string(dropped_) + " commands dropped in all");
    LogInfo("chat: closing " + (playerId_.empty() ? std::string("a connection") : playerId_) + ": " + std::string(why));
    boost::system::error_code ignored;
    authDeadline_.cancel();
    socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    // writing_ is left alone here: a write in flight may still refer to its lines, and its handler
    // clears them.
    queued_.clear();
    queued_.shrink_to_fit();
    early_.clear();
    hub_.Closed(*this);
}

}  // namespace services::chat
