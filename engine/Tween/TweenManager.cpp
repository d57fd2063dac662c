/*
 * Holds the running tweens in one list and moves them each frame, and keeps weak references by
 * target so that an object's tweens can be killed together. A tween taken over by a sequence
 * leaves the first list but stays in the second, so it still dies with its object. Tween callbacks
 * may add or kill tweens, so the loops that run them go by index or over a copy.
 */
#include "engine/Tween/TweenManager.h"

#include <algorithm>

namespace engine {

namespace {
// Finished tweens stay listed under their target until it goes; sweep them now and then.
constexpr size_t kCleanupEvery = 512;
}  // namespace

void TweenManager::Add(const TweenPtr& tween) {
    if (!tween) return;
    tween->addedFrame_ = engine_.time().frameCount;
    tweens_.push_back(tween);
    if (GameObject* target = tween->target()) byTarget_[target].push_back(tween);
    if (++addedSinceCleanup_ >= kCleanupEvery) ForgetFinished();
}

void TweenManager::LateUpdate() {
    const Time& time = engine_.time();
    // Index loop: callbacks may add tweens, which wait for the next frame anyway.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // This reference keeps the tween alive while its callbacks run, even if an Add from one of
        // them reallocates tweens_.
        TweenPtr tween = tweens_[i];
        if (!tween->IsPlaying() || tween->nested_ || tween->addedFrame_ == time.frameCount) continue;
        tween->Advance(tween->realTime() ? time.unscaledDeltaTime : time.deltaTime);
    }
    // Removal waits for the end of the loop so that the indexes stay put. Paused tweens are still
    // active and remain listed.
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive() || t->nested_; });
}

int TweenManager::Kill(const GameObject& target, bool complete) {
    auto it = byTarget_.find(&target);
    if (it == byTarget_.end()) return 0;
    // An Add from a callback can also run ForgetFinished, which may erase the map entry that the
    // iterator points to.
    const std::vector<std::weak_ptr<Tween>> listed = it->second;  // callbacks may add more
    int killed = 0;
    for (const auto& weak : listed) {
        if (TweenPtr tween = weak.lock(); tween && tween->IsActive()) {
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    const std::vector<TweenPtr> all = tweens_;
    int killed = 0;
    for (const TweenPtr& tween : all) {
        // Checked at its turn, so a tween ended by an earlier callback is not counted.
        if (!tween->IsActive() || tween->nested_) continue;
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const TweenPtr& t) { return t->IsActive() && !t->nested_; }));
}

void TweenManager::OnObjectDestroyed(GameObject& object) {
    auto it = byTarget_.find(&object);
    if (it == byTarget_.end()) return;
    std::vector<std::weak_ptr<Tween>> listed = std::move(it->second);
    byTarget_.erase(it);  // the address may be reused by a new object
    for (const auto& weak : listed)
        if (TweenPtr tween = weak.lock()) tween->Kill(false);
}

void TweenManager::ForgetFinished() {
    addedSinceCleanup_ = 0;
    for (auto it = byTarget_.begin(); it != byTarget_.end();) {
        std::erase_if(it->second, [](const std::weak_ptr<Tween>& weak) {
            const TweenPtr tween = weak.lock();
            return !tween || !tween->IsActive();
        });
        it = it->second.empty() ? byTarget_.erase(it) : std::next(it);
    }
}

}  // namespace engine
