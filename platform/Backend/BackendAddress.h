#pragma once
// The back-end's address as a player types it on the command line:
// HOST[:PORT], optionally after http:// or https://, the port 8780 when
// none is given. An IPv6 address is written in brackets: [::1]:8780.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kDefaultBackendPort = 8780;

struct BackendAddress {
    bool https = false;
    std::string host;
    int port = kDefaultBackendPort;

    // scheme://host:port, as the client is configured with it.
    std::string Url() const;
};

// None, with the reason in error, for anything else: an empty host, a path, a port that is not
// a number from 1 to 65535, another scheme.
std::optional<BackendAddress> ParseBackendAddress(std::string_view text, std::string* error = nullptr);

}  // namespace platform
