#pragma once
// The analytics client: named events with a little data, queued on the
// device and sent in batches to the back-end's events endpoint
// (POST /api/WriteEvents), never from inside a frame's work: a batch is
// handed to the transport, whose request runs on a worker, and its answer
// comes back on a later frame.
//
// - The queue is bounded (maxQueued): when it is full the oldest event goes,
//   so a device that stays offline for days keeps the latest events and a
//   flat memory use. Dropped events are counted.
// - Nothing is sent until the transport says it can send (the player is
//   signed in): events wait in the queue meanwhile.
// - A batch holds at most batchSize events (the endpoint takes 100). A batch
//   goes when it is full, or flushInterval seconds of real time after the
//   first event of it was queued. One batch is in flight at a time.
// - A batch that failed to arrive (no answer, a server error) is sent again,
//   after a wait that doubles from retryDelay up to maxRetryDelay; one the
//   endpoint refused as malformed is dropped (sending it again would be
//   refused again) and logged. A batch with no answer after batchTimeout
//   seconds counts as failed, so a lost answer never stops the queue.
// - Event names are 1 to 64 letters, digits, "_" and "." ("Store.LikeFacebook");
//   data is a JSON object of at most 4 KiB. An event outside these is refused
//   at once with a warning, so it cannot spoil a batch of good ones.
//
// What it deliberately does not do: keep the queue across runs, sample,
// or order events between two devices.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Core/Engine.h"

namespace platform {

class Analytics : public engine::Service {
public:
    struct Event {
        std::string name;
        int64_t time = 0;  // unix seconds
        nlohmann::json data = nlohmann::json::object();
    };

    enum class Outcome {
        Accepted,  // the batch arrived
        Refused,   // the endpoint refused the batch itself: it is dropped
        Failed,    // no answer, or the server could not take it now: sent again later
    };
    // Sends {"events":[...]} to the endpoint and calls done exactly once, on the main thread.
    using Transport = std::function<void(nlohmann::json body, std::function<void(Outcome)> done)>;

    explicit Analytics(engine::Engine& engine);

    size_t maxQueued = 1000;
    size_t batchSize = 100;
    double flushInterval = 5;   // seconds of real time
    double retryDelay = 2;      // seconds after a failed batch, doubling
    double maxRetryDelay = 120;
    double batchTimeout = 60;   // seconds of real time without an answer: failed

    static constexpr size_t kMaxNameLength = 64;
    static constexpr size_t kMaxDataBytes = 4096;

    // Where batches go and whether they may go now; without both nothing is sent.
    void SetTransport(Transport transport, std::function<bool()> canSend);

    // Queues an event stamped with the current time; false (with a warning) for a bad name or data.
    bool Send(std::string_view name, nlohmann::json data = nlohmann::json::object());
    // The name the service knows the player by; sent as a "UserId" event when it changes.
    void SetUserId(const std::string& userId);
    const std::string& UserId() const { return userId_; }

    size_t Queued() const { return queue_.size(); }
    // The events not yet delivered, oldest first (the batch in flight among them).
    const std::deque<Event>& Pending() const { return queue_; }
    bool BatchInFlight() const { return inFlight_ > 0; }
    uint64_t Dropped() const { return dropped_; }
    uint64_t Delivered() const { return delivered_; }

    // Sends a batch now if one may go (a test's or a quitting game's nudge).
    void Flush();

    void LateUpdate() override;

private:
    void SendBatch();
    void OnBatchDone(size_t count, Outcome outcome);
    double Now() const;

    engine::Engine& engine_;
    Transport transport_;
    std::function<bool()> canSend_;
    std::deque<Event> queue_;
    std::string userId_;
    size_t inFlight_ = 0;        // events of the batch in flight, the first of the queue
    double sentAt_ = 0;          // when the batch in flight left
    double firstQueuedAt_ = -1;  // when the oldest unsent event was queued (real time)
    double nextTryAt_ = 0;       // no batch before this (after a failure)
    double currentRetryDelay_ = 0;
    uint64_t dropped_ = 0;
    uint64_t delivered_ = 0;
    // A batch answered after the service was told to forget it (a new transport) is ignored.
    uint64_t generation_ = 0;
};

// An event name the endpoint takes: 1 to 64 of A-Z, a-z, 0-9, "_" and ".".
bool IsAnalyticsEventName(std::string_view name);

}  // namespace platform
