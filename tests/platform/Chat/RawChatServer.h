#pragma once
// A one-client TCP server on loopback for the chat client's tests: it accepts
// one connection, writes what the test tells it to, collects what arrives and
// closes when told. Plain POSIX sockets, so it shares nothing with the code
// under test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace testing_chat {

class RawChatServer {
public:
    RawChatServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        reader_ = std::thread([this] { Serve(); });
    }
    ~RawChatServer() {
        stop_ = true;
        reader_.join();
        CloseClient();
        ::close(listener_);
    }
    RawChatServer(const RawChatServer&) = delete;
    RawChatServer& operator=(const RawChatServer&) = delete;

    uint16_t Port() const { return port_; }
    bool HasClient() const { return client_.load() >= 0; }
    int Accepted() const { return accepted_; }

    // Sends bytes to the connected client as one write.
    void Send(std::string_view bytes) {
        const int fd = client_.load();
        if (fd >= 0) (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // Closes the client's connection (the client reads the end of the stream).
    void CloseClient() {
        const int fd = client_.exchange(-1);
        if (fd >= 0) ::close(fd);
    }
    std::string Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {client_.load(), POLLIN, 0}};
            const int n = fds[1].fd >= 0 ? 2 : 1;
            if (::poll(fds, n, 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept(listener_, nullptr, nullptr);
                if (fd >= 0) {
                    // A new client replaces the old one, as a reconnection does.
                    const int old = client_.exchange(fd);
                    if (old >= 0) ::close(old);
                    ++accepted_;
                }
                continue;
            }
            if (n == 2 && (fds[1].revents & (POLLIN | POLLHUP))) {
                char buffer[4096];
                const ssize_t got = ::recv(fds[1].fd, buffer, sizeof buffer, 0);
                if (got > 0) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    received_.append(buffer, static_cast<size_t>(got));
                } else if (client_.compare_exchange_strong(fds[1].fd, -1)) {
                    ::close(fds[1].fd);
                }
            }
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<int> client_{-1};
    std::atomic<int> accepted_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread reader_;
};

}  // namespace testing_chat
