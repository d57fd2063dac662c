#pragma once
// The ports of the other services that run in this process beside the back-end
// (the room service, the chat, the social network). Each is known only once its
// service has bound it, after the back-end has started; title data then
// announces each at the host by which a client reached the back-end, so a
// client that found the back-end finds the rest without settings of its own.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace services::backend {

class ServicePorts {
public:
    // service: "relay", "chat" or "social"; a port of 0 forgets the service.
    void Set(std::string_view service, int port);
    // The title-data value announcing each running service to a client that reached the
    // back-end at origin ("http://HOST:PORT" or "https://..."): "relay" and "chat" as
    // "HOST:PORT", "social" as "http://HOST:PORT".
    std::map<std::string, std::string> Announced(std::string_view origin) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, int, std::less<>> ports_;
};

// "http://[::1]:8780" -> "[::1]"; "https://example.org" -> "example.org".
std::string HostOfOrigin(std::string_view origin);

}  // namespace services::backend
