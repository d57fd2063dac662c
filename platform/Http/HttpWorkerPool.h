#pragma once
// The worker threads behind the game's HTTP clients (the back-end's, the social network's): each
// worker holds one connection to one base address, takes requests from a shared queue and hands
// the raw answer back to the main thread, where the caller reads it.
//
// Every request is bounded: connecting, each write and each read by the time limit, the whole
// answer by the same limit however slowly it trickles in, and its size. What the caller gets is
// an answer with its status and body, or no answer with the reason.
//
// An answer arrives once, on the main thread, on a later frame, unless its host component was
// destroyed first or the pool is gone: destroying the pool stops the workers (cutting the
// connections in use) and delivers nothing more.
//
// A job may ask to be sent again while its answer is lost (the connection broke or the time ran
// out, so the request may have run): only one the server knows again by an id it carries.
//
// Not here: reading the answer (each client knows its own format), caching.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Core/Engine.h"

namespace platform {

struct HttpPoolSettings {
    // http://HOST:PORT or https://HOST:PORT, no path.
    std::string baseUrl;
    // https: a PEM file of the authorities to trust instead of the system's.
    std::string caFile;
    std::chrono::milliseconds timeout{10000};
    std::size_t maxAnswerBytes = 1u << 20;
    int workers = 1;
    bool keepAlive = false;
    // Names the client in the log lines of the pool.
    std::string logName = "Http";
};

struct HttpJob {
    std::string method = "POST";
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "application/json";
    // Sends in all while the answer is lost, with retryPause times the attempt between them.
    int attempts = 1;
    std::chrono::milliseconds retryPause{0};
};

struct HttpAnswer {
    enum class Failure { None, BadAddress, Overdue, TooLarge, Transport };
    Failure failure = Failure::None;
    std::string why;  // a failure: the reason, for the log and the player's notice
    // A failure after the request may have reached the server (broken connection, time-out).
    bool lost = false;
    int status = 0;
    std::string body;

    bool Answered() const { return failure == Failure::None; }
};

class HttpWorkerPool {
public:
    HttpWorkerPool(engine::Engine& engine, HttpPoolSettings settings);
    ~HttpWorkerPool();
    HttpWorkerPool(const HttpWorkerPool&) = delete;
    HttpWorkerPool& operator=(const HttpWorkerPool&) = delete;

    // host: null for none (always delivered), else done is dropped once the host is destroyed.
    // An exception out of done is logged, not passed on: an answer from outside that a reader
    // cannot use must not take the game down.
    void Send(HttpJob job, std::function<void(const HttpAnswer&)> done, engine::Component* host = nullptr);

    // Requests whose answer has not been delivered (or dropped) yet.
    std::size_t InFlight() const;
    // Blocks the calling (main) thread until an answer has come back from a worker or limit has
    // passed; at once when nothing is in flight.
    void WaitForAnswer(std::chrono::milliseconds limit);

private:
    struct Shared;
    struct Pending {
        std::function<void(const HttpAnswer&)> done;
        engine::Handle<engine::Component> host;
        bool hasHost = false;
    };

    static void WorkerLoop(engine::Engine& engine, const std::shared_ptr<Shared>& shared,
                           const HttpPoolSettings& settings);
    void Deliver(std::uint64_t id, const HttpAnswer& answer);

    engine::Engine& engine_;
    HttpPoolSettings settings_;
    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> workers_;
    std::map<std::uint64_t, Pending> pending_;  // main thread only
    std::uint64_t lastId_ = 0;
};

}  // namespace platform
