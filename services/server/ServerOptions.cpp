/*
 * Turns the command line into a ServerOptions, or into one line of reason when it cannot be used.
 * The table in KnownServices drives the work: it seeds the default services and ports, matches
 * each port flag to its service, fixes the start order and fills the usage text.
 * ParseServerOptions first reads flag and value pairs, handing addresses, ports and lists to the
 * small parsers above it. It then applies the rules that span several options, so the order in
 * which the flags were typed does not matter to those rules.
 */
#include "services/server/ServerOptions.h"

#include <algorithm>
#include <sstream>

#include "services/chat/RedisAddress.h"

namespace services::server {

namespace {

// Reads the whole text as a number from 0 to 65535, or gives nullopt. An empty text, one without
// digits or one too large for an int makes std::stoi throw, which the catch turns into the same
// nullopt.
std::optional<int> ParsePort(const std::string& text) {
    try {
        std::size_t used = 0;
        const int port = std::stoi(text, &used);
        // std::stoi stops at the first character it cannot use, so "80x" yields 80 with used at 2;
        // comparing used with the size of 3 refuses it.
        if (used != text.size() || port < 0 || port > 65535) return std::nullopt;
        return port;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "HOST:PORT" or "[V6]:PORT"; false when it is neither.
bool ParseListenAddress(const std::string& text, std::string& host, int& port) {
    // The last colon is the one before the port, because a V6 address has colons of its own:
    // "[::1]:8784" splits into "[::1]" and "8784". A colon at position 0 means the host is empty,
    // which is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string name = text.substr(0, colon);
    if (name.front() == '[') {
        // Fewer than three characters leaves nothing between the brackets, as in "[]". The
        // brackets are then dropped, so the host kept is "::1".
        if (name.size() < 3 || name.back() != ']') return false;
        name = name.substr(1, name.size() - 2);
    }
    const auto number = ParsePort(text.substr(colon + 1));
    if (!number) return false;
    // The outputs are written only once both halves have parsed, so a refused address leaves the
    // caller's host and port as they were.
    host = name;
    port = *number;
    return true;
}

// Whether host is this machine only.
bool IsLoopback(const std::string& host) {
    // This compares text and resolves no names: any host starting with "127." counts, while
    // another name that happens to lead to this machine does not and so needs the console's TLS
    // files.
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

// "ADDR:PORT" or "[V6]:PORT" into the console's host and port; false with a reason.
bool ParseConsoleListen(const std::string& value, ServerOptions& options, std::string& problem) {
    std::string host;
    int port = 0;
    if (!ParseListenAddress(value, host, port)) {
        problem = "--console-listen: give ADDR:PORT, e.g. 10.0.0.5:8784";
        return false;
    }
    options.consoleHost = host;
    // The port goes into the console's row of ports, the same row --console-port writes, so
    // whichever of the two flags comes later decides the port.
    for (auto& [name, p] : options.ports)
        if (name == "console") p = port;
    return true;
}

// The pointer leads into the static table, so it stays valid; nullptr means that no service has
// this name.
const KnownService* FindService(const std::string& name) {
    const auto& known = KnownServices();
    const auto found = std::find_if(known.begin(), known.end(), [&](const KnownService& s) { return s.name == name; });
    return found == known.end() ? nullptr : &*found;
}

// "backend,relay" -> the services in the order they start; false with a reason on an unknown,
// empty or repeated name.
bool ParseServiceList(const std::string& list, std::vector<std::string>& services, std::string& problem) {
    std::vector<std::string> named;
    std::stringstream words(list);
    std::string name;
    while (std::getline(words, name, ',')) named.push_back(name);
    // std::getline reports no empty field after a final comma and none at all for an empty list.
    // Adding the empty name here makes "backend," and "" fail in the loop below, as
    // "backend,,relay" does by itself.
    if (list.empty() || list.back() == ',') named.push_back("");
    for (const std::string& each : named) {
        if (!FindService(each)) {
            problem = each.empty() ? "--services: an empty service name" : "--services: no service is named \"" + each + "\"";
            return false;
        }
        if (std::count(named.begin(), named.end(), each) > 1) {
            problem = "--services: \"" + each + "\" is named twice";
            return false;
        }
    }
    // The list still holds the earlier choice, at first every service, so it is emptied only after
    // all names have passed. Refilling it from the table puts "relay,backend" into the order
    // backend, relay.
    services.clear();
    for (const KnownService& known : KnownServices())
        if (std::find(named.begin(), named.end(), known.name) != named.end()) services.push_back(known.name);
    return true;
}

}  // namespace

const std::vector<KnownService>& KnownServices() {
    // Built on the first call and kept until the process ends, which lets callers hold references
    // and pointers into it. The order of the rows is the start order that ParseServiceList
    // restores.
    static const std::vector<KnownService> services = {
        {"backend", "--port", 8780},
        {"relay", "--relay-port", 8782},
        {"chat", "--chat-port", 8781},
        {"social", "--social-port", 8783},
        {"console", "--console-port", 8784},
    };
    return services;
}

bool ServerOptions::Runs(const std::string& service) const {
    return std::find(services.begin(), services.end(), service) != services.end();
}

int ServerOptions::PortOf(const std::string& service) const {
    for (const auto& [name, port] : ports)
        if (name == service) return port;
    // An unknown name gives -1, since 0 already means a free port.
    return -1;
}

// A flag given twice keeps its later value, except --announce and --chat-trusted-proxy, whose
// entries add up.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& problem) {
    ServerOptions options;
    // The services whose port was set explicitly, which --port 0 must leave alone. With "--port 0
    // --chat-port 9000" the chat keeps 9000, while relay, social and console drop from their
    // defaults to 0.
    std::vector<std::string> portGiven;
    bool metricsGiven = false;
    // The defaults are every known service on its default port. Each service gets a row in ports
    // even if --services later leaves it out, so the loops that set a port by name find one.
    for (const KnownService& known : KnownServices()) {
        options.services.push_back(known.name);
        options.ports.emplace_back(known.name, known.defaultPort);
    }
    // Each flag takes exactly one value, hence the step of two. The next argument is the value
    // whatever it looks like: in "--db --listen" the text "--listen" becomes the database address.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& flag = args[i];
        // Help takes no value, so it is tested before the check for one. It returns at once and
        // skips the checks after the loop, but a bad option in front of it has already failed.
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            return options;
        }
        if (i + 1 >= args.size()) {
            problem = flag + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[i + 1];
        if (flag == "--data-dir") options.dataDir = value;
        else if (flag == "--db") options.dbUrl = value;
        else if (flag == "--db-sessions") {
            const auto count = ParsePort(value);
            // ParsePort serves here as a plain number reader, and the range is narrowed
            // afterwards. 0 is refused because in dbSessions it means that no number was given.
            if (!count || *count < 1 || *count > 1000) {
                problem = "--db-sessions: a number from 1 to 1000";
                return std::nullopt;
            }
            options.dbSessions = static_cast<std::size_t>(*count);
        } else if (flag == "--listen") options.listen = value;
        else if (flag == "--tls-cert") options.tls.certificate = value;
        else if (flag == "--tls-key") options.tls.privateKey = value;
        else if (flag == "--social-url") options.socialUrl = value;
        else if (flag == "--metrics-listen") {
            if (!ParseListenAddress(value, options.metricsHost, options.metricsPort)) {
                problem = "--metrics-listen: an address is HOST:PORT (PORT 0 picks a free one)";
                return std::nullopt;
            }
            // Remembered so that a metrics port named here survives --port 0.
            metricsGiven = true;
        }
        else if (flag == "--maps") options.mapsDir = value;
        else if (flag == "--redis") {
            std::string why;
            // Parsed only to refuse a bad address at start-up; the options keep the text as given.
            if (!chat::ParseRedisAddress(value, why)) {
                problem = "--redis: " + why;
                return std::nullopt;
            }
            options.redisUrl = value;
        }
        else if (flag == "--announce") {
            // std::getline would silently drop an empty entry at the end, so it is caught here.
            // One in the middle gives an empty service name, which the check of names below
            // refuses.
            if (value.empty() || value.back() == ',') {
                problem = "--announce: an empty entry";
                return std::nullopt;
            }
            std::stringstream entries(value);
            std::string entry;
            while (std::getline(entries, entry, ',')) {
                const auto equals = entry.find('=');
                // Without an equals sign the position is npos and substr returns the whole entry.
                // A bare "chat" therefore passes the name check and is then refused for its
                // missing port.
                const std::string service = entry.substr(0, equals);
                const auto port = equals == std::string::npos ? std::nullopt : ParsePort(entry.substr(equals + 1));
                if (service != "relay" && service != "chat" && service != "social") {
                    problem = "--announce: SERVICE=PORT, where SERVICE is relay, chat or social";
                    return std::nullopt;
                }
                // 0 cannot mean a free port here, as clients are told this number and must be able
                // to connect to it.
                if (!port || *port == 0) {
                    problem = "--announce: " + service + " needs a port from 1 to 65535";
                    return std::nullopt;
                }
                options.announced.emplace_back(service, *port);
            }
        } else if (flag == "--chat-trusted-proxy") {
            std::stringstream addresses(value);
            std::string address;
            while (std::getline(addresses, address, ','))
                if (!address.empty()) options.chatTrustedProxies.push_back(address);
        }
        else if (flag == "--backend-url") options.backendUrl = value;
        else if (flag == "--console-cert") options.consoleTls.certificate = value;
        else if (flag == "--console-key") options.consoleTls.privateKey = value;
        else if (flag == "--console-listen") {
            if (!ParseConsoleListen(value, options, problem)) return std::nullopt;
            // The address carries a port too, so it counts as the console's own port under --port
            // 0.
            portGiven.push_back("console");
        }
        else if (flag == "--services") {
            if (!ParseServiceList(value, options.services, problem)) return std::nullopt;
        } else {
            // Whatever is left must be the port flag of a known service, so a new row in the table
            // makes its flag work without a branch here.
            const auto& known = KnownServices();
            const auto service =
                std::find_if(known.begin(), known.end(), [&](const KnownService& s) { return s.portFlag == flag; });
            if (service == known.end()) {
                problem = "unknown option " + flag;
                return std::nullopt;
            }
            const auto port = ParsePort(value);
            if (!port) {
                problem = flag + ": a port is a number from 0 to 65535";
                return std::nullopt;
            }
            for (auto& [name, p] : options.ports)
                if (name == service->name) p = *port;
            portGiven.push_back(service->name);
        }
    }
    // "--port 0" asks for free ports: the other services follow it unless given a port of their
    // own, so two servers started that way never meet on a fixed port.
    if (options.PortOf("backend") == 0)
        for (auto& [name, p] : options.ports)
            if (std::find(portGiven.begin(), portGiven.end(), name) == portGiven.end()) p = 0;
    // The metrics port is not a service's and has no row in ports, so it follows --port 0
    // separately.
    if (options.PortOf("backend") == 0 && !metricsGiven) options.metricsPort = 0;
    const auto startsWith = [&](const char* scheme) { return options.backendUrl.rfind(scheme, 0) == 0; };
    if (!options.backendUrl.empty() && !startsWith("http://") && !startsWith("https://")) {
        problem = "--backend-url: an address is http://HOST:PORT or https://HOST:PORT";
        return std::nullopt;
    }
    // Unequal means that exactly one of the two is empty; both given or both absent pass.
    if (options.tls.certificate.empty() != options.tls.privateKey.empty()) {
        problem = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    if (options.consoleTls.certificate.empty() != options.consoleTls.privateKey.empty()) {
        problem = "--console-cert and --console-key go together";
        return std::nullopt;
    }
    // The console changes coins and bans: off this machine, its passwords and cookies travel
    // only encrypted.
    if (!IsLoopback(options.consoleHost) && !options.consoleTls.enabled()) {
        problem = "--console-listen " + options.consoleHost + " is not loopback: give --console-cert and --console-key";
        return std::nullopt;
    }
    return options;
}

std::string ServerUsage() {
    std::string names, ports;
    for (const KnownService& known : KnownServices()) {
        names += (names.empty() ? "" : ",") + known.name;
        // Pads each flag to 16 columns so that the descriptions line up: "--port" gets 10 spaces
        // and "--console-port" 2. A flag of 16 characters or more gets one space, as the unsigned
        // subtraction would otherwise give 0 or wrap to a huge count.
        ports += "  " + known.portFlag + " P" + std::string(known.portFlag.size() < 16 ? 16 - known.portFlag.size() : 1, ' ') +
                 "port of the " + known.name + "; 0 picks a free one; default " + std::to_string(known.defaultPort) +
                 (known.portFlag == "--port" ? "" : ", or a free one with --port 0") + "\n";
    }
    return "usage: bacteria-server [--services LIST] [--data-dir DIR] [--db URL] [--db-sessions N] [--listen HOST]\n"
           "                       [--port P] [--tls-cert FILE --tls-key FILE] [--metrics-listen ADDR:PORT]\n"
           "                       [--maps DIR] [--redis URL] [--chat-trusted-proxy ADDRS] [--announce SERVICE=PORT,...]\n"
           "                       [--backend-url URL] [--console-listen ADDR:PORT --console-cert FILE --console-key FILE]\n"
           "       bacteria-server admin [--data-dir DIR | --db URL] COMMAND   (admin --help for the commands)\n"
           "       bacteria-server --help | -h\n"
           "  --services LIST   the services to run, comma-separated: " + names + " (default all)\n"
           "  --data-dir DIR    the server's data (database, token key); default $XDG_DATA_HOME/bacteria-server\n"
           "  --db URL          sqlite:PATH or postgresql://...; default sqlite in the data folder\n"
           "  --db-sessions N   database sessions the requests share; default 24 on PostgreSQL, 4 on SQLite\n"
           "                    (where they only read: its writes share one session)\n"
           "  --listen HOST     address to listen on; default 127.0.0.1\n" +
           ports +
           "  --tls-cert FILE   serve the back-end over HTTPS with this PEM certificate (chain)\n"
           "  --tls-key FILE    and this PEM private key\n"
           "  --console-listen ADDR:PORT  serve the operator's web console there instead of on 127.0.0.1\n"
           "                    (--console-port); an address other than loopback needs TLS:\n"
           "  --console-cert FILE  the console's PEM certificate (chain)\n"
           "  --console-key FILE   and its PEM private key\n"
           "  --social-url URL  the social network the back-end asks (http://HOST:PORT) when this server\n"
           "                    does not run it; default the social service of this server\n"
           "  --metrics-listen ADDR:PORT  the operator's port with /metrics; default 127.0.0.1:" +
           std::to_string(kDefaultMetricsPort) + ",\n"
           "                    or a free one with --port 0\n"
           "  --maps DIR        map files (NAME.txt) the room service's matches may be played on besides\n"
           "                    the game's own; one of the same name here wins\n"
           "  --redis URL       redis://HOST:PORT or unix:///PATH: the Redis server through which the chat\n"
           "                    nodes of one game share their lines and online count; default none\n"
           "  --chat-trusted-proxy ADDRS  comma-separated addresses of load balancers in front of the chat:\n"
           "                    their connections are not capped per address (the balancer caps each client)\n"
           "  --announce LIST   services run elsewhere that the back-end announces to its clients, each at\n"
           "                    a port of the host the client reached: chat=8081,relay=8082 (a load balancer's)\n"
           "  --backend-url URL the back-end (http://HOST:PORT or https://...) a relay reports finished matches\n"
           "                    to when this server does not run it; default the back-end of this server\n";
}

}  // namespace services::server
