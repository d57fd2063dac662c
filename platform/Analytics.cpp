/*
 * Holds named events in one queue and moves them out in batches from its front. Send checks and
 * appends; LateUpdate and Flush decide when SendBatch may hand the first events to the transport;
 * OnBatchDone then removes them or schedules another try. Events stay in the queue until answered,
 * so the first inFlight_ entries are the batch on its way and must not be removed meanwhile.
 * generation_ tells a current answer from one that has been given up.
 */
#include "platform/Analytics.h"

#include <algorithm>
#include <chrono>

namespace platform {

bool IsAnalyticsEventName(std::string_view name) {
    if (name.empty() || name.size() > Analytics::kMaxNameLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

Analytics::Analytics(engine::Engine& engine) : engine_(engine) {}

double Analytics::Now() const { return engine_.time().unscaledTime; }

void Analytics::SetTransport(Transport transport, std::function<bool()> canSend) {
    transport_ = std::move(transport);
    canSend_ = std::move(canSend);
    // A batch of the old transport still out is forgotten: its events are sent again on the new one.
    ++generation_;
    // The batch was never taken off the queue, so zeroing the count is enough to make its events
    // unsent again.
    inFlight_ = 0;
    nextTryAt_ = 0;
    currentRetryDelay_ = 0;
}

bool Analytics::Send(std::string_view name, nlohmann::json data) {
    if (!IsAnalyticsEventName(name)) {
        engine_.log().Warning("[Analytics] Event refused, its name is not 1 to 64 letters, digits, _ and .: " +
                              nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return false;
    }
    if (!data.is_object()) data = nlohmann::json::object();
    // Measured as compact JSON; the replace handler keeps dump from throwing on text that is not
    // valid UTF-8.
    if (data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size() > kMaxDataBytes) {
        engine_.log().Warning("[Analytics] Event refused, its data is larger than 4 KiB: " + std::string(name));
        return false;
    }
    // Without this check a limit of 0 would make the loop below drop every unsent event before
    // giving up.
    if (maxQueued == 0) return false;
    // Full: the oldest unsent event makes room (never one of the batch in flight, whose answer counts it).
    while (queue_.size() >= maxQueued) {
        if (queue_.size() <= inFlight_) return false;
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_));
        ++dropped_;
    }
    Event event;
    event.name = std::string(name);
    event.time = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    event.data = std::move(data);
    queue_.push_back(std::move(event));
    if (firstQueuedAt_ < 0) firstQueuedAt_ = Now();
    return true;
}

void Analytics::SetUserId(const std::string& userId) {
    if (userId.empty() || userId == userId_) return;
    userId_ = userId;
    Send("UserId", {{"userId", userId}});
}

void Analytics::LateUpdate() {
    if (inFlight_ > 0 && Now() - sentAt_ >= batchTimeout) {
        ++generation_;  // its answer, should it still come, is ignored
        OnBatchDone(inFlight_, Outcome::Failed);
    }
    if (inFlight_ > 0 || queue_.empty() || !transport_ || !canSend_ || Now() < nextTryAt_) return;
    const bool full = queue_.size() >= batchSize;
    const bool due = firstQueuedAt_ >= 0 && Now() - firstQueuedAt_ >= flushInterval;
    if ((full || due) && canSend_()) SendBatch();
}

void Analytics::Flush() {
    // Unlike LateUpdate, this ignores the batch size, the interval and the wait after a failure.
    if (inFlight_ > 0 || queue_.empty() || !transport_ || !canSend_ || !canSend_()) return;
    SendBatch();
}

void Analytics::SendBatch() {
    const size_t count = std::min(queue_.size(), std::max<size_t>(batchSize, 1));
    nlohmann::json events = nlohmann::json::array();
    for (size_t i = 0; i < count; ++i) {
        const Event& event = queue_[i];
        events.push_back({{"name", event.name}, {"time", event.time}, {"data", event.data}});
    }
    // Set before the transport runs: done called at once would reset inFlight_ to 0, and setting
    // it afterwards would leave the queue waiting for the timeout.
    inFlight_ = count;
    sentAt_ = Now();
    const uint64_t generation = generation_;
    transport_({{"events", std::move(events)}}, [this, count, generation](Outcome outcome) {
        if (generation != generation_) return;
        OnBatchDone(count, outcome);
    });
}

void Analytics::OnBatchDone(size_t count, Outcome outcome) {
    inFlight_ = 0;
    if (outcome == Outcome::Failed) {
        // With the defaults the waits are 2, 4, 8, 16, 32, 64 and then 120 seconds, as 128 is
        // capped; a later answer other than Failed starts over.
        currentRetryDelay_ = currentRetryDelay_ <= 0 ? retryDelay : std::min(currentRetryDelay_ * 2, maxRetryDelay);
        nextTryAt_ = Now() + currentRetryDelay_;
        return;
    }
    currentRetryDelay_ = 0;
    nextTryAt_ = 0;
    count = std::min(count, queue_.size());
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    if (outcome == Outcome::Accepted) delivered_ += count;
    else {
        dropped_ += count;
        engine_.log().Warning("[Analytics] The events endpoint refused a batch of " + std::to_string(count) + " events");
    }
    // What is left waits its interval from now, unless it makes a full batch.
    firstQueuedAt_ = queue_.empty() ? -1 : Now();
}

}  // namespace platform
