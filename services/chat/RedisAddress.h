#pragma once
// Where the chat nodes meet: a Redis server named by a URL, "redis://HOST:PORT"
// (port 6379 when left out; "redis://:PASSWORD@HOST:PORT" when Redis asks for
// one) or "unix:///PATH/TO/SOCKET". The password is kept out of Describe, so a
// log line never carries it.
#include <optional>
#include <string>

namespace services::chat {

struct RedisAddress {
    std::string host;        // empty for a unix socket
    int port = 6379;
    std::string socketPath;  // empty for TCP
    std::string password;    // empty: none

    // The address without its password, for log lines.
    std::string Describe() const;
};

// The address of url, or nullopt with the reason in problem.
std::optional<RedisAddress> ParseRedisAddress(const std::string& url, std::string& problem);

}  // namespace services::chat
