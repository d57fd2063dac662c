/*
 * Parses a Redis URL by cutting pieces off it in a fixed order: scheme, anything after a slash,
 * credentials, host, port. Each step works on what the previous one left in rest, so the steps
 * cannot be swapped freely. The first piece that does not fit ends the parse with nullopt and a
 * sentence in problem, which is left untouched on success. Describe goes the other way and builds
 * a printable address.
 */
#include "services/chat/RedisAddress.h"

#include <algorithm>
#include <cctype>

namespace services::chat {

namespace {

constexpr const char* kTcpScheme = "redis://";
constexpr const char* kUnixScheme = "unix://";

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string RedisAddress::Describe() const {
    if (!socketPath.empty()) return std::string(kUnixScheme) + socketPath;
    // A colon in the host means IPv6, whose brackets were removed in parsing; without them "::1"
    // and port 6379 would run together as "::1:6379".
    return std::string(kTcpScheme) + (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}

std::optional<RedisAddress> ParseRedisAddress(const std::string& url, std::string& problem) {
    RedisAddress address;
    if (StartsWith(url, kUnixScheme)) {
        address.socketPath = url.substr(std::string(kUnixScheme).size());
        if (address.socketPath.empty() || address.socketPath.front() != '/') {
            problem = "a unix socket is named by its absolute path: unix:///PATH";
            return std::nullopt;
        }
        return address;
    }
    if (!StartsWith(url, kTcpScheme)) {
        problem = "a Redis address starts with redis:// or unix://";
        return std::nullopt;
    }
    std::string rest = url.substr(std::string(kTcpScheme).size());
    // A database number after the address is not used: the chat's keys carry their own prefix.
    if (const auto slash = rest.find('/'); slash != std::string::npos) rest.resize(slash);
    // The last '@' ends the credentials, so a password may contain one: ":a@b@cache" gives the
    // password "a@b" and the host "cache".
    if (const auto at = rest.rfind('@'); at != std::string::npos) {
        const std::string user = rest.substr(0, at);
        const auto colon = user.find(':');
        // A user name before the colon is dropped, and credentials without a colon are taken whole
        // as the password.
        address.password = colon == std::string::npos ? user : user.substr(colon + 1);
        rest = rest.substr(at + 1);
    }
    std::string portText;
    // "[::1]:6380" gives the host "::1" and the port text "6380". Afterwards rest holds only what
    // follows the bracket, so the address's own colons do not count in the port test below.
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos) {
            problem = "an IPv6 address in brackets lacks its ']'";
            return std::nullopt;
        }
        address.host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            problem = "after ']' comes ':PORT' or nothing";
            return std::nullopt;
        }
        if (!rest.empty()) portText = rest.substr(1);
    } else {
        // An IPv6 address without brackets is split at its first colon and then refused: "::1"
        // leaves no host, and "fe80::1" leaves ":1" as its port.
        const auto colon = rest.find(':');
        address.host = rest.substr(0, colon);
        if (colon != std::string::npos) portText = rest.substr(colon + 1);
    }
    if (address.host.empty()) {
        problem = "the Redis address names no host";
        return std::nullopt;
    }
    // The second test catches "cache:", where a colon promises a port and none follows. With no
    // colon at all the default port stays.
    if (!portText.empty() || rest.find(':') != std::string::npos) {
        // Five digits at most keep stoi from overflowing; a value such as 99999 still gets through
        // to the range check, and anything that is not a number becomes 0 and fails there too.
        const bool digits = !portText.empty() && portText.size() <= 5 &&
                            std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); });
        const int port = digits ? std::stoi(portText) : 0;
        if (port < 1 || port > 65535) {
            problem = "a Redis port is a number from 1 to 65535";
            return std::nullopt;
        }
        address.port = port;
    }
    return address;
}

}  // namespace services::chat
