#include "engine/Tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Frame times add up in doubles; sixty steps of 1/60 s must still reach one second.
constexpr double kTimeEpsilon = 1e-7;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

Tween::Tween(GameObject* target, float duration, Ease ease)
    : target_(target), duration_(std::max(0.0f, duration)), ease_(ease) {}

TweenPtr Tween::SetEase(Ease ease) {
    ease_ = ease;
    return shared_from_this();
}

TweenPtr Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return shared_from_this();
}

TweenPtr Tween::SetRealTime(bool realTime) {
    realTime_ = realTime;
    return shared_from_this();
}

TweenPtr Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return shared_from_this();
}

TweenPtr Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return shared_from_this();
}

TweenPtr Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return shared_from_this();
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return static_cast<float>(CycleLength());
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(CycleLength() * loops_);
}

double Tween::TotalLength() const {
    if (loops_ < 0) return kInfinity;
    return delay_ + CycleLength() * loops_;
}

double Tween::LengthInSequence() const { return loops_ < 0 ? delay_ + CycleLength() : TotalLength(); }

float Tween::EasedProgress(double position) const {
    const double length = CycleLength();
    const double progress = length > 0 ? position / length : 1.0;
    return EaseValue(ease_, static_cast<float>(progress));
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        TweenPtr self = shared_from_this();  // OnComplete may drop the caller's last reference
        if (loops_ < 0) {
            // Endless: there is no last cycle, so end where a forward cycle ends.
            if (!started_) {
                started_ = true;
                Startup();
            }
            forward_ = true;
            ApplyAt(CycleLength());
            complete_ = true;
            if (auto done = std::move(onComplete_)) done();
        } else {
            Goto(TotalLength());
        }
    }
    killed_ = true;
}

void Tween::Goto(double elapsed) {
    if (killed_) return;
    const double total = TotalLength();
    elapsed = std::clamp(elapsed, 0.0, total);
    // A finished tween inside a sequence that is past it stays as it is, so later ones may take over.
    if (complete_ && elapsed >= total) return;
    elapsed_ = elapsed;
    if (elapsed < delay_ && !started_) return;
    if (!started_) {
        started_ = true;
        Startup();
    }

    const double length = CycleLength();
    const double inCycles = std::max(0.0, elapsed - delay_);
    const bool finished = std::isfinite(total) && elapsed >= total - kTimeEpsilon;
    int64_t cycle = 0;
    double local = 0;
    if (finished) {
        cycle = std::max(1, loops_) - 1;
        local = length;
    } else if (length > 0) {
        cycle = static_cast<int64_t>(std::floor(inCycles / length + kTimeEpsilon));
        local = std::max(0.0, inCycles - static_cast<double>(cycle) * length);
    }
    const auto forwardIn = [this](int64_t c) { return loopType_ == LoopType::Restart || c % 2 == 0; };

    // Moving on to a later cycle: show the end of the one left first, so nothing on its way is skipped.
    if (cycle_ >= 0 && cycle > cycle_) {
        forward_ = forwardIn(cycle_);
        ApplyAt(forward_ ? length : 0.0);
        if (killed_) return;
    }
    cycle_ = cycle;
    forward_ = forwardIn(cycle);
    ApplyAt(forward_ ? local : length - local);
    if (killed_) return;
    if (onUpdate_) {
        onUpdate_();
        if (killed_) return;
    }
    if (!finished) {
        complete_ = false;  // a looping sequence may take a finished child back
        return;
    }
    if (complete_) return;
    complete_ = true;
    // Taken out before the call: the callback may set a new one, or drop this tween.
    if (onComplete_) {
        auto done = onComplete_;
        if (!nested_) onComplete_ = nullptr;
        done();
    }
}

}  // namespace engine
