#pragma once
// Multicast event: handlers run in subscription order. Safe while a handler
// subscribes or unsubscribes during a raise: a handler added during a raise
// first runs at the next raise; one removed during a raise is not called
// again, not even later in the same raise (its owner may already be gone).
//
// A handler is owned by the lifetime of its subscriber (a component, a scene
// object, or anything with a Lifetime): once that lifetime ends the handler
// is never called again and its slot is reclaimed at the next raise or
// later subscription, without an Unsubscribe. Handlers without an owner last
// as long as the event, or until Unsubscribe with their id.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Core/Lifetime.h"

namespace engine {

using SubscriptionId = uint64_t;

// Anything that can own subscriptions: it hands out its Lifetime.
template <class T>
concept LifetimeOwner = requires(const T& owner) {
    { owner.lifetime() } -> std::convertible_to<const Lifetime&>;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Subscribe(Handler handler) { return Add(std::move(handler), LifetimeToken(), false); }
    SubscriptionId Subscribe(Handler handler, const Lifetime& owner) {
        return Add(std::move(handler), owner.Token(), true);
    }
    template <LifetimeOwner Owner>
    SubscriptionId Subscribe(Handler handler, const Owner* owner) {
        return Subscribe(std::move(handler), owner->lifetime());
    }

    void Unsubscribe(SubscriptionId id) {
        for (auto& s : slots_)
            if (s->id == id) s->removed = true;
        Compact();
    }

    // Drops an owner's handlers while the owner lives on.
    void UnsubscribeOwner(const Lifetime& owner) {
        const LifetimeToken token = owner.Token();
        for (auto& s : slots_)
            if (s->owned && s->owner == token) s->removed = true;
        Compact();
    }
    template <LifetimeOwner Owner>
    void UnsubscribeOwner(const Owner* owner) {
        if (owner) UnsubscribeOwner(owner->lifetime());
    }

    void Clear() {
        for (auto& s : slots_) s->removed = true;
        Compact();
    }

    // Handlers that would run at the next raise.
    size_t Count() const {
        return static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(), [](auto& s) { return s->Live(); }));
    }

    void Raise(Args... args) {
        ++raising_;
        const size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<Slot> slot = slots_[i];  // keeps the handler alive if it unsubscribes itself
            if (slot->Live()) slot->handler(args...);
        }
        --raising_;
        Compact();
    }

private:
    struct Slot {
        SubscriptionId id = 0;
        LifetimeToken owner;
        bool owned = false;
        Handler handler;
        bool removed = false;
        bool Live() const { return !removed && (!owned || owner.IsAlive()); }
    };

    SubscriptionId Add(Handler handler, LifetimeToken owner, bool owned) {
        // Dead owners' slots of an event that is seldom raised are reclaimed here, each
        // time the list has doubled, so subscribing stays cheap and the list stays bounded.
        if (slots_.size() >= compactAt_) {
            Compact();
            compactAt_ = std::max<size_t>(kFirstCompaction, 2 * slots_.size());
        }
        auto slot = std::make_shared<Slot>();
        slot->id = ++lastId_;
        slot->owner = std::move(owner);
        slot->owned = owned;
        slot->handler = std::move(handler);
        slots_.push_back(std::move(slot));
        return lastId_;
    }

    void Compact() {
        if (raising_ > 0) return;
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->Live(); });
    }

    static constexpr size_t kFirstCompaction = 16;
    std::vector<std::shared_ptr<Slot>> slots_;
    size_t compactAt_ = kFirstCompaction;
    SubscriptionId lastId_ = 0;
    int raising_ = 0;
};

}  // namespace engine
