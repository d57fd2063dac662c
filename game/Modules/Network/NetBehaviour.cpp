/*
 * Passes the game's requests to the room client and turns the client's callbacks into the events
 * the matchmaking and the match listen to. Connect comes first: it hooks up the callbacks once,
 * hands over address and identity, then opens the connection. Lobby and room requests follow, and
 * their answers arrive later as events. A create, join or match request that cannot be sent raises
 * its failure event before the call returns. The connected and lobby flags and the room list are
 * kept here, while the room itself is always read from the client.
 */
#include "Modules/Network/NetBehaviour.h"

#include <charconv>

namespace Tessil::Modules::Network {

namespace {

using services::relay::wire::Tag;

// Shared by the lobby list and CurrentRoom, so both read a room's properties by the same rules. A
// missing map or rank stays empty instead of getting a default.
RoomInfo InfoOf(const std::string& name, bool open, bool visible, int players, int maxPlayers,
                const platform::RoomValue& properties) {
    RoomInfo info;
    info.name = name;
    info.open = open;
    info.visible = visible;
    info.playerCount = players;
    info.maxPlayers = maxPlayers;
    // The properties come from another player's device: only values of the agreed type count.
    if (const auto* map = properties.Find("m"); map && map->Is(Tag::String)) info.map = map->Text();
    if (const auto* rank = properties.Find("r"); rank) info.rank = rank->AsInteger();
    return info;
}

RoomPlayer PlayerOf(const platform::RoomPlayer& player) { return RoomPlayer{player.userId, player.nickname}; }

// "HOST:PORT"; none when the port is missing or not a port.
std::optional<std::pair<std::string, int>> SplitAddress(const std::string& address) {
    // The last colon splits the text, so a host with colons of its own stays whole: "[::1]:5000"
    // gives "[::1]" and 5000. A colon at position 0 means there is no host.
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    int port = 0;
    const char* begin = address.data() + colon + 1;
    const char* end = address.data() + address.size();
    const auto [rest, error] = std::from_chars(begin, end, port);
    // The number must fill the rest of the text: "host:" has no digits, "host:80x" stops before
    // the end, and "host:70000" parses but lies outside 1 to 65535. All three give none.
    if (error != std::errc() || rest != end || port <= 0 || port > 65535) return std::nullopt;
    return std::make_pair(address.substr(0, colon), port);
}

}  // namespace

NetBehaviour::NetBehaviour() = default;
NetBehaviour::~NetBehaviour() = default;

void NetBehaviour::OnDestroy() {}

// Looked up on each call instead of being kept, so it can be null at any time and callers check
// it.
platform::RoomClient* NetBehaviour::Client() const { return engine().FindService<platform::RoomClient>(); }

bool NetBehaviour::IsInRoom() const {
    const platform::RoomClient* client = Client();
    return client && client->InRoom();
}

void NetBehaviour::Subscribe(platform::RoomClient& client) {
    // Connect comes through here for every connection, but the handlers stay in place between
    // them; subscribing again would raise each event twice.
    if (subscribed_) return;
    subscribed_ = true;
    client.OnConnectedToMaster.Subscribe([this] {
        connected_ = true;
        OnRelayConnected.Raise();
    }, this);
    client.OnDisconnected.Subscribe([this](platform::RoomDisconnectCause cause) {
        // Both flags drop before the event goes out, so a listener that asks IsConnectedToMaster
        // or IsJoinedLobby already sees the new state. The room list keeps its last contents.
        connected_ = false;
        inLobby_ = false;
        OnRelayDisconnected.Raise(std::string(platform::RoomCauseName(cause)));
    }, this);
    client.OnJoinedLobby.Subscribe([this] {
        inLobby_ = true;
        OnLobbyJoined.Raise();
    }, this);
    client.OnLeftLobby.Subscribe([this] { inLobby_ = false; }, this);
    client.OnRoomListUpdate.Subscribe([this](const std::vector<platform::RoomInfo>& rooms) {
        // Each update replaces the whole list. Listeners get a reference to this member, so one
        // that needs the rooms after the next update must copy them.
        roomList_.clear();
        for (const auto& room : rooms)
            roomList_.push_back(InfoOf(room.name, room.open, room.visible, room.playerCount, room.maxPlayers, room.properties));
        OnRoomlistUpdated.Raise(roomList_);
    }, this);
    client.OnJoinedRoom.Subscribe([this] { OnRoomJoined.Raise(); }, this);
    client.OnJoinRoomFailed.Subscribe([this](platform::RoomError error, const std::string& message) {
        OnRoomJoinFailed.Raise(std::string(services::relay::wire::RoomErrorName(error)) + ": " + message);
    }, this);
    client.OnCreateRoomFailed.Subscribe([this](platform::RoomError error, const std::string&) {
        OnRoomCreateFailed.Raise(std::to_string(static_cast<int>(error)));
    }, this);
    client.OnMatchRoomFailed.Subscribe([this](platform::RoomError error, const std::string&) {
        // A timeout is passed as its own flag, so listeners can tell silence from a refusal
        // without parsing the number.
        OnRoomMatchFailed.Raise(error == platform::RoomError::TimedOut, std::to_string(static_cast<int>(error)));
    }, this);
    client.OnLeftRoom.Subscribe([this] { OnRoomLeft.Raise(); }, this);
    client.OnPlayerEntered.Subscribe([this](const platform::RoomPlayer& player) {
        if (!player.isLocal) OnEnemyConnected.Raise(PlayerOf(player));
    }, this);
    client.OnPlayerLeft.Subscribe([this](const platform::RoomPlayer& player, bool inactive) {
        if (player.isLocal) return;
        RoomPlayer gone = PlayerOf(player);
        // A player who left as inactive ended the match in order, so connectionLost is false; any
        // other departure sets it to true.
        gone.connectionLost = !inactive;
        OnEnemyDisconected.Raise(gone);
    }, this);
    client.OnEvent.Subscribe([this](const platform::RoomEvent& event) {
        if (const auto message = FromEvent(event.code, event.payload)) {
            OnEventReceived.Raise(*message);
            return;
        }
        engine().log().Warning("[Network] A room event of code " + std::to_string(event.code) +
                               " that is not a match message was dropped: " + services::relay::wire::Describe(event.payload));
    }, this);
    // The service checks the match's moves: one it refused went to nobody, so the boards differ
    // from here on and the service's clock decides the match. Nothing a player could do about it.
    client.OnEventRefused.Subscribe([this](std::uint8_t code, const std::string& why) {
        // The reason is text from the service, so it is cut to 200 characters to keep the log line
        // short.
        engine().log().Error("[Network] The room service refused the room event of code " + std::to_string(code) +
                             ": " + why.substr(0, 200));
    }, this);
}

void NetBehaviour::Connect(const std::string& address, const std::string& appVersion, const std::string& userId,
                           const std::string& token, const std::string& nickname) {
    const auto hostPort = SplitAddress(address);
    if (!hostPort) {
        engine().log().Warning("[Network] The room service's address is not HOST:PORT: " + address.substr(0, 80));
        // The caller hears of a bad address through the same event as a lost connection, before
        // Connect returns and with the client untouched.
        OnRelayDisconnected.Raise("ConnectFailed");
        return;
    }
    platform::RoomClient& client = engine().Get<platform::RoomClient>();
    Subscribe(client);
    // Starts from the client's present configuration, so settings other than host and port
    // survive.
    platform::RoomConfig config = client.Config();
    config.host = hostPort->first;
    config.port = hostPort->second;
    client.Configure(config);
    client.SetAuthValues(userId, token);
    client.SetAppVersion(appVersion);
    client.SetNickname(nickname);
    // The connection of the last match may still be closing: it is tried again in the next frames.
    StopRoutine(connectRoutine_);
    // The client already holds the address, identity and version, so the routine only has to
    // repeat the call. Stopping the earlier routine first keeps two of them from connecting at
    // once.
    if (!client.Connect()) connectRoutine_ = StartRoutine(CR_ConnectWhenClosed());
}

engine::Routine NetBehaviour::CR_ConnectWhenClosed() {
    // Waits at most 300 frames, about 5 seconds at 60 frames a second. The client is looked up
    // again after each wait, because the service may have gone in the meantime.
    for (int frame = 0; frame < 300; ++frame) {
        co_await engine::wait::NextFrame();
        platform::RoomClient* client = Client();
        if (!client) break;
        if (client->state() == platform::RoomClient::State::Disconnected) {
            client->Connect();
            break;
        }
    }
    // Clears the handle of the finished routine, so a later StopRoutine has nothing stale to act
    // on.
    connectRoutine_ = {};
}

void NetBehaviour::Disconnect() {
    // A waiting retry has to stop first, or it would see the client disconnected and connect
    // again.
    StopRoutine(connectRoutine_);
    if (platform::RoomClient* client = Client()) client->Disconnect();
    // Cleared at once, without waiting for the client to report the disconnection.
    connected_ = false;
    inLobby_ = false;
}

void NetBehaviour::JoinLobby() {
    if (platform::RoomClient* client = Client()) client->JoinLobby();
}

int NetBehaviour::CountOfRooms() const {
    const platform::RoomClient* client = Client();
    return client ? client->CountOfRooms() : -1;
}

namespace {

// A room of two on the map, for the creator's rank, both published to the lobby.
platform::RoomOptions MatchRoomOptions(const std::string& map, int rank) {
    platform::RoomOptions options;
    options.maxPlayers = 2;
    // InfoOf reads these same keys back from the list; changing one here alone would leave rooms
    // without a map or rank.
    options.properties.Set("m", platform::RoomValue::String(map));
    options.properties.Set("r", platform::RoomValue::Int32(rank));
    options.lobbyKeys = {"m", "r"};
    return options;
}

}  // namespace

bool NetBehaviour::CanMatchRooms() const {
    const platform::RoomClient* client = Client();
    return client && client->CanMatchRooms();
}

void NetBehaviour::MatchRoom(const std::string& map, int rank) {
    platform::RoomMatchOptions options;
    options.room = MatchRoomOptions(map, rank);
    // The rooms the game joins: those naming their map, the rank only orders them.
    options.requiredKeys = {"m"};
    options.rankKey = "r";
    platform::RoomClient* client = Client();
    // Without a client, or when it turns the request down, the failure is raised inside this call,
    // so listeners must be subscribed beforehand. It is not marked as a timeout.
    if (!client || !client->MatchRoom(options))
        OnRoomMatchFailed.Raise(false, std::to_string(static_cast<int>(platform::RoomError::NotConnected)));
}

void NetBehaviour::CreateRoom(const std::string& map, int rank) {
    const platform::RoomOptions options = MatchRoomOptions(map, rank);
    platform::RoomClient* client = Client();
    if (!client || !client->CreateRoom(options))
        OnRoomCreateFailed.Raise(std::to_string(static_cast<int>(platform::RoomError::NotConnected)));
}

void NetBehaviour::JoinRoom(const std::string& name) {
    platform::RoomClient* client = Client();
    // This text begins with the room's name, while a refusal from the service begins with the
    // error's name.
    if (!client || !client->JoinRoom(name)) OnRoomJoinFailed.Raise(name + ": refused before it was sent");
}

void NetBehaviour::SetRoomInvisible() {
    if (platform::RoomClient* client = Client(); client && client->InRoom()) client->SetRoomVisible(false);
}

void NetBehaviour::LeaveRoom(bool becomeInactive) {
    if (platform::RoomClient* client = Client(); client && client->InRoom()) client->LeaveRoom(becomeInactive);
}

// Gives a copy of the room as it is now, or none outside a room; later changes do not reach it.
std::optional<RoomInfo> NetBehaviour::CurrentRoom() const {
    const platform::RoomClient* client = Client();
    const platform::CurrentRoom* room = client ? client->Room() : nullptr;
    if (!room) return std::nullopt;
    return InfoOf(room->name, room->open, room->visible, room->PlayerCount(), room->maxPlayers, room->properties);
}

std::vector<RoomPlayer> NetBehaviour::OtherPlayers() const {
    std::vector<RoomPlayer> players;
    if (const platform::RoomClient* client = Client())
        for (const auto& player : client->OtherPlayers()) players.push_back(PlayerOf(player));
    return players;
}

void NetBehaviour::Send(const MatchMessage& message) {
    platform::RoomClient* client = Client();
    // Outside a room the message is dropped without an event, so a late send after leaving does
    // nothing.
    if (!client || !client->InRoom()) return;
    client->RaiseEvent(static_cast<uint8_t>(message.code), ToPayload(message),
                       message.ToEverybody() ? platform::RoomReceivers::All : platform::RoomReceivers::Others);
}

}  // namespace Tessil::Modules::Network
