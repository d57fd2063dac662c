/*
 * Keeps a connection to the room service and mirrors on the main thread what the service reports:
 * lobby, room list, current room and its players. The public methods test that mirrored state,
 * encode a request and give it to the link, so a true result means the request was passed on, not
 * that it succeeded. Answers come from the link's worker through Shared::Post to OnMessage and
 * OnClosed, which update Impl and then raise the client's events. Auth values must be set before
 * Connect, and requests are refused until Authenticated has arrived. Creating, joining and
 * matching share one pending slot, whose deadline is tested in EarlyUpdate.
 */
#include "platform/RoomService/RoomClient.h"

#include <condition_variable>
#include <mutex>

#include "platform/RoomService/RoomLink.h"

namespace platform {

namespace wire = services::relay::wire;
using wire::ClientMessage;
using wire::ServerMessage;
using wire::Tag;
using Clock = std::chrono::steady_clock;

namespace {

// A field of the service's message, or a null stand-in: a message of a shape this client does
// not expect is read as far as it goes, never past its end.
const RoomValue& Field(const wire::Message& message, std::size_t i) {
    // Static because the function returns a reference, which must still be valid after the call
    // when the index is past the end.
    static const RoomValue kNull;
    return i < message.fields.size() ? message.fields[i] : kNull;
}

// An entry with fewer than three elements gives a default player, and an actor that is not an
// Int32 becomes 0. isLocal is left to the caller, since the entry does not carry it.
RoomPlayer ReadPlayer(const RoomValue& entry) {
    RoomPlayer player;
    if (entry.Size() >= 3) {
        player.actor = entry.Items()[0].AsInt32().value_or(0);
        player.userId = entry.Items()[1].Text();
        player.nickname = entry.Items()[2].Text();
    }
    return player;
}

// Used in both directions: properties read from the service and properties sent by CreateRoom and
// MatchRoom are a dictionary even when the value given was of another kind, so nobody further on
// has to test the tag.
RoomValue DictionaryOr(const RoomValue& value) { return value.Is(Tag::Dictionary) ? value : RoomValue::Dictionary(); }

}  // namespace

struct RoomClient::Impl {
    // What the worker's posts reach; the worker holds it, the main thread's posts hold it weakly,
    // so one that runs after the client has gone finds nothing. The worker posts only under the
    // mutex and only while `engine` is set; the client's teardown clears it, so the worker (which
    // nobody waits for: a name lookup cannot be interrupted) never reaches the engine afterwards.
    struct Shared {
        std::mutex mutex;
        std::condition_variable posted;
        // Posts queued on the engine and posts already run there; both only grow, under the mutex.
        // The difference is the work still waiting, which is what WaitForActivity looks at.
        std::uint64_t postedCount = 0;
        std::uint64_t drainedCount = 0;
        engine::Engine* engine = nullptr;  // under the mutex
        Impl* owner = nullptr;             // main thread only

        // Any thread.
        static void Post(const std::shared_ptr<Shared>& shared, std::function<void(Impl&)> work) {
            // The queued work must not hold a strong reference, or it would keep Shared alive
            // after both the client and the worker have let go of it.
            std::weak_ptr<Shared> weak = shared;
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->engine) return;
                ++shared->postedCount;
                shared->engine->Post([weak, work = std::move(work)] {
                    const auto alive = weak.lock();
                    if (!alive) return;
                    {
                        // Held only for the count and released before the work runs. The work
                        // raises events, and a handler that calls WaitForActivity locks this same
                        // mutex, which is not recursive.
                        std::lock_guard inner(alive->mutex);
                        ++alive->drainedCount;
                    }
                    // The owner is read on the main thread, where the destructor clears it too, so
                    // it cannot vanish between this test and the call.
                    if (alive->owner) work(*alive->owner);
                });
            }
            shared->posted.notify_all();
        }
    };

    // The room request still waiting for its answer. There is a single slot, so the kind stored
    // here also tells which event a failure belongs to.
    enum class Pending { None, Create, Join, Match };

    Impl(RoomClient& c, engine::Engine& e) : client(c), shared(std::make_shared<Shared>()) {
        shared->owner = this;
        shared->engine = &e;
    }
    ~Impl() {
        // Work already queued on the engine finds no owner from here on and does nothing. Taking
        // the mutex for the engine pointer waits out a worker that is in the middle of Post; a
        // later Post sees null and returns.
        shared->owner = nullptr;
        {
            std::lock_guard lock(shared->mutex);
            shared->engine = nullptr;
        }
        StopLink();
    }

    RoomClient& client;
    std::shared_ptr<Shared> shared;
    RoomConfig config;
    std::string authUserId, token, version, nickname, userId;
    State state = State::Disconnected;
    std::shared_ptr<RoomLink> link;
    // Number of the newest link. Messages and closes carry the number of the link they came from
    // and are ignored when it is no longer this one.
    std::uint64_t linkId = 0;
    bool inLobby = false;
    // JoinLobby was sent and LobbyJoined has not come yet; lobbyBy has a meaning only while this
    // is true.
    bool awaitingLobby = false;
    Clock::time_point lobbyBy;
    Pending pending = Pending::None;
    Clock::time_point pendingBy;
    std::optional<CurrentRoom> room;
    std::int32_t localActor = 0;
    std::vector<RoomInfo> list;
    // The service's own count, from Authenticated and RoomList. It is kept apart from the size of
    // the list.
    int roomsInUse = 0;
    bool canMatch = false;       // the service named MatchRoom among its features
    bool matchedCreated = false; // the last RoomMatched said the room was opened
    // The reason to report at the coming close, set by the service's Disconnected message or by
    // the lobby time-out. Connect clears it so that an old reason is not reported for a new link.
    std::optional<RoomDisconnectCause> toldCause;

    // The link's worker ends on its own once aborted; nothing waits for it.
    void StopLink() {
        if (!link) return;
        link->Abort();
        link.reset();
    }

    // Without a link the message is dropped silently, so callers test Ready first.
    void Send(ClientMessage type, const std::vector<RoomValue>& fields) {
        if (link) link->Send(wire::EncodeFrame(type, fields));
    }

    bool Connect() {
        // Refused also while Disconnecting: the old link's close has to be handled by OnClosed
        // before a new connection can begin.
        if (state != State::Disconnected || authUserId.empty() || token.empty()) return false;
        StopLink();  // the old link is over: its close was delivered
        const std::uint64_t id = ++linkId;
        toldCause.reset();
        auto hello = wire::EncodeFrame(ClientMessage::Authenticate,
                                       {RoomValue::String(authUserId), RoomValue::String(token),
                                        RoomValue::String(version), RoomValue::String(nickname)});
        RoomLink::Handlers handlers;
        // Both run on the worker, which may outlive this client: they hold the shared part, never
        // the client. What they carry is handled on the main thread, in order.
        handlers.onMessage = [shared = shared, id](wire::Message message) {
            Shared::Post(shared, [id, message = std::move(message)](Impl& impl) {
                // With link 1 replaced by link 2, a message from link 1 still in the engine's
                // queue carries id 1 and is skipped, so it cannot change the state of the new
                // connection.
                if (impl.linkId == id) impl.OnMessage(message);
            });
        };
        handlers.onClosed = [shared = shared, id](RoomDisconnectCause cause) {
            Shared::Post(shared, [id, cause](Impl& impl) {
                if (impl.linkId == id) impl.OnClosed(cause);
            });
        };
        link = std::make_shared<RoomLink>(config, std::move(hello), std::move(handlers));
        state = State::Connecting;
        link->Start();
        return true;
    }

    void OnClosed(RoomDisconnectCause cause) {
        // The service's own word on why wins over what the socket showed afterwards; a close the
        // player asked for stays the client's.
        if (state != State::Disconnecting && toldCause) cause = *toldCause;
        if (state == State::Disconnecting) cause = RoomDisconnectCause::ClientDisconnect;
        // The whole mirror is reset before the event is raised, so a handler sees a disconnected
        // client without a room and may call Connect at once. A pending request ends here without
        // its own failure event; OnDisconnected stands for it.
        state = State::Disconnected;
        inLobby = awaitingLobby = false;
        pending = Pending::None;
        room.reset();
        localActor = 0;
        list.clear();
        canMatch = matchedCreated = false;
        client.OnDisconnected.Raise(cause);
    }

    void OnMessage(const wire::Message& message) {
        // A type this switch does not know falls to the default case and is ignored.
        switch (static_cast<ServerMessage>(message.type)) {
        case ServerMessage::Authenticated:
            userId = Field(message, 0).Text();
            roomsInUse = Field(message, 1).AsInt32().value_or(0);
            canMatch = false;
            for (const RoomValue& feature : Field(message, 2).Items())
                canMatch = canMatch || (feature.Is(Tag::String) && feature.Text() == wire::kFeatureMatchRoom);
            // The state changes only from Connecting, so an Authenticated that arrives after
            // Disconnect was called does not make the client ready again.
            if (state == State::Connecting) {
                state = State::ConnectedToMaster;
                client.OnConnectedToMaster.Raise();
            }
            break;
        case ServerMessage::LobbyJoined:
            inLobby = true;
            awaitingLobby = false;
            client.OnJoinedLobby.Raise();
            break;
        case ServerMessage::LobbyLeft:
            if (!inLobby) break;
            inLobby = false;
            client.OnLeftLobby.Raise();
            break;
        case ServerMessage::RoomList: {
            roomsInUse = Field(message, 0).AsInt32().value_or(0);
            // Each RoomList replaces the former list as a whole; it is not a set of changes.
            // Entries with fewer than six elements are skipped, because the reads below index up
            // to f[5] unchecked.
            list.clear();
            for (const RoomValue& entry : Field(message, 1).Items()) {
                if (entry.Size() < 6) continue;
                const auto& f = entry.Items();
                RoomInfo info;
                info.name = f[0].Text();
                info.open = f[1].AsBool().value_or(false);
                info.visible = f[2].AsBool().value_or(false);
                info.playerCount = f[3].AsInteger().value_or(0);
                info.maxPlayers = f[4].AsInteger().value_or(0);
                info.properties = DictionaryOr(f[5]);
                list.push_back(std::move(info));
            }
            client.OnRoomListUpdate.Raise(list);
            break;
        }
        case ServerMessage::RoomJoined: {
            CurrentRoom joined;
            joined.name = Field(message, 0).Text();
            joined.maxPlayers = Field(message, 1).AsInteger().value_or(0);
            joined.open = Field(message, 2).AsBool().value_or(true);
            joined.visible = Field(message, 3).AsBool().value_or(true);
            joined.properties = DictionaryOr(Field(message, 4));
            // Has to be known before the players are read, since each one's isLocal comes from
            // comparing its actor with this.
            localActor = Field(message, 5).AsInt32().value_or(0);
            for (const RoomValue& entry : Field(message, 6).Items()) {
                RoomPlayer player = ReadPlayer(entry);
                player.isLocal = player.actor == localActor;
                joined.players.push_back(std::move(player));
            }
            room = std::move(joined);
            // Worked out before pending and matchedCreated are cleared. A match answered by
            // RoomMatched true and then RoomJoined counts as created and raises both events; with
            // RoomMatched false only OnJoinedRoom follows. With nothing pending, as after a move,
            // it is never created.
            const bool created = pending == Pending::Create || (pending == Pending::Match && matchedCreated);
            pending = Pending::None;
            matchedCreated = false;
            if (created) client.OnCreatedRoom.Raise();
            // OnCreatedRoom handlers may have run just before, so the room is tested again.
            if (room) client.OnJoinedRoom.Raise();
            break;
        }
        case ServerMessage::RoomMatched:
            // Unasked, it announces a move: the RoomJoined behind it is not an opened room.
            matchedCreated = pending == Pending::Match && Field(message, 0).AsBool().value_or(false);
            break;
        case ServerMessage::CreateFailed:
        case ServerMessage::JoinFailed: {
            const bool create = static_cast<ServerMessage>(message.type) == ServerMessage::CreateFailed;
            const Pending asked = pending;
            // CreateFailed answers a create or a match, JoinFailed only a join. A failure that
            // does not fit the pending request, for example one arriving after its time-out was
            // reported, is dropped and leaves any newer request of another kind alone.
            if (create ? asked != Pending::Create && asked != Pending::Match : asked != Pending::Join) break;
            // Cleared before the event so that a handler can start the next request straight away;
            // StartRoomRequest refuses while one is pending.
            pending = Pending::None;
            const auto code = static_cast<RoomError>(Field(message, 0).AsInt32().value_or(0));
            const std::string text = Field(message, 1).Text();
            FailedEvent(asked).Raise(code, text);
            break;
        }
        case ServerMessage::RoomLeft:
            if (!room) break;
            room.reset();
            localActor = 0;
            client.OnLeftRoom.Raise();
            break;
        case ServerMessage::PlayerEntered: {
            if (!room) break;
            // The three fields are packed into an array so that ReadPlayer can take them like an
            // entry of RoomJoined. Missing fields arrive as null values, so the array still has
            // its three elements.
            RoomPlayer player = ReadPlayer(RoomValue::Array({Field(message, 0), Field(message, 1), Field(message, 2)}));
            room->players.push_back(player);
            client.OnPlayerEntered.Raise(player);
            break;
        }
        case ServerMessage::PlayerLeft: {
            if (!room) break;
            const std::int32_t actor = Field(message, 0).AsInt32().value_or(0);
            const bool inactive = Field(message, 1).AsBool().value_or(false);
            auto& players = room->players;
            for (auto it = players.begin(); it != players.end(); ++it) {
                // The local player is never removed here; its own leaving arrives as RoomLeft,
                // which drops the whole room.
                if (it->actor != actor || it->isLocal) continue;
                // Copied before the erase, which destroys the element; the handler gets the copy
                // and sees a room the player is no longer in. The break after it matters too, as
                // the iterator is invalid by then.
                const RoomPlayer gone = *it;
                players.erase(it);
                client.OnPlayerLeft.Raise(gone, inactive);
                break;
            }
            break;
        }
        case ServerMessage::NicknameChanged:
            if (!room) break;
            for (RoomPlayer& player : room->players)
                if (player.actor == Field(message, 0).AsInt32().value_or(0)) player.nickname = Field(message, 1).Text();
            break;
        case ServerMessage::Event: {
            if (!room) break;
            RoomEvent event;
            event.code = Field(message, 0).AsByte().value_or(0);
            event.senderActor = Field(message, 1).AsInt32().value_or(0);
            event.payload = Field(message, 2);
            // The sender is looked up among the players now in the room; for an actor not among
            // them senderUserId keeps its default.
            for (const RoomPlayer& player : room->players)
                if (player.actor == event.senderActor) event.senderUserId = player.userId;
            client.OnEvent.Raise(event);
            break;
        }
        case ServerMessage::EventRefused:
            // Unlike Event, this is passed on even when the client is in no room any more.
            client.OnEventRefused.Raise(Field(message, 0).AsByte().value_or(0), Field(message, 1).Text());
            break;
        case ServerMessage::Disconnected:
            // Only remembered: the state stays as it is until the link closes and OnClosed reports
            // this cause.
            toldCause = static_cast<RoomDisconnectCause>(Field(message, 0).AsInt32().value_or(2));
            break;
        default: break;
        }
    }

    bool Ready() const { return state == State::ConnectedToMaster; }

    engine::Event<RoomError, const std::string&>& FailedEvent(Pending asked) {
        if (asked == Pending::Match) return client.OnMatchRoomFailed;
        return asked == Pending::Create ? client.OnCreateRoomFailed : client.OnJoinRoomFailed;
    }

    // Claims the pending slot and sets its deadline, but sends nothing. Callers must check their
    // own arguments first and send right after it returns true, or the slot stays taken until the
    // time-out.
    bool StartRoomRequest(Pending kind) {
        if (!Ready() || room || pending != Pending::None) return false;
        pending = kind;
        pendingBy = Clock::now() + config.timeout;
        return true;
    }

    // A room request out of time only fails, and the connection stays; a lobby request out of time
    // ends the link. With a timeout of 10 s, a request made at second 5 fails on the first
    // EarlyUpdate at or after second 15.
    void CheckDeadlines() {
        const auto now = Clock::now();
        if (pending != Pending::None && now >= pendingBy) {
            const Pending asked = pending;
            // Freed before the event, as in the failure messages, so the handler may try again at
            // once.
            pending = Pending::None;
            FailedEvent(asked).Raise(RoomError::TimedOut, "no answer from the room service in time");
        }
        if (awaitingLobby && now >= lobbyBy) {
            // A service that does not answer this is not one to stay connected to.
            awaitingLobby = false;
            // Set before the abort, so that OnClosed reports the time-out and not whatever cause
            // the aborted link gives.
            toldCause = RoomDisconnectCause::ClientTimeout;
            if (link) link->Abort();
        }
    }
};

RoomClient::RoomClient(engine::Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {}
// Defaulted here and not in the class, because unique_ptr needs the complete Impl to delete it.
RoomClient::~RoomClient() = default;

void RoomClient::Configure(RoomConfig config) { impl_->config = std::move(config); }
const RoomConfig& RoomClient::Config() const { return impl_->config; }
void RoomClient::SetAuthValues(std::string userId, std::string token) {
    impl_->authUserId = std::move(userId);
    impl_->token = std::move(token);
}
void RoomClient::SetAppVersion(std::string version) { impl_->version = std::move(version); }
const std::string& RoomClient::AppVersion() const { return impl_->version; }

void RoomClient::SetNickname(std::string nickname) {
    if (nickname.size() > wire::kMaxNicknameBytes) {
        // Cut at a character's start: the service takes only whole UTF-8.
        std::size_t cut = wire::kMaxNicknameBytes;
        while (cut > 0 && (static_cast<unsigned char>(nickname[cut]) & 0xC0) == 0x80) --cut;
        // nickname[cut] is the first byte dropped. If a three-byte character starts two bytes
        // before the limit, that byte is its last one, so cut steps back twice and the whole
        // character goes.
        nickname.resize(cut);
    }
    impl_->nickname = nickname;
    // The local player's entry is changed at once, without waiting for the service to announce the
    // new name.
    if (impl_->room)
        for (RoomPlayer& player : impl_->room->players)
            if (player.isLocal) player.nickname = nickname;
    if (impl_->Ready()) impl_->Send(ClientMessage::SetNickname, {RoomValue::String(std::move(nickname))});
}
const std::string& RoomClient::Nickname() const { return impl_->nickname; }

bool RoomClient::Connect() { return impl_->Connect(); }

void RoomClient::Disconnect() {
    if (impl_->state == State::Disconnected || impl_->state == State::Disconnecting) return;
    // From here Ready is false, so new requests are refused. The room and lobby stay mirrored
    // until OnClosed clears them and raises OnDisconnected.
    impl_->state = State::Disconnecting;
    if (impl_->link) impl_->link->Close();
}

RoomClient::State RoomClient::state() const { return impl_->state; }
bool RoomClient::IsConnectedAndReady() const { return impl_->Ready(); }
const std::string& RoomClient::UserId() const { return impl_->userId; }

bool RoomClient::JoinLobby() {
    if (!impl_->Ready() || impl_->room) return false;
    // When already in the lobby the request is sent again but no answer is awaited, so a missing
    // one cannot end the connection.
    impl_->awaitingLobby = !impl_->inLobby;
    impl_->lobbyBy = Clock::now() + impl_->config.timeout;
    impl_->Send(ClientMessage::JoinLobby, {});
    return true;
}

bool RoomClient::LeaveLobby() {
    if (!impl_->Ready() || !impl_->inLobby) return false;
    impl_->Send(ClientMessage::LeaveLobby, {});
    return true;
}

bool RoomClient::InLobby() const { return impl_->inLobby; }
const std::vector<RoomInfo>& RoomClient::RoomList() const { return impl_->list; }
int RoomClient::CountOfRooms() const { return impl_->roomsInUse; }

bool RoomClient::CreateRoom(const RoomOptions& options) {
    // Tested before StartRoomRequest, so that a bad count leaves no request pending, and before
    // the value is narrowed to a byte.
    if (options.maxPlayers < 1 || options.maxPlayers > wire::kMaxPlayersPerRoom) return false;
    if (!impl_->StartRoomRequest(Impl::Pending::Create)) return false;
    RoomValue keys = RoomValue::Array();
    for (const std::string& key : options.lobbyKeys) keys.Add(RoomValue::String(key));
    impl_->Send(ClientMessage::CreateRoom,
                {RoomValue::Byte(static_cast<std::uint8_t>(options.maxPlayers)), RoomValue::Bool(options.visible),
                 RoomValue::Bool(options.open), DictionaryOr(options.properties), std::move(keys)});
    return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
    if (!impl_->StartRoomRequest(Impl::Pending::Join)) return false;
    impl_->Send(ClientMessage::JoinRoom, {RoomValue::String(name)});
    return true;
}

bool RoomClient::MatchRoom(const RoomMatchOptions& options) {
    const RoomOptions& room = options.room;
    // canMatch is false until the service has named the feature, and again after a close, so a
    // caller needs another way into a room when this returns false.
    if (!impl_->canMatch || room.maxPlayers < 1 || room.maxPlayers > wire::kMaxPlayersPerRoom) return false;
    if (!impl_->StartRoomRequest(Impl::Pending::Match)) return false;
    // Forgets the word of an earlier match; only a RoomMatched that comes while this request is
    // pending may set it.
    impl_->matchedCreated = false;
    RoomValue required = RoomValue::Array();
    for (const std::string& key : options.requiredKeys) required.Add(RoomValue::String(key));
    RoomValue keys = RoomValue::Array();
    for (const std::string& key : room.lobbyKeys) keys.Add(RoomValue::String(key));
    impl_->Send(ClientMessage::MatchRoom,
                {RoomValue::Int32(options.maxRankDifference), std::move(required), RoomValue::String(options.rankKey),
                 RoomValue::Byte(static_cast<std::uint8_t>(room.maxPlayers)), RoomValue::Bool(room.visible),
                 RoomValue::Bool(room.open), DictionaryOr(room.properties), std::move(keys)});
    return true;
}

bool RoomClient::CanMatchRooms() const { return impl_->Ready() && impl_->canMatch; }

bool RoomClient::LeaveRoom(bool becomeInactive) {
    if (!impl_->Ready() || !impl_->room) return false;
    // The room stays in place until RoomLeft arrives, so InRoom is still true right after this
    // call and no new room can be requested yet.
    impl_->Send(ClientMessage::LeaveRoom, {RoomValue::Bool(becomeInactive)});
    return true;
}

bool RoomClient::InRoom() const { return impl_->room.has_value(); }
// Points into the client's own state: the room is gone after RoomLeft or a close, and its content
// is replaced by a new RoomJoined, so do not keep the pointer across frames.
const CurrentRoom* RoomClient::Room() const { return impl_->room ? &*impl_->room : nullptr; }

// The pointer is into the player list, which can move its elements when somebody enters or leaves;
// use it at once.
const RoomPlayer* RoomClient::LocalPlayer() const {
    if (!impl_->room) return nullptr;
    for (const RoomPlayer& player : impl_->room->players)
        if (player.isLocal) return &player;
    return nullptr;
}

// Returns copies, which stay valid whatever happens to the room afterwards.
std::vector<RoomPlayer> RoomClient::OtherPlayers() const {
    std::vector<RoomPlayer> others;
    if (impl_->room)
        for (const RoomPlayer& player : impl_->room->players)
            if (!player.isLocal) others.push_back(player);
    return others;
}

void RoomClient::SetRoomVisible(bool visible) {
    if (!impl_->Ready() || !impl_->room) return;
    // The mirror is changed before the service has answered; the same holds for SetRoomOpen.
    impl_->room->visible = visible;
    impl_->Send(ClientMessage::SetRoomVisible, {RoomValue::Bool(visible)});
}

void RoomClient::SetRoomOpen(bool open) {
    if (!impl_->Ready() || !impl_->room) return;
    impl_->room->open = open;
    impl_->Send(ClientMessage::SetRoomOpen, {RoomValue::Bool(open)});
}

bool RoomClient::RaiseEvent(std::uint8_t code, RoomValue payload, RoomReceivers receivers) {
    if (!impl_->Ready() || !impl_->room) return false;
    impl_->Send(ClientMessage::RaiseEvent,
                {RoomValue::Byte(code), RoomValue::Byte(static_cast<std::uint8_t>(receivers)), std::move(payload)});
    return true;
}

void RoomClient::WaitForActivity(std::chrono::milliseconds limit) {
    Impl::Shared& s = *impl_->shared;
    std::unique_lock lock(s.mutex);
    // Only waits and runs no work: the engine still has to run its queue afterwards. With 5 posted
    // and 4 drained it returns at once; with 5 and 5 it sleeps until the next post or the limit.
    // The wait releases the mutex, so the worker can post meanwhile.
    s.posted.wait_for(lock, limit, [&] { return s.postedCount > s.drainedCount; });
}

// Covers the answers that the client tracks. Leaving a room or the lobby is not among them, so a
// caller waiting for those must watch InRoom or InLobby.
bool RoomClient::Awaiting() const {
    return impl_->state == State::Connecting || impl_->state == State::Disconnecting || impl_->awaitingLobby ||
           impl_->pending != Impl::Pending::None;
}

void RoomClient::EarlyUpdate() { impl_->CheckDeadlines(); }

std::string_view RoomCauseName(RoomDisconnectCause cause) { return services::relay::wire::CauseName(cause); }

}  // namespace platform
