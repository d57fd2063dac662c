#include "chat/ChatTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace services::testing {

ChatTestClient::ChatTestClient(int port, int receiveBuffer, const std::string& from) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (!from.empty()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

ChatTestClient::~ChatTestClient() {
    if (fd_ >= 0) close(fd_);
}

void ChatTestClient::Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error; a SIGPIPE would end the
        // whole test process.
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

bool ChatTestClient::ReadSome(std::chrono::milliseconds timeout) {
    if (closed_ || fd_ < 0) return false;
    pollfd ready{fd_, POLLIN, 0};
    // Quiet is not closed: a poll that runs out returns true, so the callers go on until their own
    // deadline.
    if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return true;
    char buffer[4096];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    received_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool ChatTestClient::WaitFor(const std::string& needle, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (received_.find(needle) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Text that came just before a close still counts, since the loop searches the buffer
        // again after each successful read.
        if (left.count() <= 0 || !ReadSome(std::min(left, std::chrono::milliseconds(50)))) return false;
    }
    return true;
}

bool ChatTestClient::WaitForClose(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
        if (!ReadSome(std::chrono::milliseconds(50))) return true;
    return false;
}

std::vector<std::string> ChatTestClient::Commands() const {
    std::vector<std::string> commands;
    std::size_t start = 0;
    while ((start = received_.find('[', start)) != std::string::npos) {
        const std::size_t end = received_.find(']', start);
        // A group still missing its closing bracket is left out; a later call finds it once the
        // rest has been read.
        if (end == std::string::npos) break;
        commands.push_back(received_.substr(start, end - start + 1));
        start = end + 1;
    }
    return commands;
}

}  // namespace services::testing
