#pragma once
// A real HTTP server on a free loopback port, for tests of web requests. Its
// handlers that wait (to make a client time out) wait on the server's own
// release, so stopping it never hangs on a sleeping handler.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace engine::testing {

class LoopbackServer {
public:
    // A plain HTTP server, or the one given (an httplib::SSLServer for https).
    explicit LoopbackServer(std::unique_ptr<httplib::Server> given = std::make_unique<httplib::Server>())
        : owned_(std::move(given)), server(*owned_) {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("no loopback port");
    }
    ~LoopbackServer() { Stop(); }

    // Call after adding handlers.
    void Start() {
        thread_ = std::thread([this] { server.listen_after_bind(); });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!server.is_running() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        Release();
        if (!thread_.joinable()) return;
        server.stop();
        thread_.join();
    }

    // Blocks a handler until Release or the limit, whichever comes first.
    void Hold(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, limit, [this] { return isReleased_; });
    }
    // For a handler that answers only when the test releases it (or the server stops): the
    // test sees it waiting through WaitForHeld and StillHolding.
    void HoldUntilReleased() {
        std::unique_lock lock(mutex_);
        ++holding_;
        held_.notify_all();
        released_.wait(lock, [this] { return isReleased_; });
        --holding_;
    }
    bool WaitForHeld(std::chrono::milliseconds safetyNet) {
        std::unique_lock lock(mutex_);
        return held_.wait_for(lock, safetyNet, [this] { return holding_ > 0; });
    }
    bool StillHolding() {
        std::lock_guard lock(mutex_);
        return holding_ > 0;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        isReleased_ = true;
        released_.notify_all();
    }

    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

private:
    std::unique_ptr<httplib::Server> owned_;

public:
    httplib::Server& server;

private:
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::condition_variable held_;
    int holding_ = 0;
    bool isReleased_ = false;
};

}  // namespace engine::testing
