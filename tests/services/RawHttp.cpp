/*
 * A small blocking HTTP client that writes request bytes exactly as given and parses only as much
 * of an answer as the tests need. Fill moves whatever the socket holds into pending_, and Read
 * takes one answer off its front, so several answers arriving together are handed out one by one.
 * A failed connection leaves fd_ at -1, which callers check through connected() before sending.
 */
#include "RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace services::testing {

namespace {

constexpr int kSafetyMilliseconds = 30000;

// Port 0, used for the source side, lets the kernel pick a free port.
sockaddr_in Loopback(const std::string& address, int port) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    return where;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

RawConnection::RawConnection(int port, const std::string& source) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    const sockaddr_in from = Loopback(source, 0);
    const sockaddr_in to = Loopback("127.0.0.1", port);
    const int yes = 1;
    // Small writes leave at once instead of being held back to be joined, so a head sent in pieces
    // travels in pieces.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Binding before connecting fixes the source address the server sees; otherwise the kernel
    // would choose it.
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) close(fd_);
}

bool RawConnection::Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test binary.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool RawConnection::Fill(int milliseconds) {
    pollfd waiting{fd_, POLLIN, 0};
    const int ready = poll(&waiting, 1, milliseconds);
    if (ready <= 0) return false;
    char chunk[16384];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    pending_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<RawAnswer> RawConnection::Read() {
    std::size_t headEnd;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos)
        if (!Fill(kSafetyMilliseconds)) return std::nullopt;
    RawAnswer answer;
    const std::string head = pending_.substr(0, headEnd);
    const std::size_t space = head.find(' ');
    if (space == std::string::npos) return std::nullopt;
    // In "HTTP/1.1 200 OK" the first space is at 8, so atoi starts at 9 and stops at the next
    // space: 200.
    answer.status = std::atoi(head.c_str() + space + 1);
    for (std::size_t line = head.find("\r\n"); line != std::string::npos;) {
        const std::size_t next = head.find("\r\n", line + 2);
        // line points at the CRLF before a field. The last field has no CRLF after it, as head was
        // cut before the blank line, so it runs to the end.
        const std::string field = head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
        const std::size_t colon = field.find(':');
        if (colon != std::string::npos) {
            const std::size_t value = field.find_first_not_of(' ', colon + 1);
            answer.headers[Lower(field.substr(0, colon))] = value == std::string::npos ? "" : field.substr(value);
        }
        line = next;
    }
    // Without a Content-Length the lookup adds an empty entry, which reads as 0: the body is then
    // empty.
    const std::size_t length = std::strtoul(answer.headers["content-length"].c_str(), nullptr, 10);
    pending_.erase(0, headEnd + 4);
    while (pending_.size() < length)
        if (!Fill(kSafetyMilliseconds)) return std::nullopt;
    answer.body = pending_.substr(0, length);
    // Bytes beyond this body belong to the next answer and stay in pending_.
    pending_.erase(0, length);
    return answer;
}

bool RawConnection::ClosedWithoutAnswer() { return ClosesWithin(kSafetyMilliseconds); }

bool RawConnection::ClosesWithin(int milliseconds) {
    pollfd waiting{fd_, POLLIN, 0};
    if (poll(&waiting, 1, milliseconds) <= 0) return false;
    char chunk[256];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    // An orderly end and a reset both count as closing. Bytes left in pending_ by an earlier Read
    // count as something sent, so the result is then false.
    return n <= 0 && pending_.empty();
}

std::string RawPost(const std::string& path, const std::string& body, const std::string& extraHeaders) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace services::testing
