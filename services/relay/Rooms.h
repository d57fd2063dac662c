#pragma once
// The room service's shared state: players partitioned by application
// version, each partition's lobby and rooms. Every operation runs under one
// lock, short and without I/O: sending only queues a frame on the receiver,
// so the frames one player causes reach every receiver in the order caused.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "services/relay/RelaySettings.h"
#include "services/relay/RoomMatch.h"
#include "services/relay/wire/Codec.h"
#include "services/relay/wire/Value.h"

namespace services::relay {

using Frame = std::shared_ptr<const std::vector<std::uint8_t>>;
Frame MakeFrame(wire::ServerMessage type, const std::vector<wire::Value>& fields);

struct Room;

// One authenticated connection as the rooms see it.
class Player {
public:
    virtual ~Player() = default;
    // Queues a frame for the connection; never blocks.
    virtual void Send(const Frame& frame) = 0;
    // Tells the client why and closes the connection; from any thread.
    virtual void Close(wire::DisconnectCause cause, std::string message) = 0;

    // Set at authentication, read-only afterwards.
    std::string userId;
    std::string version;

    // Guarded by the Rooms' lock.
    std::string nickname;
    bool inLobby = false;
    std::shared_ptr<Room> room;
    std::int32_t actor = 0;
    bool gone = false;  // dropped: takes part in nothing any more
};

// What a player searching with MatchRoom accepts of a waiting room.
struct MatchCriteria {
    int maxRankDifference = -1;             // negative: any
    std::vector<std::string> requiredKeys;  // properties the room must have
    std::string rankKey;                    // the property holding a creator's rank (absent: 0)
};

struct Room {
    std::string name;
    std::uint64_t order = 0;  // older rooms have smaller numbers
    std::string version;
    int maxPlayers = 2;
    bool open = true;
    bool visible = true;
    wire::Value properties = wire::Value::Dictionary();
    wire::Value lobbyProperties = wire::Value::Dictionary();  // the properties the lobby keys name
    std::vector<std::shared_ptr<Player>> players;  // in order of entry
    std::int32_t nextActor = 1;
    // A room opened by MatchRoom: what its opener accepts. While the opener waits in it alone,
    // the service may move the opener into another waiting room that qualifies both ways.
    std::optional<MatchCriteria> criteria;
    const Player* opener = nullptr;
    // A room that names a map ("m") while the service has maps: its match is the service's.
    bool matchRoom = false;
    const Tessil::Maps::Map* map = nullptr;  // none: a map the service does not know
    // From the moment the room holds two players; kept after the end, so a room plays one match.
    std::optional<RoomMatch> match;
    // The actors of the match's two sides (Blue, Red), unique within the room.
    std::array<std::int32_t, 2> sideActors{0, 0};
};

struct CreateOptions {
    int maxPlayers = 2;
    bool visible = true;
    bool open = true;
    wire::Value properties = wire::Value::Dictionary();
    std::vector<std::string> lobbyKeys;
};

class Rooms {
public:
    explicit Rooms(const RelaySettings& settings);

    void Admit(const std::shared_ptr<Player>& player);  // after authentication
    void JoinLobby(const std::shared_ptr<Player>& player);
    void LeaveLobby(const std::shared_ptr<Player>& player);
    void Create(const std::shared_ptr<Player>& player, CreateOptions options);
    void Join(const std::shared_ptr<Player>& player, const std::string& name);
    // Joins the best waiting room the criteria accept (the largest rank difference first, then the
    // oldest) or, when none does, opens one with the options; one step under the lock, so two
    // players searching at once always end in one room.
    void Match(const std::shared_ptr<Player>& player, MatchCriteria criteria, CreateOptions options);
    // Brings together players who wait alone in rooms that qualify for each other (the service's
    // timer calls this).
    void PairWaiting();
    void Leave(const std::shared_ptr<Player>& player, bool becomeInactive);
    void SetVisible(const std::shared_ptr<Player>& player, bool visible);
    void SetOpen(const std::shared_ptr<Player>& player, bool open);
    void SetNickname(const std::shared_ptr<Player>& player, std::string nickname);
    void Raise(const std::shared_ptr<Player>& player, std::uint8_t code, wire::Receivers receivers,
               const wire::Value& payload);
    // The connection is gone: out of its room (the others hear it left) and its lobby.
    void Drop(const std::shared_ptr<Player>& player);

    int RoomsInUse(const std::string& version);
    // Sends every lobby that changed since the last call its new list.
    void SendListUpdates();
    // Ends the matches whose turn clock has run out (the service's timer calls this).
    void TickMatches();

    std::size_t TotalRooms();
    // The players signed in now, each once however many connections it has.
    std::vector<std::string> SignedInPlayers();
    // Every connection of these players.
    std::vector<std::shared_ptr<Player>> ConnectionsOf(const std::vector<std::string>& playerIds);
    // Forgets every room and lobby (the server has stopped).
    void Clear();

private:
    struct Partition {
        std::map<std::string, std::shared_ptr<Room>> rooms;
        std::set<std::shared_ptr<Player>> lobby;
        bool listChanged = false;
        bool pairingDue = false;  // a room started or went back to waiting
    };
    struct Refusal {
        wire::RoomError error;
        std::string message;
    };

    Partition& PartitionOf(const std::string& version);
    int CountLocked(const std::string& version) const;
    void Prune(const std::string& version);
    Frame ListFrame(const Partition& partition) const;
    std::optional<Refusal> CheckOptions(const CreateOptions& options, wire::Value& lobbyProperties) const;
    // Whether the player may open a room with these options (in no room, options within their
    // bounds); otherwise the player has been sent CreateFailed with the cause.
    bool MayOpenLocked(const std::shared_ptr<Player>& player, const CreateOptions& options,
                       wire::Value& lobbyProperties) const;
    std::shared_ptr<Room> OpenLocked(const std::shared_ptr<Player>& player, CreateOptions options,
                                     wire::Value lobbyProperties);
    void JoinLocked(const std::shared_ptr<Player>& player, const std::shared_ptr<Room>& room);
    std::shared_ptr<Room> BestWaitingRoom(const Partition& partition, const Player& player, const MatchCriteria& criteria,
                                          const wire::Value& properties, const Room* except) const;
    void PairLocked(Partition& partition);
    void LeaveLocked(const std::shared_ptr<Player>& player, bool becomeInactive, bool tellPlayer);
    void LeaveLobbyLocked(const std::shared_ptr<Player>& player, bool tellPlayer);
    std::string NewRoomName();
    std::chrono::steady_clock::time_point Now() const;
    void StartMatchIfFullLocked(const std::shared_ptr<Room>& room);
    // The dropped side of the room's running match whose seat this player holds, if any.
    std::optional<int> HeldSeat(const Room& room, const Player& player);
    // Gives the player back its seat in the match it dropped out of, after it entered the room.
    void ResumeSeatLocked(const std::shared_ptr<Player>& player, const std::shared_ptr<Room>& room, int side);
    // A match event (a move or a cancel) of a room whose match is the service's: checked,
    // forwarded when it keeps the rules, refused to the sender otherwise.
    void RaiseInMatchLocked(const std::shared_ptr<Player>& player, std::uint8_t code, wire::Receivers receivers,
                            const wire::Value& payload);
    // The player leaves the room's match (dropped: its connection is gone), before it leaves the room.
    void LeaveMatchLocked(const std::shared_ptr<Player>& player, bool dropped);
    // Tells the room's players the match ended and queues its report, when it has just ended.
    void FinishIfEndedLocked(const std::shared_ptr<Room>& room);
    // Hands the queued reports to the listener, outside the lock.
    void DeliverReports();
    struct ReportsAfter {
        Rooms& rooms;
        ~ReportsAfter() { rooms.DeliverReports(); }
    };
    static std::vector<wire::Value> JoinedFields(const Room& room, std::int32_t localActor);

    const RelaySettings& settings_;
    std::mutex mutex_;
    std::map<std::string, Partition> partitions_;
    std::multimap<std::string, std::shared_ptr<Player>> signedIn_;  // by player id, until dropped
    std::mt19937_64 names_;
    std::uint64_t nextOrder_ = 1;
    std::map<std::string, const Tessil::Maps::Map*> mapsByName_;
    std::set<std::shared_ptr<Room>> playing_;  // rooms whose match runs
    std::vector<nlohmann::json> finished_;     // reports not yet handed over
    std::atomic<bool> reportsWaiting_{false};  // finished_ is not empty: every event asks
};

}  // namespace services::relay
