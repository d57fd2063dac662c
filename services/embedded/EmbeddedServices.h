#pragma once
// The one entry point through which the game hosts its own online services:
// the back-end on fixed loopback ports, its data (database, token key) in a
// folder of the game's, for a player who has no server to point at.
//
// A second game on the same machine finds the first one's services on those
// ports and uses them, so two windows can later meet online. Whatever else
// holds a port is no reason to fail the game: Start says why and the game
// plays offline.
//
// Deliberately narrow: no headers of the HTTP library or the database here,
// so the game's shell includes this file and nothing else of services/.
#include <memory>
#include <string>

namespace services::embedded {

// A backend port of 0 picks free ports for every service.
struct Ports {
    int backend = 8780;
    int chat = 8781;
    int relay = 8782;
    int social = 8783;
};

class RunningServices {
public:
    virtual ~RunningServices() = default;  // stops the services this process started
    // The back-end's port on 127.0.0.1.
    virtual int BackendPort() const = 0;
    // True when another process's services answer there and this one started none.
    virtual bool UsesAnotherProcess() const = 0;
};

// Starts the services on 127.0.0.1 with their data in dataDir (made, mode 0700), or finds those
// of another game already running there. Null, with the reason in error, when neither works.
// extraMaps: a folder of map files the room service knows besides the game's shipped ones (the
// game's own assets folder, when it was given one).
std::unique_ptr<RunningServices> Start(const std::string& dataDir, Ports ports, std::string* error,
                                       const std::string& extraMaps = {});

// Whether a bacteria back-end answers on 127.0.0.1:port (any operation's JSON error shape),
// within a time limit of a couple of seconds.
bool BackendAnswersAt(int port);

}  // namespace services::embedded
