#pragma once
// The load run of relay-load (see main.cpp for what it measures).
#include <string>

namespace relayload {

struct RunOptions {
    std::string relayHost = "127.0.0.1";
    int relayPort = 0;
    std::string echoHost = "127.0.0.1";
    int echoPort = 0;
    std::string key;  // the relay's token key, to sign the bots' tokens
    int relayPid = 0; // for its memory; 0: not measured
    int idle = 10000;
    int rooms = 1000;
    double rate = 5;  // events per second each room's first player starts
    double seconds = 10;
    int seekers = 200;      // players in the lobby while its rooms grow
    int lobbyRooms = 3200;  // rooms at most in that phase; 0: no lobby phase
};

// Prints the figures; 0 when every phase ran, 1 otherwise.
int Run(const RunOptions& options);

struct MeetOptions {
    std::string relayHost = "127.0.0.1";
    int relayPort = 0;
    std::string key;
    int players = 1000;    // even: each is to end in a room of two
    double spread = 1.0;   // seconds over which they all ask to be matched
};

// Every player asks the relay to match it (as the game's online button does), spread over the
// spread; prints the time from each one's ask until it has an opponent, p50 and p99. 0 when every
// player was paired.
int Meet(const MeetOptions& options);

}  // namespace relayload
