#pragma once
// A client of our HTTP servers on a plain socket, for what a library client
// cannot send: several requests in one write, broken framing, a head that
// trickles in, a connection from another loopback address (127.0.0.2 is this
// host too, but another address to the server's caps).
//
// Every read waits for the server, with a generous overall limit as a safety
// net only: a test asserts what arrives, never how fast.
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "services/common/HttpLimits.h"

namespace services::testing {

// Limits that never end a connection during a test, so only the behaviour under test does.
constexpr std::chrono::hours kNever{1};
inline HttpLimits PatientLimits() {
    HttpLimits limits;
    limits.requestDeadline = kNever;
    limits.idleLimit = kNever;
    return limits;
}

struct RawAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class RawConnection {
public:
    // Connects to 127.0.0.1:port from the address source; connected() says whether it worked.
    explicit RawConnection(int port, const std::string& source = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool Send(const std::string& bytes);
    // The next answer; nullopt when the connection ends (or the safety limit passes) first.
    std::optional<RawAnswer> Read();
    // True when the server closes the connection before sending anything (more).
    bool ClosedWithoutAnswer();
    // Waits up to milliseconds for the server to close; true when it did (and sent nothing).
    bool ClosesWithin(int milliseconds);

private:
    // Reads more bytes into pending_; false at the end of the connection or the limit.
    bool Fill(int milliseconds);
    int fd_ = -1;
    std::string pending_;
};

// A request with a body and its Content-Length, as a client library sends it.
std::string RawPost(const std::string& path, const std::string& body, const std::string& extraHeaders = "");

}  // namespace services::testing
