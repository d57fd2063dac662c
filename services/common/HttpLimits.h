#pragma once
// The bounds every HTTP service of ours puts on what a client sends, so that no
// client can hold a thread, memory or a connection for longer than these allow.
#include <chrono>
#include <cstddef>

namespace services {

struct HttpLimits {
    // Largest request body; a larger declared one is refused with 413 as soon as its head is read.
    std::size_t maxBodyBytes = 64 * 1024;
    // Largest request line and headers together; more is refused with 431.
    std::size_t maxHeadBytes = 16 * 1024;
    // The whole of a request, head and body, arrives within this from its first byte, or the
    // connection is closed: trickling a byte at a time does not keep it.
    std::chrono::milliseconds requestDeadline{5000};
    // A connection that starts no request for this long (a new one, or one kept alive after an
    // answer) is closed.
    std::chrono::milliseconds idleLimit{5000};
    // An answer the client does not take within this closes the connection.
    std::chrono::milliseconds writeDeadline{5000};
    // Requests answered on one kept-alive connection before it is closed.
    std::size_t keepAliveRequests = 1000;
    // Connections held at once from one address; more are closed as they arrive.
    std::size_t connectionsPerAddress = 128;
    // Connections held at once in all; more are closed as they arrive.
    std::size_t maxConnections = 20000;
    // Threads that run handlers (which may wait on the database); a connection never holds one
    // while it waits for its client.
    std::size_t threads = 32;
    // Threads that read and write connections.
    std::size_t ioThreads = 2;
};

}  // namespace services
