#pragma once
// The bounds every HTTP service of ours puts on what a client sends, so that no
// client can hold a thread, memory or a connection for longer than these allow.
#include <cstddef>
#include <ctime>

namespace httplib {
class Server;
}

namespace services {

struct HttpLimits {
    // Largest request body; a larger one is refused with 413 before it is read.
    std::size_t maxBodyBytes = 64 * 1024;
    // A client that sends nothing for this long loses its connection.
    std::time_t readTimeoutSeconds = 5;
    std::time_t writeTimeoutSeconds = 5;
    std::time_t keepAliveSeconds = 5;
    // Requests answered on one kept-alive connection before it is closed.
    std::size_t keepAliveRequests = 1000;
    // Threads that answer requests; a slow client occupies at most one of them.
    std::size_t threads = 32;
};

void ApplyHttpLimits(httplib::Server& server, const HttpLimits& limits);

}  // namespace services
