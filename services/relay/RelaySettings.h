#pragma once
// What the room service is told at start: the token key and its bounds.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    // Lobby lists are sent at most this often, with every change since the last one.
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

    // Told each finished online match (players, map, moves, winner, scores, how it ended; see
    // MatchReporter.h for where it goes). Must not block the room; empty: nobody listens.
    std::function<void(nlohmann::json)> onMatchFinished;
};

}  // namespace services::relay
