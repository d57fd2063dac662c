/*
 * Keeps a locked table of service ports and turns it into the addresses a client is told, joining
 * each stored port to the host cut out of that client's own origin.
 */
#include "services/backend/ServicePorts.h"

namespace services::backend {

void ServicePorts::Set(std::string_view service, int port) {
    std::lock_guard lock(mutex_);
    if (port <= 0)
        ports_.erase(std::string(service));
    else
        ports_[std::string(service)] = port;
}

std::map<std::string, std::string> ServicePorts::Announced(std::string_view origin) const {
    const std::string host = HostOfOrigin(origin);
    std::map<std::string, std::string> values;
    std::lock_guard lock(mutex_);
    for (const auto& [service, port] : ports_) {
        const std::string address = host + ":" + std::to_string(port);
        values[service] = service == "social" ? "http://" + address : address;
    }
    return values;
}

std::string HostOfOrigin(std::string_view origin) {
    if (const auto scheme = origin.find("://"); scheme != std::string_view::npos) origin.remove_prefix(scheme + 3);
    if (!origin.empty() && origin.front() == '[') {
        // The colons inside an IPv6 literal do not start a port, so the cut goes by the bracket,
        // which stays in the result; without a closing one the whole rest is returned.
        const auto close = origin.find(']');
        return std::string(origin.substr(0, close == std::string_view::npos ? origin.size() : close + 1));
    }
    return std::string(origin.substr(0, origin.find(':')));
}

}  // namespace services::backend
