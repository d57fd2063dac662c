/*
 * Opens many chat connections from the caller's thread and reads them on a few epoll threads, to
 * find when a numbered line has arrived on as many connections as were admitted. Connect gives
 * each client to one epoll set, so a single thread owns its parse state without a lock; Loop cuts
 * its bytes into bracketed groups and OnGroup counts them. The caller and the readers meet in
 * atomics: Connect waits on admitted_, WaitDelivered on deliveredAt_. Admit the clients before
 * timing a line, as its arrivals are compared with admitted_.
 */
#include "ClientPool.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace chatload {

namespace {

constexpr int kClientsPerAddress = 50;

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(ClientPool::Clock::now().time_since_epoch()).count();
}

}  // namespace

ClientPool::ClientPool(int port, int threads, std::size_t maxMessages)
    : arrivals_(new std::atomic<int>[maxMessages]),
      deliveredAt_(new std::atomic<long long>[maxMessages]),
      maxMessages_(maxMessages),
      port_(port) {
    // Zeroed before a thread starts: the readers count up from 0, and WaitDelivered takes 0 for
    // not delivered yet.
    for (std::size_t i = 0; i < maxMessages; ++i) {
        arrivals_[i] = 0;
        deliveredAt_[i] = 0;
    }
    for (int i = 0; i < threads; ++i) {
        const int epoll = epoll_create1(0);
        if (epoll < 0) throw std::runtime_error("no epoll");
        epolls_.push_back(epoll);
        threads_.emplace_back([this, epoll] { Loop(epoll); });
    }
}

void ClientPool::Target(std::string host, std::vector<std::string> sources) {
    host_ = std::move(host);
    sources_ = std::move(sources);
}

ClientPool::~ClientPool() {
    stop_ = true;
    // The threads end before the descriptors are closed, so none of them reads a closed or reused
    // one.
    for (std::thread& thread : threads_) thread.join();
    for (const Client& client : clients_)
        if (client.fd >= 0) close(client.fd);
    for (const int epoll : epolls_) close(epoll);
}

bool ClientPool::Connect(int count, const std::function<std::string(int)>& authLine, std::chrono::seconds timeout) {
    const int first = size();
    // Batches add up: with 500 admitted, a call for 500 more starts at index 500 and waits for
    // 1000.
    const int wanted = admitted_ + count;
    for (int i = 0; i < count; ++i) {
        // A deque leaves its elements in place when it grows at the end, which the pointers given
        // to epoll rely on.
        Client& client = clients_.emplace_back();
        client.fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (!host_.empty() && inet_pton(AF_INET, host_.c_str(), &address.sin_addr) != 1)
            throw std::runtime_error("not an IPv4 address: " + host_);
        // The server holds a bounded number of connections per address: the clients come from
        // many loopback addresses, kClientsPerAddress from each.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F010000u + 1u + static_cast<uint32_t>((first + i) / kClientsPerAddress));
        if (!sources_.empty()) {
            const std::string& source = sources_[static_cast<std::size_t>(first + i) % sources_.size()];
            if (inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1)
                throw std::runtime_error("not an IPv4 address: " + source);
        }
        if (client.fd >= 0 && bind(client.fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0)
            throw std::runtime_error("bind failed: " + std::string(strerror(errno)));
        if (client.fd < 0 || connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("connect failed: " + std::string(strerror(errno)));
        const int one = 1;
        setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = &client;
        epoll_ctl(epolls_[static_cast<std::size_t>(first + i) % epolls_.size()], EPOLL_CTL_ADD, client.fd, &event);
        Send(first + i, authLine(first + i));
    }
    const auto deadline = Clock::now() + timeout;
    while (admitted_ < wanted) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ClientPool::Send(int index, const std::string& bytes) {
    const int fd = clients_[static_cast<std::size_t>(index)].fd;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a broken connection
        // an error here instead of a SIGPIPE that would end the process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) throw std::runtime_error("send failed: " + std::string(strerror(errno)));
        sent += static_cast<std::size_t>(n);
    }
}

bool ClientPool::WaitDelivered(std::size_t number, Clock::time_point& at, std::chrono::seconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The reader records the time, so waking late here does not lengthen the result. On timeout,
    // at keeps its old value.
    while (deliveredAt_[number] == 0) {
        if (Clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    at = Clock::time_point(std::chrono::nanoseconds(deliveredAt_[number].load()));
    return true;
}

void ClientPool::Loop(int epoll) {
    epoll_event events[64];
    char buffer[64 * 1024];
    while (!stop_) {
        const int ready = epoll_wait(epoll, events, 64, 20);
        for (int e = 0; e < ready; ++e) {
            Client& client = *static_cast<Client*>(events[e].data.ptr);
            const ssize_t n = recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                // A closed socket would be reported ready on each wait and counted again; its
                // descriptor stays open until the destructor.
                epoll_ctl(epoll, EPOLL_CTL_DEL, client.fd, nullptr);
                ++closed_;
                continue;
            }
            if (n < 0) continue;
            for (ssize_t i = 0; i < n; ++i) {
                const char c = buffer[i];
                // The state is kept in the client because a group may be split over two reads,
                // such as "[2:x:y:m1" and then "2]".
                if (c == '[') {
                    client.inGroup = true;
                    client.group.clear();
                } else if (c == ']' && client.inGroup) {
                    client.inGroup = false;
                    OnGroup(client);
                } else if (client.inGroup) {
                    client.group += c;
                }
            }
        }
    }
}

void ClientPool::OnGroup(Client& client) {
    const std::string& group = client.group;
    if (group.rfind("1:", 0) == 0 && !client.admitted) {
        client.admitted = true;
        ++admitted_;
        return;
    }
    if (group.rfind("2:", 0) != 0) return;
    const std::size_t mark = group.rfind(":m");
    if (mark == std::string::npos) return;
    // "2:x:y:m12 xxx" gives 12, as stoul stops at the space.
    const std::size_t number = std::stoul(group.substr(mark + 2));
    if (number >= maxMessages_) return;
    // With 1000 admitted, the reader that raises the count from 999 to 1000 stores the time. A
    // closed connection does not lower admitted_, so a line it misses stays undelivered.
    if (arrivals_[number].fetch_add(1) + 1 == admitted_.load()) deliveredAt_[number] = NowNs();
}

}  // namespace chatload
