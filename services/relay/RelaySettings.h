#pragma once
// What the room service is told at start: the token key, its bounds, the maps
// its matches are played on and who hears of a finished match.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/Maps/Map.h"
#include "services/relay/wire/Protocol.h"

namespace services::relay {

struct RelaySettings {
    // The back-end's signing key: only tokens it signed for the audience "relay" are admitted.
    std::string tokenKey;
    // Threads running the connections; 0: one per CPU this process may run on.
    int threads = 0;
    // What a client may send in one frame (and the shape of its values).
    wire::Limits limits;
    // A connection that sends nothing (clients ping every couple of seconds) for this long is dropped.
    std::chrono::milliseconds idleTimeout{10000};
    // A connection must authenticate this soon after it opens.
    std::chrono::milliseconds authTimeout{5000};
    // Bytes waiting to be sent to one connection; past it the reader is too slow and is dropped,
    // so no client can make the service's memory grow.
    std::size_t maxSendQueueBytes = 1u << 20;
    // Connections held at once from one address.
    int maxConnectionsPerAddress = 64;
    // Rooms at once in one version's partition.
    std::size_t maxRoomsPerPartition = 100000;
    // Rooms in one lobby list (open rooms with space first); the count of rooms covers them all.
    std::size_t maxListedRooms = 200;
    // Lobby lists are sent at most this often, with every change since the last one; the matches'
    // turn clocks are looked at as often.
    std::chrono::milliseconds listInterval{200};
    // A room's properties, encoded, and the part of them its lobby entry shows: bounded, so a
    // room's RoomJoined and a lobby's RoomList stay within the frame bound every client holds to.
    std::size_t maxRoomPropertiesBytes = 4096;
    std::size_t maxLobbyPropertiesBytes = 256;

    // Which of these players are banned now (the back-end's storage answers). Asked at every
    // sign-in and, for everyone connected, every banPoll; empty: nobody is checked (a relay
    // without the back-end's storage). Runs on a thread of its own; may throw when the storage
    // cannot answer, and then the players are let be until the next poll.
    std::function<std::vector<std::string>(const std::vector<std::string>& playerIds)> bannedAmong;
    std::chrono::milliseconds banPoll{1000};

    // The maps a match is played on, by name: a room whose property "m" names one keeps its
    // match's board once two players are in it, and forwards only legal moves. With no maps
    // the service keeps no match and moves pass like any event; with maps, a room that names
    // one it does not know refuses every move.
    std::vector<Tessil::Maps::Map> maps;
    // Seconds each side has for a move (the title data's "online_move_time": the service is told,
    // since a room's properties are what a client wrote), and the time past it before the
    // service calls the time out, for the games that start their clocks a moment later.
    std::chrono::milliseconds moveTime{30000};
    std::chrono::milliseconds moveGrace{3000};
    // The turn clocks' time; empty: the steady clock. Tests hand in one they advance.
    std::function<std::chrono::steady_clock::time_point()> clock;
    // A finished match's report (players, map, moves, winner, scores, how it ended); empty:
    // nobody listens. Called from the service's threads, never under its locks; it must not block.
    std::function<void(nlohmann::json)> onMatchFinished;
};

}  // namespace services::relay
