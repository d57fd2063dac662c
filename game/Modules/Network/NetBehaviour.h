#pragma once
// The receiver of the room service: turns its callbacks into the game's own
// events and keeps what the matchmaking reads (connected, in the lobby, the
// latest room list). It is also the one place that speaks the room
// service's values: the match messages go out and come in here, as
// MatchMessage, and a payload of an unexpected shape is dropped with a log
// line instead of reaching the match.
//
// Everything runs on the main thread: the room client delivers its
// callbacks there.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "Modules/Network/MatchMessages.h"
#include "platform/RoomService/RoomClient.h"


namespace Tessil::Modules::Network {

// A room as the lobby lists it, or the room the player is in.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool visible = true;
    bool open = true;
    std::optional<std::string> map;  // "m": the map's asset name
    std::optional<int> rank;         // "r": the creator's rank
};

struct RoomPlayer {
    std::string userId;
    std::string nickname;
    // On a departure: it went without leaving the room itself (its connection closed or its app
    // stopped); a game leaves the room itself, inactive, as its match ends.
    bool connectionLost = false;
};

class NetBehaviour : public engine::Component {
public:
    NetBehaviour();
    ~NetBehaviour() override;

    bool IsConnectedToMaster() const { return connected_; }
    bool IsJoinedLobby() const { return inLobby_; }
    bool IsInRoom() const;
    const std::vector<RoomInfo>& RoomList() const { return roomList_; }

    // ---- asking the room service (each answer comes as an event below)
    // Connects to HOST:PORT as userId with the back-end's token; players meet only others of the
    // same appVersion.
    void Connect(const std::string& address, const std::string& appVersion, const std::string& userId,
                 const std::string& token, const std::string& nickname);
    void Disconnect();
    void JoinLobby();
    // Rooms in use on the server, or -1 when the client does not know.
    int CountOfRooms() const;
    void CreateRoom(const std::string& map, int rank);
    void JoinRoom(const std::string& name);
    // Whether the room service pairs players itself (MatchRoom); an older one does not.
    bool CanMatchRooms() const;
    // The best qualifying waiting room or, when none qualifies, a room of the player's own on that
    // map, in one step: OnRoomJoined, or OnRoomMatchFailed.
    void MatchRoom(const std::string& map, int rank);
    void SetRoomInvisible();
    void LeaveRoom(bool becomeInactive);
    std::optional<RoomInfo> CurrentRoom() const;
    std::vector<RoomPlayer> OtherPlayers() const;
    void Send(const MatchMessage& message);

    // ---- what the room service said
    engine::Event<> OnRelayConnected;
    engine::Event<const std::string&> OnRelayDisconnected;  // the cause's name
    engine::Event<const std::string&> OnRoomJoinFailed;     // why
    engine::Event<const std::string&> OnRoomCreateFailed;   // the code as decimal text
    engine::Event<bool, const std::string&> OnRoomMatchFailed;  // timed out (no answer), the code as decimal text
    engine::Event<> OnRoomJoined;
    engine::Event<> OnLobbyJoined;
    engine::Event<> OnRoomLeft;
    engine::Event<const RoomPlayer&> OnEnemyConnected;
    engine::Event<const RoomPlayer&> OnEnemyDisconected;
    engine::Event<const std::vector<RoomInfo>&> OnRoomlistUpdated;
    engine::Event<const MatchMessage&> OnEventReceived;

protected:
    void OnDestroy() override;

private:
    platform::RoomClient* Client() const;
    void Subscribe(platform::RoomClient& client);
    engine::Routine CR_ConnectWhenClosed();

    bool connected_ = false;
    bool inLobby_ = false;
    bool subscribed_ = false;
    std::vector<RoomInfo> roomList_;
    engine::RoutineHandle connectRoutine_;
};

}  // namespace Tessil::Modules::Network
