#pragma once
// A sequence places tweens and callbacks on one timeline and plays them as
// a single tween: it can be delayed, looped, eased as a whole, killed, and
// put inside another sequence.
//
//   auto s = Sequence(engine);
//   s->Append(DOScale(o, 1.2f, 0.1f))          // 0.0 .. 0.1
//     ->Join(DOFade(sprite, 0, 0.1f))          // 0.0 .. 0.1, with the scale
//     ->AppendInterval(0.2f)                   // 0.1 .. 0.3 nothing
//     ->AppendCallback([] { ... })             // at 0.3
//     ->Append(DOScale(o, 1.0f, 0.1f))         // 0.3 .. 0.4
//     ->OnComplete([] { ... });
//
// A tween added to a sequence is driven by it alone: its own real-time flag
// and pause are ignored, its delay and loops count inside its slot (endless
// loops play once there). Each tween reads its start value when the sequence
// reaches it. A tween whose target is destroyed is killed and simply leaves
// a gap; the sequence goes on.
//
// Not here: Prepend, removing items, changing a sequence while it plays.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Tween/Tween.h"

namespace engine {

class Engine;
class TweenSequence;
using SequencePtr = std::shared_ptr<TweenSequence>;

// Makes an empty sequence driven by the engine's TweenManager.
SequencePtr Sequence(Engine& engine);

class TweenSequence final : public Tween {
public:
    explicit TweenSequence(Engine& engine);

    // At the end of everything so far.
    SequencePtr Append(TweenPtr tween);
    // At the same time as the tween added last (by Append, Join or Insert).
    SequencePtr Join(TweenPtr tween);
    // At `at` seconds from the sequence's start, whatever else is there.
    SequencePtr Insert(float at, TweenPtr tween);
    SequencePtr AppendInterval(float seconds);
    SequencePtr AppendCallback(std::function<void()> callback);
    SequencePtr InsertCallback(float at, std::function<void()> callback);

    // The chainable set-up of every tween, answering the sequence.
    SequencePtr SetEase(Ease ease);
    SequencePtr SetDelay(float seconds);
    SequencePtr SetRealTime(bool realTime = true);
    SequencePtr SetLoops(int loops, LoopType type = LoopType::Restart);
    SequencePtr OnComplete(std::function<void()> callback);
    SequencePtr OnUpdate(std::function<void()> callback);

protected:
    void ApplyAt(double position) override;
    double CycleLength() const override;

private:
    struct Item {
        double at = 0;
        TweenPtr tween;                  // or
        std::function<void()> callback;
        int pass = -1;                   // the forward pass in which the callback ran
    };

    SequencePtr Self();
    SequencePtr Place(double at, TweenPtr tween);

    Engine& engine_;
    std::vector<Item> items_;
    double intervalEnd_ = 0;   // where appended intervals end
    double lastTweenAt_ = 0;   // where the tween added last begins, for Join
    double shownAt_ = -1;      // the position shown last; -1 before the first
    bool shownForward_ = true;
    int pass_ = 0;             // forward passes over the timeline so far
};

}  // namespace engine
