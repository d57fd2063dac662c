#pragma once
// Many chat clients on a few threads (epoll), reading everything the server sends.
// Each message of the load carries its number ("m<N>" as its text), so the pool can
// tell when message N has reached every client, and when.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace chatload {

class ClientPool {
public:
    using Clock = std::chrono::steady_clock;

    // Room for messages numbered 0 to maxMessages - 1.
    ClientPool(int port, int threads, std::size_t maxMessages);
    ~ClientPool();
    ClientPool(const ClientPool&) = delete;
    ClientPool& operator=(const ClientPool&) = delete;

    // Where the next clients connect: host (IPv4) instead of loopback, each bound in turn to one
    // of sources (empty: loopback addresses), so a cap per address on the far side is not met.
    void Target(std::string host, std::vector<std::string> sources);

    // Connects count more clients, each sending authLine(its index); true once all are admitted
    // (their online count came) within timeout.
    bool Connect(int count, const std::function<std::string(int)>& authLine, std::chrono::seconds timeout);
    int size() const { return static_cast<int>(clients_.size()); }

    // Writes bytes on client index's connection (from the calling thread).
    void Send(int index, const std::string& bytes);
    // Connections the server closed so far.
    int closed() const { return closed_.load(); }
    // Waits until message number has reached every client; its time then, or nullopt after timeout.
    bool WaitDelivered(std::size_t number, Clock::time_point& at, std::chrono::seconds timeout);

private:
    struct Client {
        int fd = -1;
        bool inGroup = false;
        bool admitted = false;
        std::string group;
    };
    void Loop(int epoll);
    void OnGroup(Client& client);

    std::vector<int> epolls_;
    std::vector<std::thread> threads_;
    std::deque<Client> clients_;
    std::atomic<bool> stop_{false};
    std::atomic<int> admitted_{0};
    std::atomic<int> closed_{0};
    std::unique_ptr<std::atomic<int>[]> arrivals_;
    std::unique_ptr<std::atomic<long long>[]> deliveredAt_;  // steady-clock nanoseconds, 0 until then
    std::size_t maxMessages_;
    int port_;
    std::string host_;
    std::vector<std::string> sources_;
};

}  // namespace chatload
