#pragma once
// The lifetime of something that subscribes to events: a component, a scene
// object, or a plain object the game owns (a bacterium). An Event keeps a
// token of its subscriber's lifetime beside each handler and skips, then
// forgets, the handlers whose lifetime has ended, so no subscriber has to
// unsubscribe by hand before it goes.
//
// A component's lifetime ends when it is destroyed (Engine::Destroy ends it at
// once, not at the end of the frame, so a handler never runs on an object
// already marked for destruction). A plain object's lifetime ends with its
// destructor, or earlier with End.
//
// A lifetime is ended on the main thread; its tokens may be copied and asked
// on any thread (the flag is atomic), though what they guard is usually
// main-thread state, so the answer matters there.
#include <atomic>
#include <memory>

namespace engine {

class LifetimeToken {
public:
    LifetimeToken() = default;
    bool IsAlive() const { return alive_ && alive_->load(std::memory_order_acquire); }
    bool operator==(const LifetimeToken& other) const { return alive_ == other.alive_; }

private:
    friend class Lifetime;
    explicit LifetimeToken(std::shared_ptr<const std::atomic<bool>> alive) : alive_(std::move(alive)) {}
    std::shared_ptr<const std::atomic<bool>> alive_;
};

class Lifetime {
public:
    Lifetime() = default;
    ~Lifetime() { End(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // Made on first use: most objects never subscribe.
    LifetimeToken Token() const {
        if (!alive_) alive_ = std::make_shared<std::atomic<bool>>(!ended_);
        return LifetimeToken(alive_);
    }
    bool HasEnded() const { return ended_; }
    // Every handler owned by this lifetime is never called again.
    void End() {
        ended_ = true;
        if (alive_) alive_->store(false, std::memory_order_release);
    }
    // A lifetime that ended starts over for new subscriptions; the old ones stay dead.
    void Renew() {
        if (!ended_) return;
        ended_ = false;
        alive_.reset();
    }

private:
    mutable std::shared_ptr<std::atomic<bool>> alive_;
    bool ended_ = false;
};

}  // namespace engine
