#pragma once
// The room service: players admitted with the back-end's room token meet in
// the lobby of their application version, create and join rooms and send each
// other events, over the framed protocol of docs/relay-protocol.md on TCP.
//
// Its connections run on a few threads (RelaySettings::threads). Every bound
// of the settings holds per connection: a client that breaks one is closed
// with a cause and a log line, and nobody else notices.
//
// Narrow on purpose: the networking library stays in the .cpp files.
#include <cstddef>
#include <memory>
#include <string>

#include "services/relay/RelaySettings.h"

namespace services::relay {

class RelayServer {
public:
    explicit RelayServer(RelaySettings settings);
    ~RelayServer();  // stops
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Listens on host:port (0: a free port) and returns the port. Throws std::runtime_error when
    // it cannot listen there.
    int Start(const std::string& host, int port);
    // Tells every connection the server is going and closes it; idempotent.
    void Stop();

    // What the service holds now (tests and load runs read these).
    std::size_t ConnectionCount() const;
    std::size_t RoomCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services::relay
