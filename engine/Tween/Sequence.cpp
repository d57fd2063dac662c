#include "engine/Tween/Sequence.h"

#include <algorithm>

#include "engine/Core/Engine.h"
#include "engine/Tween/TweenManager.h"

namespace engine {

SequencePtr Sequence(Engine& engine) {
    auto sequence = std::make_shared<TweenSequence>(engine);
    engine.Get<TweenManager>().Add(sequence);
    return sequence;
}

TweenSequence::TweenSequence(Engine& engine) : Tween(nullptr, 0, Ease::Linear), engine_(engine) {}

SequencePtr TweenSequence::Self() { return std::static_pointer_cast<TweenSequence>(shared_from_this()); }

double TweenSequence::CycleLength() const {
    double end = intervalEnd_;
    for (const Item& item : items_)
        end = std::max(end, item.at + (item.tween ? item.tween->LengthInSequence() : 0.0));
    return end;
}

SequencePtr TweenSequence::Place(double at, TweenPtr tween) {
    if (!tween) return Self();
    if (tween->nested_ || tween.get() == this) {
        engine_.log().Warning("Tween sequence: a tween can be in one sequence only, once");
        return Self();
    }
    tween->nested_ = true;  // the manager lets go of it at its next update
    lastTweenAt_ = at;
    items_.push_back({at, std::move(tween), nullptr});
    return Self();
}

SequencePtr TweenSequence::Append(TweenPtr tween) { return Place(CycleLength(), std::move(tween)); }
SequencePtr TweenSequence::Join(TweenPtr tween) { return Place(lastTweenAt_, std::move(tween)); }
SequencePtr TweenSequence::Insert(float at, TweenPtr tween) { return Place(std::max(0.0f, at), std::move(tween)); }

SequencePtr TweenSequence::AppendInterval(float seconds) {
    intervalEnd_ = CycleLength() + std::max(0.0f, seconds);
    return Self();
}

SequencePtr TweenSequence::AppendCallback(std::function<void()> callback) {
    items_.push_back({CycleLength(), nullptr, std::move(callback)});
    return Self();
}

SequencePtr TweenSequence::InsertCallback(float at, std::function<void()> callback) {
    items_.push_back({std::max(0.0f, at), nullptr, std::move(callback)});
    return Self();
}

SequencePtr TweenSequence::SetEase(Ease ease) { Tween::SetEase(ease); return Self(); }
SequencePtr TweenSequence::SetDelay(float seconds) { Tween::SetDelay(seconds); return Self(); }
SequencePtr TweenSequence::SetRealTime(bool realTime) { Tween::SetRealTime(realTime); return Self(); }
SequencePtr TweenSequence::SetLoops(int loops, LoopType type) { Tween::SetLoops(loops, type); return Self(); }
SequencePtr TweenSequence::OnComplete(std::function<void()> callback) { Tween::OnComplete(std::move(callback)); return Self(); }
SequencePtr TweenSequence::OnUpdate(std::function<void()> callback) { Tween::OnUpdate(std::move(callback)); return Self(); }

void TweenSequence::ApplyAt(double position) {
    const double length = CycleLength();
    const double at = ease() == Ease::Linear ? position : EasedProgress(position) * length;
    const bool forward = playingForward();
    // A forward pass that starts over (a restart, or after a yoyo's way back) raises its callbacks again.
    if (forward && (at < shownAt_ || !shownForward_)) ++pass_;
    shownAt_ = at;
    shownForward_ = forward;

    // Back before tweens already begun (a restarted loop, a yoyo turn, an overshooting ease):
    // put them back to their start, latest first, so the earliest start value is the one left.
    for (size_t i = items_.size(); i-- > 0;) {
        const Item& item = items_[i];
        if (item.tween && item.at > at && item.tween->started_) item.tween->Goto(0);
    }
    // Index loop, copies of what is called: a callback may add items or kill the sequence.
    for (size_t i = 0; i < items_.size() && !killed_; ++i) {
        const double itemAt = items_[i].at;
        if (TweenPtr tween = items_[i].tween) {
            if (at >= itemAt) tween->Goto(at - itemAt);
        } else if (forward && itemAt <= at && items_[i].pass != pass_) {
            items_[i].pass = pass_;
            if (auto callback = items_[i].callback) callback();
        }
    }
}

}  // namespace engine
