#include "services/common/HttpLimits.h"

#include <httplib.h>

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
    const std::size_t threads = limits.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
}

}  // namespace services
