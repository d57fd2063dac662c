#pragma once
// Multicast event: handlers run in subscription order. Safe while a handler
// subscribes or unsubscribes during a raise: a handler added during a raise
// first runs at the next raise; one removed during a raise is not called
// again, not even later in the same raise (its owner may already be gone).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using SubscriptionId = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // owner is an optional key for UnsubscribeOwner; it is never dereferenced.
    SubscriptionId Subscribe(Handler handler, const void* owner = nullptr) {
        auto slot = std::make_shared<Slot>();
        slot->id = ++lastId_;
        slot->owner = owner;
        slot->handler = std::move(handler);
        slots_.push_back(std::move(slot));
        return lastId_;
    }

    void Unsubscribe(SubscriptionId id) {
        for (auto& s : slots_)
            if (s->id == id) s->removed = true;
        Compact();
    }

    void UnsubscribeOwner(const void* owner) {
        if (!owner) return;
        for (auto& s : slots_)
            if (s->owner == owner) s->removed = true;
        Compact();
    }

    void Clear() {
        for (auto& s : slots_) s->removed = true;
        Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (auto& s : slots_) n += s->removed ? 0 : 1;
        return n;
    }

    void Raise(Args... args) {
        ++raising_;
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<Slot> slot = slots_[i];  // keeps the handler alive if it unsubscribes itself
            if (!slot->removed) slot->handler(args...);
        }
        --raising_;
        Compact();
    }

private:
    struct Slot {
        SubscriptionId id = 0;
        const void* owner = nullptr;
        Handler handler;
        bool removed = false;
    };

    void Compact() {
        if (raising_ > 0) return;
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return s->removed; });
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    SubscriptionId lastId_ = 0;
    int raising_ = 0;
};

}  // namespace engine
