#include "services/server/ServerOptions.h"

#include <algorithm>
#include <sstream>

namespace services::server {

namespace {

std::optional<int> ParsePort(const std::string& text) {
    try {
        std::size_t used = 0;
        const int port = std::stoi(text, &used);
        if (used != text.size() || port < 0 || port > 65535) return std::nullopt;
        return port;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Whether host is this machine only.
bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

// "ADDR:PORT" or "[V6]:PORT" into the console's host and port; false with a reason.
bool ParseConsoleListen(const std::string& value, ServerOptions& options, std::string& problem) {
    const std::size_t colon = value.rfind(':');
    const auto port = colon == std::string::npos ? std::nullopt : ParsePort(value.substr(colon + 1));
    std::string host = colon == std::string::npos ? "" : value.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (!port || host.empty()) {
        problem = "--console-listen: give ADDR:PORT, e.g. 10.0.0.5:8784";
        return false;
    }
    options.consoleHost = host;
    for (auto& [name, p] : options.ports)
        if (name == "console") p = *port;
    return true;
}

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
    services.clear();
    for (const KnownService& known : KnownServices())
        if (std::find(named.begin(), named.end(), known.name) != named.end()) services.push_back(known.name);
    return true;
}

}  // namespace

const std::vector<KnownService>& KnownServices() {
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
    return -1;
}

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& problem) {
    ServerOptions options;
    std::vector<std::string> portGiven;
    for (const KnownService& known : KnownServices()) {
        options.services.push_back(known.name);
        options.ports.emplace_back(known.name, known.defaultPort);
    }
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& flag = args[i];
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
        else if (flag == "--listen") options.listen = value;
        else if (flag == "--tls-cert") options.tls.certificate = value;
        else if (flag == "--tls-key") options.tls.privateKey = value;
        else if (flag == "--social-url") options.socialUrl = value;
        else if (flag == "--console-cert") options.consoleTls.certificate = value;
        else if (flag == "--console-key") options.consoleTls.privateKey = value;
        else if (flag == "--console-listen") {
            if (!ParseConsoleListen(value, options, problem)) return std::nullopt;
            portGiven.push_back("console");
        }
        else if (flag == "--services") {
            if (!ParseServiceList(value, options.services, problem)) return std::nullopt;
        } else {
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
        ports += "  " + known.portFlag + " P" + std::string(known.portFlag.size() < 16 ? 16 - known.portFlag.size() : 1, ' ') +
                 "port of the " + known.name + "; 0 picks a free one; default " + std::to_string(known.defaultPort) +
                 (known.portFlag == "--port" ? "" : ", or a free one with --port 0") + "\n";
    }
    return "usage: bacteria-server [--services LIST] [--data-dir DIR] [--db URL] [--listen HOST] [--port P]\n"
           "                       [--tls-cert FILE --tls-key FILE]\n"
           "                       [--console-listen ADDR:PORT --console-cert FILE --console-key FILE]\n"
           "       bacteria-server admin [--data-dir DIR | --db URL] COMMAND   (admin --help for the commands)\n"
           "       bacteria-server --help | -h\n"
           "  --services LIST   the services to run, comma-separated: " + names + " (default all)\n"
           "  --data-dir DIR    the server's data (database, token key); default $XDG_DATA_HOME/bacteria-server\n"
           "  --db URL          sqlite:PATH or postgresql://...; default sqlite in the data folder\n"
           "  --listen HOST     address to listen on; default 127.0.0.1\n" +
           ports +
           "  --tls-cert FILE   serve the back-end over HTTPS with this PEM certificate (chain)\n"
           "  --tls-key FILE    and this PEM private key\n"
           "  --console-listen ADDR:PORT  serve the operator's web console there instead of on 127.0.0.1\n"
           "                    (--console-port); an address other than loopback needs TLS:\n"
           "  --console-cert FILE  the console's PEM certificate (chain)\n"
           "  --console-key FILE   and its PEM private key\n"
           "  --social-url URL  the social network the back-end asks (http://HOST:PORT) when this server\n"
           "                    does not run it; default the social service of this server\n";
}

}  // namespace services::server
