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

}  // namespace relayload
