#pragma once
// The game's client of the room service (services/relay): connects with the
// back-end's room token, enters the lobby of its application version, creates
// or joins rooms and exchanges typed events with the other players of a room.
// Get it with engine.Get<platform::RoomClient>().
//
// Everything is called on the main thread, and every callback and event is
// raised there, in a later frame, in the order the service sent them. The
// socket lives on a worker thread of the client's own.
//
// Every wait has a time limit (RoomConfig::timeout): connecting and
// authenticating end in OnConnectedToMaster or OnDisconnected(cause);
// joining the lobby in OnJoinedLobby or OnDisconnected(ClientTimeout); a
// create in OnJoinedRoom or OnCreateRoomFailed; a join in OnJoinedRoom or
// OnJoinRoomFailed (RoomError::TimedOut when no answer came). A silent
// connection (no byte for the time limit, though the client pings every
// keepAlive) ends in OnDisconnected(ClientTimeout).
//
// A connection serves one player: after OnDisconnected the client is
// disconnected (out of any lobby and room, with no OnLeftRoom) and Connect
// opens a fresh one.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "services/relay/wire/Position.h"
#include "services/relay/wire/Protocol.h"
#include "services/relay/wire/Value.h"

namespace platform {

using RoomValue = services::relay::wire::Value;
using RoomDisconnectCause = services::relay::wire::DisconnectCause;
using RoomError = services::relay::wire::RoomError;
using RoomReceivers = services::relay::wire::Receivers;

struct RoomConfig {
    std::string host = "127.0.0.1";
    int port = 8782;
    // Connect + authenticate, joining the lobby, each create or join answer, and silence.
    std::chrono::milliseconds timeout{10000};
    // How often an idle connection pings the service.
    std::chrono::milliseconds keepAlive{2000};
};

// One player of the current room.
struct RoomPlayer {
    std::int32_t actor = 0;  // unique within the room, from 1 in order of entry
    std::string userId;      // the back-end player id the token was signed for
    std::string nickname;
    bool isLocal = false;
};

// One room of a lobby list.
struct RoomInfo {
    std::string name;
    bool open = true;
    bool visible = true;
    int playerCount = 0;
    int maxPlayers = 0;
    RoomValue properties = RoomValue::Dictionary();  // only the lobby keys named at creation
};

// The room the client is in.
struct CurrentRoom {
    std::string name;
    bool open = true;
    bool visible = true;
    int maxPlayers = 0;
    RoomValue properties = RoomValue::Dictionary();  // every custom property
    std::vector<RoomPlayer> players;                 // the local player included
    int PlayerCount() const { return static_cast<int>(players.size()); }
};

struct RoomOptions {
    int maxPlayers = 2;
    bool visible = true;
    bool open = true;
    RoomValue properties = RoomValue::Dictionary();
    // The property keys published in lobby lists.
    std::vector<std::string> lobbyKeys;
};

// A search the service settles in one step: the best waiting room these accept, or a room of
// the player's own made with `room`.
struct RoomMatchOptions {
    RoomOptions room;
    int maxRankDifference = -1;             // negative: any
    std::vector<std::string> requiredKeys;  // properties a waiting room must have
    std::string rankKey;                    // the property holding a creator's rank (absent counts 0)
};

struct RoomEvent {
    std::uint8_t code = 0;
    std::int32_t senderActor = 0;
    std::string senderUserId;  // empty when the sender has left meanwhile
    RoomValue payload;
};

class RoomClient final : public engine::Service {
public:
    enum class State { Disconnected, Connecting, ConnectedToMaster, Disconnecting };

    explicit RoomClient(engine::Engine& engine);
    ~RoomClient() override;
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // ---- settings, read at the next Connect
    void Configure(RoomConfig config);
    const RoomConfig& Config() const;
    // The custom authentication: userId = the back-end player id, token = GetRoomServiceToken's.
    void SetAuthValues(std::string userId, std::string token);
    // Players only meet players who connected with the same version text.
    void SetAppVersion(std::string version);
    const std::string& AppVersion() const;
    // Sent at connection and, while connected, at once (the room's others see the change).
    void SetNickname(std::string nickname);
    const std::string& Nickname() const;

    // ---- connection
    // Starts connecting; false (and nothing happens) when not disconnected or without auth values.
    bool Connect();
    // Closes the connection; OnDisconnected(ClientDisconnect) follows. Nothing when disconnected.
    void Disconnect();
    State state() const;
    // Connected and authenticated: the operations below may be called.
    bool IsConnectedAndReady() const;
    const std::string& UserId() const;  // the id the service admitted, once connected

    // ---- lobby
    bool JoinLobby();
    bool LeaveLobby();
    bool InLobby() const;
    // The rooms of the latest list update (visible rooms only), as delivered.
    const std::vector<RoomInfo>& RoomList() const;
    // The rooms in use in this version's partition (hidden and full ones too), as last reported.
    int CountOfRooms() const;

    // ---- rooms (one at a time; false when not ready, in a room or a create/join is pending)
    bool CreateRoom(const RoomOptions& options);
    bool JoinRoom(const std::string& name);
    // Joins the best qualifying waiting room or opens one: OnCreatedRoom (when opened) and
    // OnJoinedRoom, or OnMatchRoomFailed. False as the two above, and when the service does not
    // offer it (CanMatchRooms): an older service closes the connection on it.
    bool MatchRoom(const RoomMatchOptions& options);
    bool CanMatchRooms() const;
    // becomeInactive: the player leaves for good at the end of a match (the others' left notice
    // says inactive); cleared when a waiting player withdraws. OnLeftRoom follows.
    bool LeaveRoom(bool becomeInactive);
    bool InRoom() const;
    // The current room, or null.
    const CurrentRoom* Room() const;
    const RoomPlayer* LocalPlayer() const;
    std::vector<RoomPlayer> OtherPlayers() const;
    // Change the current room; the room's players and lobby lists see it.
    void SetRoomVisible(bool visible);
    void SetRoomOpen(bool open);

    // ---- events: reliable and in order per sender; false when not in a room
    bool RaiseEvent(std::uint8_t code, RoomValue payload, RoomReceivers receivers = RoomReceivers::Others);

    // ---- callbacks (main thread)
    engine::Event<> OnConnectedToMaster;
    engine::Event<RoomDisconnectCause> OnDisconnected;
    engine::Event<> OnJoinedLobby;
    engine::Event<> OnLeftLobby;
    engine::Event<const std::vector<RoomInfo>&> OnRoomListUpdate;
    // The creator hears OnCreatedRoom, then OnJoinedRoom; a joiner OnJoinedRoom only. A player
    // who waits alone in a room it opened with MatchRoom may hear OnJoinedRoom again, without
    // OnLeftRoom: the service moved it into another waiting room (Room() is that one).
    engine::Event<> OnCreatedRoom;
    engine::Event<> OnJoinedRoom;
    engine::Event<RoomError, const std::string&> OnCreateRoomFailed;
    engine::Event<RoomError, const std::string&> OnJoinRoomFailed;
    engine::Event<RoomError, const std::string&> OnMatchRoomFailed;
    engine::Event<> OnLeftRoom;
    engine::Event<const RoomPlayer&> OnPlayerEntered;
    // The player as it was in the room; inactive: it left with the become-inactive flag.
    engine::Event<const RoomPlayer&, bool> OnPlayerLeft;
    engine::Event<const RoomEvent&> OnEvent;
    // The service kept the room's match and refused an event this player raised (a move against
    // the rules, out of turn or after the end): the code and why. Nobody else got it.
    engine::Event<std::uint8_t, const std::string&> OnEventRefused;

    // ---- scripted runs on a manual clock
    // Blocks the (main) thread until something from the worker is waiting to be delivered, or
    // limit has passed; at once when something is.
    void WaitForActivity(std::chrono::milliseconds limit);
    // Whether the client waits on the service (connecting, or a create/join/lobby answer).
    bool Awaiting() const;

    // Ends the waits that ran past their time limit.
    void EarlyUpdate() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The cause's name for logs and analytics, e.g. "ClientTimeout".
std::string_view RoomCauseName(RoomDisconnectCause cause);

}  // namespace platform
