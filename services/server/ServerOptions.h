#pragma once
// The server's command line: which services to run, where, on which storage,
// and with which TLS identity.
//
// Every service has its own port flag (the back-end's is --port); a service
// added later brings one row to the table of known services, with its flag
// and default port, and its start-up in main.
#include <optional>
#include <string>
#include <vector>

#include "services/common/HttpServer.h"

namespace services::server {

inline constexpr int kDefaultMetricsPort = 8790;

struct KnownService {
    std::string name;
    std::string portFlag;
    int defaultPort;
};

// The services this server can run, in the order they start.
const std::vector<KnownService>& KnownServices();

struct ServerOptions {
    std::string dataDir, dbUrl, listen = "127.0.0.1";
    // The services to start, in the order of KnownServices.
    std::vector<std::string> services;
    // The port of each known service, by its name (0: a free one).
    std::vector<std::pair<std::string, int>> ports;
    TlsFiles tls;
    // The operator's web console: on loopback unless --console-listen names another address, and
    // then only over TLS with its own certificate.
    std::string consoleHost = "127.0.0.1";
    TlsFiles consoleTls;
    // The social network of a back-end that does not run it itself.
    std::string socialUrl;
    // The operator's port with /metrics: loopback unless the operator names another address, a
    // free port with --port 0.
    std::string metricsHost = "127.0.0.1";
    int metricsPort = kDefaultMetricsPort;
    // Database sessions of the pool (--db-sessions); 0 lets the storage pick (see OpenStorage).
    std::size_t dbSessions = 0;
    // A folder of map files the room service knows besides the game's own (NAME.txt), as a game
    // started with --assets has them; empty: the game's maps only.
    std::string mapsDir;
    // The Redis server the chat nodes of one game share (empty: this chat is the whole chat).
    std::string redisUrl;
    // Services that run elsewhere, each at a port of the host by which clients reach this
    // back-end (a load balancer's), announced to them as if they ran here: --announce chat=8081.
    std::vector<std::pair<std::string, int>> announced;
    // Load balancers in front of the chat, whose connections are not capped per address.
    std::vector<std::string> chatTrustedProxies;
    // The back-end a relay that runs without it reports finished matches to.
    std::string backendUrl;
    // --help or -h: print the usage and start nothing.
    bool help = false;

    bool Runs(const std::string& service) const;
    int PortOf(const std::string& service) const;
};

// The options, or nullopt with a one-line reason in problem (the caller prints it and the usage).
// --port 0 (free ports) gives every service whose own port flag is absent a free port as well.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& problem);

// The usage text, with every known service and its port flag.
std::string ServerUsage();

}  // namespace services::server
