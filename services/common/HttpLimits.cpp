#include "services/common/HttpLimits.h"

#include <httplib.h>
#include <sys/socket.h>

namespace services {

void ApplyHttpLimits(httplib::Server& server, const HttpLimits& limits) {
    // An answer is written as headers and body apart; with Nagle's algorithm the body would wait
    // for the client's delayed acknowledgement of the headers, some 40 ms per request.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(limits.maxBodyBytes);
    server.set_read_timeout(limits.readTimeoutSeconds, 0);
    server.set_write_timeout(limits.writeTimeoutSeconds, 0);
    server.set_keep_alive_timeout(limits.keepAliveSeconds);
    server.set_keep_alive_max_count(limits.keepAliveRequests);
    // The library would share the port (SO_REUSEPORT) with any other server already listening
    // there, and the kernel would then split the clients between two back-ends with two
    // databases. Only a restart's lingering connections may stand in the way of binding.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    const std::size_t threads = limits.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
}

}  // namespace services
