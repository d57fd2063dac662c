#pragma once
// A loopback listener whose backlog is full, so a client's connect to it stays in progress
// (the kernel drops its handshake) until the listener goes: a server that never answers a
// connect, for tests of what waits on one. The test sees the connects in progress in the
// kernel's socket table, so it waits on them rather than on the clock.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace engine::testing {

class StalledListener {
public:
    StalledListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no loopback listener");
        port_ = ntohs(address.sin_port);
        // A backlog of 0 holds one finished handshake; the second connect then stays in progress,
        // which shows the backlog is full before the test's own client comes.
        filler_ = Dial(false);
        stuck_ = Dial(true);
        if (!WaitForConnecting(1, std::chrono::seconds(30))) throw std::runtime_error("the backlog did not fill");
        fillers_ = SynSent();
    }
    ~StalledListener() {
        for (int fd : {stuck_, filler_, listener_})
            if (fd >= 0) ::close(fd);
    }
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    int Port() const { return port_; }

    // Connects in progress to this listener, not counting its own.
    size_t Connecting() const {
        size_t n = 0;
        for (int port : SynSent()) n += fillers_.count(port) ? 0 : 1;
        return n;
    }
    bool WaitForConnecting(size_t n, std::chrono::milliseconds safetyNet) const {
        const auto end = std::chrono::steady_clock::now() + safetyNet;
        while (Connecting() < n) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    int Dial(bool nonBlocking) const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (nonBlocking) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port_));
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return fd;
    }

    // Local ports of sockets in SYN_SENT towards 127.0.0.1:port_, from the kernel's table.
    std::set<int> SynSent() const {
        std::set<int> ports;
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line);  // the heading
        char wanted[32];
        std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port_);
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (remote == wanted && state == "02") ports.insert(std::stoi(local.substr(local.find(':') + 1), nullptr, 16));
        }
        return ports;
    }

    int listener_ = -1, filler_ = -1, stuck_ = -1;
    int port_ = 0;
    std::set<int> fillers_;
};

}  // namespace engine::testing
