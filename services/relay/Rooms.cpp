/*
 * Keeps the signed-in players and, for each application version, a partition with its rooms and
 * lobby, and turns player requests into state changes and frames. The public calls that touch this
 * state take mutex_, and the functions named Locked expect it to be held already. A player and its
 * room point at each other, so entering and leaving must update both sides. Changes raise
 * listChanged and pairingDue, which SendListUpdates and PairWaiting work off later. Match results
 * are queued under the lock and handed out by DeliverReports once it is released.
 */
#include "services/relay/Rooms.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "services/common/Clock.h"
#include "services/common/Crypto.h"
#include "services/common/ServerLog.h"
#include "services/relay/wire/Position.h"

namespace services::relay {

using wire::RoomError;
using wire::ServerMessage;
using wire::Value;

// The bytes are encoded once and shared as const, so one frame can be sent to a whole room or
// lobby without encoding or copying it for each receiver.
Frame MakeFrame(ServerMessage type, const std::vector<Value>& fields) {
    return std::make_shared<const std::vector<std::uint8_t>>(wire::EncodeFrame(type, fields));
}

namespace {

Frame Failure(ServerMessage type, RoomError error, const std::string& message) {
    return MakeFrame(type, {Value::Int32(static_cast<std::int32_t>(error)), Value::String(message)});
}

// Measures by really encoding, so the size bounds are held against the bytes that would go on the
// wire.
std::size_t EncodedBytes(const Value& value) {
    std::vector<std::uint8_t> bytes;
    wire::EncodeValue(value, bytes);
    return bytes.size();
}

// Arrays and dictionaries inside each other, the value itself included.
int Depth(const Value& value) {
    // A plain number gives 0, an array of numbers 1, and an array holding such an array 2. An
    // empty array or dictionary still counts as 1.
    int inner = 0;
    for (const Value& item : value.Items()) inner = std::max(inner, Depth(item));
    return value.Is(wire::Tag::Array) || value.Is(wire::Tag::Dictionary) ? inner + 1 : 0;
}

Value PlayerEntry(const Player& player) {
    return Value::Array({Value::Int32(player.actor), Value::String(player.userId), Value::String(player.nickname)});
}

}  // namespace

// The index holds pointers into settings_.maps, and rooms keep those pointers too, so that list
// must not be changed or moved while this object lives.
Rooms::Rooms(const RelaySettings& settings) : settings_(settings), names_(std::random_device{}()) {
    for (const Tessil::Maps::Map& map : settings_.maps) mapsByName_.emplace(map.Name(), &map);
}

// Turn clocks read the time here, so a clock given in the settings drives them all. The wall-clock
// seconds in a report come from NowSeconds and do not follow it.
std::chrono::steady_clock::time_point Rooms::Now() const {
    return settings_.clock ? settings_.clock() : std::chrono::steady_clock::now();
}

// Makes the partition when the version has none yet. CountLocked and Prune use find instead, so
// that merely asking about a version creates nothing.
Rooms::Partition& Rooms::PartitionOf(const std::string& version) { return partitions_[version]; }

std::string Rooms::NewRoomName() {
    // Names nobody can guess, so a hidden room stays out of reach of strangers.
    for (;;) {
        // 16 hex digits and the closing zero take 17 of the 24 bytes.
        char name[24];
        std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(names_()));
        bool taken = false;
        // A name is kept unique across all versions, although Join looks only in the partition of
        // the player's own version.
        for (auto& [version, partition] : partitions_) taken = taken || partition.rooms.count(name) > 0;
        if (!taken) return name;
    }
}

int Rooms::CountLocked(const std::string& version) const {
    const auto found = partitions_.find(version);
    return found == partitions_.end() ? 0 : static_cast<int>(found->second.rooms.size());
}

void Rooms::Prune(const std::string& version) {
    // A partition lasts only while it holds someone, so made-up versions cost nothing for long.
    const auto found = partitions_.find(version);
    // Erasing ends the life of any reference PartitionOf returned, so callers prune as their last
    // step.
    if (found != partitions_.end() && found->second.rooms.empty() && found->second.lobby.empty())
        partitions_.erase(found);
}

void Rooms::Admit(const std::shared_ptr<Player>& player) {
    std::lock_guard lock(mutex_);
    // One user id may be signed in over several connections, each with an entry of its own; Drop
    // takes out only the entry of its own player.
    signedIn_.emplace(player->userId, player);
    const int inUse = CountLocked(player->version);
    const Value features = Value::Array({Value::String(std::string(wire::kFeatureMatchRoom))});
    player->Send(MakeFrame(ServerMessage::Authenticated, {Value::String(player->userId), Value::Int32(inUse), features}));
}

void Rooms::JoinLobby(const std::shared_ptr<Player>& player) {
    std::lock_guard lock(mutex_);
    if (player->gone || player->room) return;  // a player in a room is out of the lobby
    Partition& partition = PartitionOf(player->version);
    // inLobby mirrors membership in partition.lobby, and LeaveLobbyLocked trusts the flag, so the
    // two must change together.
    player->inLobby = true;
    partition.lobby.insert(player);
    player->Send(MakeFrame(ServerMessage::LobbyJoined, {}));
    // The newcomer gets the present list at once; SendListUpdates would send one only after the
    // next change.
    player->Send(ListFrame(partition));
}

void Rooms::LeaveLobby(const std::shared_ptr<Player>& player) {
    std::lock_guard lock(mutex_);
    LeaveLobbyLocked(player, true);
    Prune(player->version);
}

// Does nothing for a player outside the lobby, so callers need not check. It does not prune:
// OpenLocked holds a reference to the partition across this call, at a moment when both its lobby
// and its rooms may be empty.
void Rooms::LeaveLobbyLocked(const std::shared_ptr<Player>& player, bool tellPlayer) {
    if (!player->inLobby) return;
    player->inLobby = false;
    PartitionOf(player->version).lobby.erase(player);
    if (tellPlayer) player->Send(MakeFrame(ServerMessage::LobbyLeft, {}));
}

// The caller must have put the player into room.players already, since the list is to include the
// receiver; localActor tells it which entry is its own.
std::vector<Value> Rooms::JoinedFields(const Room& room, std::int32_t localActor) {
    Value players = Value::Array();
    for (const auto& p : room.players) players.Add(PlayerEntry(*p));
    return {Value::String(room.name),
            Value::Byte(static_cast<std::uint8_t>(room.maxPlayers)),
            Value::Bool(room.open),
            Value::Bool(room.visible),
            room.properties,
            Value::Int32(localActor),
            std::move(players)};
}

// Also builds the lobby's share of the properties, so that it is measured before any room exists.
// After a refusal lobbyProperties may be partly filled and must not be used.
std::optional<Rooms::Refusal> Rooms::CheckOptions(const CreateOptions& options, Value& lobbyProperties) const {
    if (options.maxPlayers < 1 || options.maxPlayers > wire::kMaxPlayersPerRoom)
        return Refusal{RoomError::InvalidOptions, "a room holds 1 to " + std::to_string(wire::kMaxPlayersPerRoom) + " players"};
    const std::size_t propertyBytes = EncodedBytes(options.properties);
    if (propertyBytes > settings_.maxRoomPropertiesBytes)
        return Refusal{RoomError::InvalidOptions, "the room's properties take " + std::to_string(propertyBytes) +
                                                      " bytes, more than " + std::to_string(settings_.maxRoomPropertiesBytes)};
    // Lobby keys that name no property are skipped without an error. A flat dictionary has depth
    // 1, so the depth test below compares 3 with maxDepth, because ListFrame puts it inside a
    // room's entry inside the list.
    lobbyProperties = Value::Dictionary();
    for (const std::string& key : options.lobbyKeys)
        if (const Value* property = options.properties.Find(key)) lobbyProperties.Set(key, *property);
    const std::size_t lobbyBytes = EncodedBytes(lobbyProperties);
    // In a RoomList the lobby's properties sit two arrays deeper than in this frame.
    if (Depth(lobbyProperties) + 2 > settings_.limits.maxDepth)
        return Refusal{RoomError::InvalidOptions, "the lobby's properties are nested too deep to be listed"};
    if (lobbyBytes > settings_.maxLobbyPropertiesBytes)
        return Refusal{RoomError::InvalidOptions, "the lobby's properties take " + std::to_string(lobbyBytes) +
                                                      " bytes, more than " + std::to_string(settings_.maxLobbyPropertiesBytes)};
    return std::nullopt;
}

// Expects MayOpenLocked to have agreed. On failure it has already sent CreateFailed and returns
// null; on success the caller still owes the player its RoomJoined.
std::shared_ptr<Room> Rooms::OpenLocked(const std::shared_ptr<Player>& player, CreateOptions options,
                                        Value lobbyProperties) {
    Partition& partition = PartitionOf(player->version);
    if (partition.rooms.size() >= settings_.maxRoomsPerPartition) {
        player->Send(Failure(ServerMessage::CreateFailed, RoomError::TooManyRooms, "no more rooms can be made"));
        return nullptr;
    }
    auto room = std::make_shared<Room>();
    room->name = NewRoomName();
    // Rises with every room, so a lower order means an older room; pairing relies on this to
    // decide who moves.
    room->order = nextOrder_++;
    room->version = player->version;
    room->maxPlayers = options.maxPlayers;
    room->visible = options.visible;
    room->open = options.open;
    room->properties = std::move(options.properties);
    room->lobbyProperties = std::move(lobbyProperties);
    // With maps configured, a room with an "m" property becomes a match room even if the value is
    // not a string or names no known map. Its map then stays null, no match starts, and
    // RaiseInMatchLocked refuses its moves and cancels.
    if (const Value* map = room->properties.Find("m"); map && !settings_.maps.empty()) {
        room->matchRoom = true;
        const auto known = map->Is(wire::Tag::String) ? mapsByName_.find(map->Text()) : mapsByName_.end();
        if (known != mapsByName_.end()) room->map = known->second;
    }
    // Done before the player enters the room, so LobbyLeft reaches it ahead of RoomJoined and it
    // is never in a lobby and a room at once.
    LeaveLobbyLocked(player, true);
    // Numbers only count up and are not given out twice in a room, so a player who returns gets a
    // new one and old events cannot be taken for its own.
    player->actor = room->nextActor++;
    player->room = room;
    room->players.push_back(player);
    partition.rooms.emplace(room->name, room);
    partition.listChanged = true;
    partition.pairingDue = true;
    return room;
}

// Runs before anything is changed: a refused player keeps its place in the lobby or its present
// room, and has been sent the reason.
bool Rooms::MayOpenLocked(const std::shared_ptr<Player>& player, const CreateOptions& options,
                          Value& lobbyProperties) const {
    if (player->room) {
        player->Send(Failure(ServerMessage::CreateFailed, RoomError::AlreadyInRoom, "already in a room"));
        return false;
    }
    if (const auto refusal = CheckOptions(options, lobbyProperties)) {
        player->Send(Failure(ServerMessage::CreateFailed, refusal->error, refusal->message));
        return false;
    }
    return true;
}

void Rooms::Create(const std::shared_ptr<Player>& player, CreateOptions options) {
    std::lock_guard lock(mutex_);
    Value lobbyProperties;
    // gone is tested first, so a player whose connection has dropped is neither checked nor
    // answered.
    if (player->gone || !MayOpenLocked(player, options, lobbyProperties)) return;
    const auto room = OpenLocked(player, std::move(options), std::move(lobbyProperties));
    if (!room) return;
    // Sent before pairing, so the creator knows its room before it hears that somebody entered it.
    player->Send(MakeFrame(ServerMessage::RoomJoined, JoinedFields(*room, player->actor)));
    // A player waiting in a room of its own may be the one this room's creator is looking for.
    PairLocked(PartitionOf(player->version));
}

// Does not ask whether the room is open or has space; callers settle that, and for a held seat
// they skip it on purpose. The player must have left any earlier room.
void Rooms::JoinLocked(const std::shared_ptr<Player>& player, const std::shared_ptr<Room>& room) {
    LeaveLobbyLocked(player, true);
    player->actor = room->nextActor++;
    player->room = room;
    const Frame entered = MakeFrame(ServerMessage::PlayerEntered,
                                    {Value::Int32(player->actor), Value::String(player->userId),
                                     Value::String(player->nickname)});
    // Copied before the newcomer is added, so PlayerEntered goes only to those already there; the
    // newcomer learns of everyone through RoomJoined.
    const std::vector<std::shared_ptr<Player>> others = room->players;
    room->players.push_back(player);
    // The turn clock starts before anyone hears of the entry, so no player's clock starts first.
    const std::optional<int> seat = HeldSeat(*room, *player);
    // The player is in room->players by now, which the count of two in StartMatchIfFullLocked
    // needs. A held seat means that a match is already running.
    if (!seat) StartMatchIfFullLocked(room);
    for (const auto& other : others) other->Send(entered);
    PartitionOf(room->version).listChanged = true;
    player->Send(MakeFrame(ServerMessage::RoomJoined, JoinedFields(*room, player->actor)));
    // Comes after RoomJoined, so the client knows its room and its new actor number before it is
    // given the board.
    if (seat) ResumeSeatLocked(player, room, *seat);
}

// Goes by user id, because the actor number was lost with the old connection.
std::optional<int> Rooms::HeldSeat(const Room& room, const Player& player) {
    if (!room.match || room.match->Ended()) return std::nullopt;
    const std::optional<int> side = room.match->SideOf(player.userId);
    // The other side's own player (one who plays itself) does not take over a seat it never lost.
    if (!side || !room.match->IsDropped(*side)) return std::nullopt;
    return side;
}

void Rooms::ResumeSeatLocked(const std::shared_ptr<Player>& player, const std::shared_ptr<Room>& room, int side) {
    RoomMatch& match = *room->match;
    const auto now = Now();
    // The clock may pass the deadline between HeldSeat and this call, so Rejoin has the last word
    // and a late player stays in the room without a seat.
    if (!match.Rejoin(side, now, NowSeconds())) {
        FinishIfEndedLocked(room);  // its clock ran out just now
        return;
    }
    // Events are matched to a side by actor number, so without this the returning player's moves
    // would be refused as coming from no side.
    room->sideActors[static_cast<std::size_t>(side)] = player->actor;
    Value rows = Value::Array();
    for (std::string& row : match.Rows()) rows.Add(Value::String(std::move(row)));
    // The time left is in milliseconds and leaves out the grace, so a player back during the grace
    // is told 0.
    player->Send(MakeFrame(ServerMessage::MatchResumed,
                           {Value::Int32(side), Value::Int32(match.SideToMove()),
                            Value::Int32(static_cast<std::int32_t>(match.TimeLeft(now).count())), std::move(rows)}));
}

void Rooms::StartMatchIfFullLocked(const std::shared_ptr<Room>& room) {
    // A match that has ended still fills room->match, so a room plays at most one. It starts when
    // the second player is in, even if the room would hold more.
    if (!room->matchRoom || !room->map || room->match || room->players.size() != 2) return;
    std::string error;
    // The room's first player opened it and waited: it plays Blue and moves first, as its game does.
    room->match = RoomMatch::Start(*room->map, RandomHex(16), room->name,
                                   {room->players[0]->userId, room->players[1]->userId},
                                   {settings_.moveTime, settings_.moveGrace}, Now(), NowSeconds(), &error);
    // The players stay together in the room without a match, and their moves are refused as not
    // started.
    if (!room->match) {
        LogWarning("relay: the map " + room->map->Name() + " of room " + room->name + " has no board: " + error);
        return;
    }
    // Same order as the ids given to Start, so index 0 is side 0 in both.
    room->sideActors = {room->players[0]->actor, room->players[1]->actor};
    // TickMatches watches only the rooms in playing_, and being in it also marks that the ending
    // has not been announced yet.
    playing_.insert(room);
}

void Rooms::Join(const std::shared_ptr<Player>& player, const std::string& name) {
    std::lock_guard lock(mutex_);
    if (player->gone) return;
    if (player->room) {
        player->Send(Failure(ServerMessage::JoinFailed, RoomError::AlreadyInRoom, "already in a room"));
        return;
    }
    Partition& partition = PartitionOf(player->version);
    // Only rooms of the player's own version are found. Whether the room is visible is not asked,
    // so a hidden one can be joined by its name.
    const auto found = partition.rooms.find(name);
    if (found == partition.rooms.end()) {
        player->Send(Failure(ServerMessage::JoinFailed, RoomError::RoomNotFound, "no room of that name"));
        return;
    }
    const std::shared_ptr<Room> room = found->second;
    // A player coming back to the match it dropped out of takes its seat, closed or not.
    if (HeldSeat(*room, *player)) {
        JoinLocked(player, room);
        return;
    }
    if (!room->open) {
        player->Send(Failure(ServerMessage::JoinFailed, RoomError::RoomClosed, "the room is closed"));
        return;
    }
    // Tested under the same lock that adds the player, so two joins at once cannot both take the
    // last place.
    if (static_cast<int>(room->players.size()) >= room->maxPlayers) {
        player->Send(Failure(ServerMessage::JoinFailed, RoomError::RoomFull, "the room is full"));
        return;
    }
    JoinLocked(player, room);
}

namespace {

// No rank key, a missing property and a value that is not an integer all count as rank 0.
std::int64_t RankOf(const Value& properties, const std::string& rankKey) {
    const Value* rank = rankKey.empty() ? nullptr : properties.Find(rankKey);
    return rank ? rank->AsInteger().value_or(0) : 0;
}

// With an own rank of 1200 and a limit of 100, a room ranked 1350 is 150 away and refused, and one
// ranked 1280 is accepted. A negative limit accepts any distance.
bool Accepts(const MatchCriteria& criteria, std::int64_t ownRank, const Value& properties) {
    for (const std::string& key : criteria.requiredKeys)
        if (!properties.Find(key)) return false;
    const std::int64_t distance = std::llabs(ownRank - RankOf(properties, criteria.rankKey));
    return criteria.maxRankDifference < 0 || distance <= criteria.maxRankDifference;
}

bool Waiting(const Room& room) {
    // The match test below also rules out a room whose match has ended, since room->match stays
    // set.
    const int players = static_cast<int>(room.players.size());
    // A match that started is no place to be matched into, though a dropped player left a place.
    return room.visible && room.open && players >= 1 && players < room.maxPlayers && !room.match;
}

// The room is still its opener's alone: the opener asked to be matched, so it may be moved.
bool Movable(const Room& room) {
    // opener is only compared, and LeaveLocked clears it when the opener goes, so a player left
    // alone in somebody else's room is not moved.
    return room.criteria && room.players.size() == 1 && room.players.front().get() == room.opener;
}

}  // namespace

// Searches one partition, so players of different versions are not brought together. Returns null
// when no room passes the tests.
std::shared_ptr<Room> Rooms::BestWaitingRoom(const Partition& partition, const Player& player,
                                             const MatchCriteria& criteria, const Value& properties,
                                             const Room* except) const {
    const std::int64_t ownRank = RankOf(properties, criteria.rankKey);
    std::shared_ptr<Room> best;
    std::int64_t bestDistance = -1;
    for (const auto& [name, room] : partition.rooms) {
        // except is the player's present room when PairLocked looks for a better place, and null
        // for a new request.
        if (room.get() == except || !Waiting(*room) || !Accepts(criteria, ownRank, room->properties)) continue;
        bool mine = false;
        for (const auto& other : room->players) mine = mine || other.get() == &player;
        if (mine) continue;
        // A waiting opener's own criteria count too: both must accept each other.
        if (Movable(*room) &&
            !Accepts(*room->criteria, RankOf(room->properties, room->criteria->rankKey), properties))
            continue;
        const std::int64_t distance = std::llabs(ownRank - RankOf(room->properties, criteria.rankKey));
        if (distance > bestDistance || (distance == bestDistance && room->order < best->order)) {
            best = room;
            bestDistance = distance;
        }
    }
    return best;
}

void Rooms::Match(const std::shared_ptr<Player>& player, MatchCriteria criteria, CreateOptions options) {
    std::lock_guard lock(mutex_);
    Value lobbyProperties;
    // The options are checked even if the player will only join another's room, so faulty ones are
    // refused whether or not somebody is waiting.
    if (player->gone || !MayOpenLocked(player, options, lobbyProperties)) return;
    Partition& partition = PartitionOf(player->version);
    if (const auto room = BestWaitingRoom(partition, *player, criteria, options.properties, nullptr)) {
        // Taken out of the lobby here so that LobbyLeft goes before RoomMatched; the same call
        // inside JoinLocked then finds nothing to do.
        LeaveLobbyLocked(player, true);
        player->Send(MakeFrame(ServerMessage::RoomMatched, {Value::Bool(false)}));
        JoinLocked(player, room);
        return;
    }
    // The lobby's leaving comes before the answer, as for a create.
    const auto room = OpenLocked(player, std::move(options), std::move(lobbyProperties));
    if (!room) return;
    // Both fields are set under the lock that opened the room, so no pairing can see it without
    // them. Together they make the room movable, which a room from Create never is.
    room->criteria = std::move(criteria);
    room->opener = player.get();
    // True tells the client that it waits in a new room of its own, false that it was put into an
    // existing one.
    player->Send(MakeFrame(ServerMessage::RoomMatched, {Value::Bool(true)}));
    player->Send(MakeFrame(ServerMessage::RoomJoined, JoinedFields(*room, player->actor)));
}

void Rooms::PairLocked(Partition& partition) {
    // Cleared at the start, so PairWaiting does not search the partition again until something in
    // it changes.
    partition.pairingDue = false;
    // The newest waiting opener moves first, into an older room where one can, so those who wait
    // longest keep their rooms.
    std::vector<std::shared_ptr<Room>> movable;
    for (const auto& [name, room] : partition.rooms)
        if (Waiting(*room) && Movable(*room)) movable.push_back(room);
    std::sort(movable.begin(), movable.end(), [](const auto& a, const auto& b) { return a->order > b->order; });
    // A move erases the room left behind from partition.rooms, so the pass walks this separate
    // list, whose shared pointers also keep erased rooms valid. With orders 5, 7 and 9 waiting, 9
    // looks for a place first.
    for (const auto& room : movable) {
        if (!Waiting(*room) || !Movable(*room)) continue;  // joined or gone meanwhile
        // A copy and not a reference, because LeaveLocked takes the player out of the very list
        // this comes from.
        const std::shared_ptr<Player> player = room->players.front();
        const auto target = BestWaitingRoom(partition, *player, *room->criteria, room->properties, room.get());
        // Two openers who accept each other: the newer one moves.
        if (!target || (Movable(*target) && target->order > room->order)) continue;
        // The player gets no RoomLeft; the RoomMatched below tells it that it changes rooms. No
        // match needs ending first, since a waiting room has none. The target keeps the partition
        // from being empty.
        LeaveLocked(player, false, false);
        player->Send(MakeFrame(ServerMessage::RoomMatched, {Value::Bool(false)}));
        JoinLocked(player, target);
    }
}

void Rooms::PairWaiting() {
    std::lock_guard lock(mutex_);
    for (auto& [version, partition] : partitions_)
        if (partition.pairingDue) PairLocked(partition);
}

void Rooms::Leave(const std::shared_ptr<Player>& player, bool becomeInactive) {
    // Declared before the lock and so destroyed after it is released, which matters because
    // DeliverReports takes mutex_ itself. The other callers that may end a match keep the same
    // order.
    ReportsAfter after{*this};
    std::lock_guard lock(mutex_);
    if (player->gone) return;
    if (!player->room) {
        // Nothing to leave; the answer still comes, so a client never waits for it in vain.
        player->Send(MakeFrame(ServerMessage::RoomLeft, {}));
        return;
    }
    // Must come before LeaveLocked, which clears the room and actor number needed to find the
    // side. The leaver is still in the room here, so it receives MatchEnded too.
    LeaveMatchLocked(player, false);
    LeaveLocked(player, becomeInactive, true);
    Prune(player->version);
}

// Knows nothing of the match: a caller whose player may be in one calls LeaveMatchLocked first. It
// does not prune either, since PairLocked goes on using the partition.
void Rooms::LeaveLocked(const std::shared_ptr<Player>& player, bool becomeInactive, bool tellPlayer) {
    // This copy keeps the room alive below, where both player->room and the partition let go of
    // it.
    const std::shared_ptr<Room> room = player->room;
    if (!room) return;
    auto& players = room->players;
    players.erase(std::remove(players.begin(), players.end(), player), players.end());
    if (room->opener == player.get()) room->opener = nullptr;  // whoever stays did not open it
    // Built while the player still has its actor number, which is set to 0 further down.
    const Frame left = MakeFrame(ServerMessage::PlayerLeft, {Value::Int32(player->actor), Value::Bool(becomeInactive)});
    for (const auto& other : players) other->Send(left);
    player->room.reset();
    player->actor = 0;
    Partition& partition = PartitionOf(room->version);
    if (players.empty()) partition.rooms.erase(room->name);
    else partition.pairingDue = true;  // whoever stays may be waiting again
    partition.listChanged = true;
    if (tellPlayer) player->Send(MakeFrame(ServerMessage::RoomLeft, {}));
}

void Rooms::SetVisible(const std::shared_ptr<Player>& player, bool visible) {
    std::lock_guard lock(mutex_);
    // Setting the present value again stops here, so it causes no new list and no pairing pass.
    if (!player->room || player->room->visible == visible) return;
    player->room->visible = visible;
    PartitionOf(player->version).listChanged = true;
    // A hidden room is not offered for matching, so showing it may give a waiting player a
    // partner.
    PartitionOf(player->version).pairingDue = true;
}

void Rooms::SetOpen(const std::shared_ptr<Player>& player, bool open) {
    std::lock_guard lock(mutex_);
    if (!player->room || player->room->open == open) return;
    // Closing turns away new joins but removes nobody, and a dropped player can still return to
    // its seat.
    player->room->open = open;
    PartitionOf(player->version).listChanged = true;
    PartitionOf(player->version).pairingDue = true;
}

void Rooms::SetNickname(const std::shared_ptr<Player>& player, std::string nickname) {
    std::lock_guard lock(mutex_);
    // Stored even outside a room, since later PlayerEntered and RoomJoined frames carry it.
    player->nickname = std::move(nickname);
    if (!player->room) return;
    const Frame changed =
        MakeFrame(ServerMessage::NicknameChanged, {Value::Int32(player->actor), Value::String(player->nickname)});
    for (const auto& other : player->room->players)
        if (other != player) other->Send(changed);
}

void Rooms::Raise(const std::shared_ptr<Player>& player, std::uint8_t code, wire::Receivers receivers,
                  const Value& payload) {
    ReportsAfter after{*this};
    std::lock_guard lock(mutex_);
    if (!player->room) return;  // events stay within a room
    // In a match room only moves and cancels are checked against the board; other codes are
    // relayed as they came, as is everything in rooms without a match.
    if (player->room->matchRoom && (code == static_cast<std::uint8_t>(wire::MatchEvent::BacteriumMove) ||
                                    code == static_cast<std::uint8_t>(wire::MatchEvent::GameCancel))) {
        RaiseInMatchLocked(player, code, receivers, payload);
        return;
    }
    const Frame event = MakeFrame(ServerMessage::Event, {Value::Byte(code), Value::Int32(player->actor), payload});
    for (const auto& other : player->room->players)
        if (receivers == wire::Receivers::All || other != player) other->Send(event);
}

namespace {

std::optional<RoomMatch::Position> CellOf(const Value& value) {
    const auto p = wire::PositionOf(value);
    if (!p) return std::nullopt;
    return RoomMatch::Position(p->x, p->y);
}

std::optional<int> SideOfActor(const Room& room, std::int32_t actor) {
    // LeaveLocked sets the actor to 0 for a player in no room, so 0 must not match a side.
    for (int side = 0; side < 2; ++side)
        if (room.sideActors[static_cast<std::size_t>(side)] == actor && actor != 0) return side;
    return std::nullopt;
}

}  // namespace

// A refusal goes back to the sender alone as EventRefused and the event reaches nobody; only what
// the match accepted is forwarded.
void Rooms::RaiseInMatchLocked(const std::shared_ptr<Player>& player, std::uint8_t code, wire::Receivers receivers,
                               const Value& payload) {
    const std::shared_ptr<Room> room = player->room;
    const auto refuse = [&](const std::string& reason) {
        player->Send(MakeFrame(ServerMessage::EventRefused, {Value::Byte(code), Value::String(reason)}));
    };
    if (!room->map) return refuse("the service does not know this room's map");
    if (!room->match) return refuse("the match has not started");
    if (room->match->Ended()) return refuse("the match is over");
    const std::optional<int> side = SideOfActor(*room, player->actor);
    if (!side) return refuse("you play no side of this match");
    RoomMatch& match = *room->match;
    if (code == static_cast<std::uint8_t>(wire::MatchEvent::BacteriumMove)) {
        // Tag and size are tested before Items is indexed, so a payload of another shape gives no
        // position and is refused.
        const auto from = payload.Is(wire::Tag::Array) && payload.Size() == 2 ? CellOf(payload.Items()[0]) : std::nullopt;
        const auto to = payload.Is(wire::Tag::Array) && payload.Size() == 2 ? CellOf(payload.Items()[1]) : std::nullopt;
        if (!from || !to) return refuse("a move is two positions");
        if (const auto refusal = match.Move(*side, *from, *to, Now(), NowSeconds())) {
            // In that case everyone in the room gets MatchEnded first, and then the sender its
            // refusal.
            FinishIfEndedLocked(room);  // the clock may have run out before it came
            return refuse(*refusal);
        }
    } else {
        // The player who gives up loses: a cancel naming anyone but its opponent would show the
        // other game a result the service never saw.
        const std::int32_t opponent = *side == 0 ? 2 : 1;
        // The winner is named by its value on the grid, 1 for side 0 and 2 for side 1, so side 0
        // giving up has to send 2.
        if (!payload.Is(wire::Tag::Int32) || payload.AsInt32() != opponent)
            return refuse("a player who leaves names the opponent as the winner");
        match.Leave(*side, Now(), NowSeconds());
    }
    // Forwarded before the ending is announced, so the games have the last move on their boards
    // when MatchEnded arrives.
    const Frame event = MakeFrame(ServerMessage::Event, {Value::Byte(code), Value::Int32(player->actor), payload});
    for (const auto& other : room->players)
        if (receivers == wire::Receivers::All || other != player) other->Send(event);
    FinishIfEndedLocked(room);
}

// Call it while the player is still in its room. Somebody in the room who plays no side changes
// nothing, and neither does a match already over.
void Rooms::LeaveMatchLocked(const std::shared_ptr<Player>& player, bool dropped) {
    const std::shared_ptr<Room> room = player->room;
    if (!room || !room->match || room->match->Ended()) return;
    const std::optional<int> side = SideOfActor(*room, player->actor);
    if (!side) return;
    RoomMatch& match = *room->match;
    if (dropped) {
        // Usually the match goes on after this, and FinishIfEndedLocked below then does nothing.
        // It ends only if the turn was in its last moments or the other side had dropped too.
        match.Drop(*side, Now(), NowSeconds());
    } else {
        match.Leave(*side, Now(), NowSeconds());
        // A game that leaves without its cancel (or a client that is not the game) still lost:
        // the other game hears it as the cancel it would have sent, so its screen agrees.
        if (match.EndedBy() == RoomMatch::End::Left) {
            // Sent only for End::Left: after a timeout the other game has ended the turn by its
            // own clock. It carries the leaver's actor number and names the other side as winner,
            // so when side 1 leaves the value is 1.
            const Frame cancel = MakeFrame(
                ServerMessage::Event, {Value::Byte(static_cast<std::uint8_t>(wire::MatchEvent::GameCancel)),
                                       Value::Int32(player->actor), Value::Int32(*side == 0 ? 2 : 1)});
            for (const auto& other : room->players)
                if (other != player) other->Send(cancel);
        }
    }
    FinishIfEndedLocked(room);
}

void Rooms::FinishIfEndedLocked(const std::shared_ptr<Room>& room) {
    // Many paths call this after touching a match. Taking the room out of playing_ makes the
    // announcement and the report happen once, whichever path comes first.
    if (!room->match || !room->match->Ended() || !playing_.count(room)) return;
    playing_.erase(room);
    const RoomMatch& match = *room->match;
    const std::array<int, 2> scores = match.Scores();
    // Clients know players by actor number, so the winning side is translated. For a player who
    // dropped and came back this is the new number set in ResumeSeatLocked.
    const std::int32_t winner = match.Winner() ? room->sideActors[static_cast<std::size_t>(*match.Winner())] : 0;
    const Frame ended = MakeFrame(ServerMessage::MatchEnded,
                                  {Value::String(RoomMatch::EndName(*match.EndedBy())), Value::Int32(winner),
                                   Value::Array({Value::Int32(scores[0]), Value::Int32(scores[1])})});
    for (const auto& p : room->players) p->Send(ended);
    if (settings_.onMatchFinished) {
        // Only queued here, because the callback is outside code and would otherwise run with the
        // rooms locked.
        finished_.push_back(match.Report());
        reportsWaiting_ = true;
    }
}

void Rooms::DeliverReports() {
    // Lets the frequent calls, such as one after each raised event, pass without taking the lock
    // when nothing is queued.
    if (!reportsWaiting_.load()) return;
    std::vector<nlohmann::json> reports;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the queue under the lock, so each report is handed out once even if two
        // threads arrive together; the second finds nothing. The callbacks then run without the
        // lock.
        reports.swap(finished_);
        reportsWaiting_ = false;
    }
    for (nlohmann::json& report : reports) settings_.onMatchFinished(std::move(report));
}

void Rooms::TickMatches() {
    ReportsAfter after{*this};
    std::lock_guard lock(mutex_);
    const auto now = Now();
    const std::int64_t unixNow = NowSeconds();
    // Walks a copy, because FinishIfEndedLocked erases from playing_ and that would break a loop
    // over the set itself.
    for (const auto& room : std::vector<std::shared_ptr<Room>>(playing_.begin(), playing_.end())) {
        room->match->Tick(now, unixNow);
        FinishIfEndedLocked(room);
    }
}

void Rooms::Drop(const std::shared_ptr<Player>& player) {
    ReportsAfter after{*this};
    std::lock_guard lock(mutex_);
    if (player->gone) return;
    // Never reset here, so a second Drop returns at once and late requests to join, create, match
    // or enter the lobby are ignored.
    player->gone = true;
    // As in Leave, the match is told while the player still has its room and actor number. Its
    // seat is kept by user id, so HeldSeat can find it for a new connection.
    LeaveMatchLocked(player, true);
    for (auto [at, end] = signedIn_.equal_range(player->userId); at != end; ++at) {
        // Compares the connection and not only the id, so other connections of the same user stay
        // signed in. The loop stops after the erase because the iterator is no longer valid.
        if (at->second != player) continue;
        signedIn_.erase(at);
        break;
    }
    // The player is sent nothing about leaving the room or lobby, as its connection is gone; the
    // others in the room still get PlayerLeft.
    LeaveLocked(player, false, false);
    LeaveLobbyLocked(player, false);
    Prune(player->version);
}

int Rooms::RoomsInUse(const std::string& version) {
    std::lock_guard lock(mutex_);
    return CountLocked(version);
}

std::size_t Rooms::TotalRooms() {
    std::lock_guard lock(mutex_);
    std::size_t total = 0;
    for (auto& [version, partition] : partitions_) total += partition.rooms.size();
    return total;
}

std::vector<std::string> Rooms::SignedInPlayers() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    // upper_bound jumps past all connections of one id, so a user signed in twice is listed once:
    // entries a, a, b give a, b.
    for (auto at = signedIn_.begin(); at != signedIn_.end(); at = signedIn_.upper_bound(at->first))
        ids.push_back(at->first);
    return ids;
}

// Gives every connection of each id, and ids that are not signed in add nothing. The lock is
// released on return, so a player in the result may be dropped before the caller uses it.
std::vector<std::shared_ptr<Player>> Rooms::ConnectionsOf(const std::vector<std::string>& playerIds) {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Player>> found;
    for (const std::string& id : playerIds)
        for (auto [at, end] = signedIn_.equal_range(id); at != end; ++at) found.push_back(at->second);
    return found;
}

// Sends no frames and reports no unfinished match; it only lets go of the state.
void Rooms::Clear() {
    std::lock_guard lock(mutex_);
    signedIn_.clear();
    playing_.clear();
    for (auto& [version, partition] : partitions_) {
        for (auto& [name, room] : partition.rooms) {
            // Player and room hold shared pointers to each other, so without breaking this ring
            // neither would ever be freed.
            for (auto& player : room->players) player->room.reset();
            room->players.clear();
        }
        for (auto& player : partition.lobby) player->inLobby = false;
    }
    partitions_.clear();
}

// The count sent covers all rooms of the partition, including hidden ones and those the bounds cut
// off, so it may be larger than the number of entries.
Frame Rooms::ListFrame(const Partition& partition) const {
    std::vector<const Room*> listed;
    for (const auto& [name, room] : partition.rooms)
        if (room->visible) listed.push_back(room.get());
    // Rooms a player could join come first, so the bounds never hide them behind full ones.
    const auto joinable = [](const Room* r) { return r->open && static_cast<int>(r->players.size()) < r->maxPlayers; };
    // Stable, so within each of the two groups the rooms keep the order they have in the
    // partition.
    std::stable_partition(listed.begin(), listed.end(), joinable);
    // Within the client's bounds too: the items of one array and, below, the frame's bytes.
    const std::size_t most = std::min<std::size_t>(settings_.maxListedRooms, settings_.limits.maxItems);
    if (listed.size() > most) listed.resize(most);
    // The list stops at the frame bound, however many rooms would follow: a client drops a frame
    // past it. The type, the count and the array's header come first.
    std::size_t frameBytes = 1 + 5 + 5;
    std::vector<std::uint8_t> scratch;
    Value rooms = Value::Array();
    for (const Room* room : listed) {
        Value entry = Value::Array({Value::String(room->name), Value::Bool(room->open), Value::Bool(room->visible),
                                    Value::Byte(static_cast<std::uint8_t>(room->players.size())),
                                    Value::Byte(static_cast<std::uint8_t>(room->maxPlayers)), room->lobbyProperties});
        scratch.clear();
        wire::EncodeValue(entry, scratch);
        // The first entry that does not fit ends the list, even if a later one were smaller.
        // Starting from 11 bytes with entries of 40 and a bound of 100, two fit (91) and the third
        // would make 131.
        if (frameBytes + scratch.size() > settings_.limits.maxFrameBytes) break;
        frameBytes += scratch.size();
        rooms.Add(std::move(entry));
    }
    return MakeFrame(ServerMessage::RoomList,
                     {Value::Int32(static_cast<std::int32_t>(partition.rooms.size())), std::move(rooms)});
}

void Rooms::SendListUpdates() {
    std::lock_guard lock(mutex_);
    for (auto& [version, partition] : partitions_) {
        if (!partition.listChanged) continue;
        // Cleared even when the lobby is empty, since whoever enters later gets a fresh list from
        // JoinLobby. However many changes came before, they go out as one list.
        partition.listChanged = false;
        if (partition.lobby.empty()) continue;
        const Frame list = ListFrame(partition);
        for (const auto& player : partition.lobby) player->Send(list);
    }
}

}  // namespace services::relay
