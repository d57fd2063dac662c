#pragma once
// Tweens: a value moved from where it is to where it should be over some
// seconds, shaped by an easing curve. This header offers the Tween handle
// and the factories that make the everyday ones:
//
//   DOScale(object, 1.2f, 0.3f)->SetEase(Ease::OutBack)->SetDelay(0.1f);
//   DOLocalMove(object, {0, 2, 0}, 0.5f)->OnComplete([] { ... });
//   DOValue(&object, get, set, 0.0f, 1.0f)->SetRealTime();
//   DOPunchScale(object, {-0.1f, -0.1f, 0}, 0.2f, 1, 1);
//
// Sequences (Sequence.h) chain tweens and are tweens themselves. The
// TweenManager service (TweenManager.h) advances every tween once per frame
// in LateUpdate, in game time or, per tween, in real time.
//
// Rules a caller can rely on:
// - A tween first moves in the frame after it was made, and reads its start
//   value then (after its delay), not when it was made.
// - The last update of a finished tween sets the end value exactly, whatever
//   the ease (Back and Elastic overshoot only in between).
// - A tween made on a GameObject dies with it: it is killed, without its
//   OnComplete, when the object is destroyed. Factories without a target
//   take the Engine; those tweens live until they finish or are killed.
// - OnComplete runs once, when the tween finishes or is killed with
//   complete = true; never for a plain Kill.
// - The default ease is OutQuad (starts quick, settles softly), except for
//   punches and shakes, which carry their own curve and default to Linear.
//
// Not here: tweening of arbitrary properties by name or reflection, speed-
// based durations, relative ("by") tweens, rewinding a finished tween.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Core/Math.h"
#include "engine/Tween/Ease.h"

namespace engine {

class Engine;
class GameObject;
class SpriteRenderer;
class TweenManager;
class TweenSequence;

enum class LoopType {
    Restart,  // every cycle runs from the start value to the end value
    Yoyo,     // cycles alternate forwards and backwards
};

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- set-up; each returns the tween, so calls chain
    TweenPtr SetEase(Ease ease);
    TweenPtr SetDelay(float seconds);
    // Real time is not slowed or paused by Time::timeScale.
    TweenPtr SetRealTime(bool realTime = true);
    // loops < 0 repeats forever; 0 and 1 both play once.
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenPtr OnComplete(std::function<void()> callback);
    TweenPtr OnUpdate(std::function<void()> callback);  // after every change of the value

    // ---- control
    // Stops the tween for good. complete = true first jumps to the end value and runs OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    // ---- state
    bool IsActive() const { return !killed_ && !complete_; }  // neither finished nor killed
    bool IsPlaying() const { return IsActive() && !paused_; }  // waiting out a delay counts as playing
    bool IsComplete() const { return complete_; }
    // One cycle, or all of them; without the delay. Endless loops answer infinity.
    float Duration(bool includeLoops = true) const;
    float Elapsed() const { return static_cast<float>(elapsed_); }  // since it began, delay included
    float delay() const { return delay_; }
    Ease ease() const { return ease_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    bool realTime() const { return realTime_; }
    GameObject* target() const { return target_; }

protected:
    Tween(GameObject* target, float duration, Ease ease = Ease::OutQuad);

    // Once, when the delay has passed: read the value to start from.
    virtual void Startup() {}
    // Shows the tween `position` seconds into a cycle (0..CycleLength(), yoyo turns already taken).
    virtual void ApplyAt(double position) = 0;
    virtual double CycleLength() const { return duration_; }
    // position / CycleLength() through the ease; 1 for an empty cycle.
    float EasedProgress(double position) const;
    bool playingForward() const { return forward_; }

private:
    friend class TweenManager;
    friend class TweenSequence;

    void Advance(double seconds) { Goto(elapsed_ + seconds); }
    // Moves to `elapsed` seconds since the tween began (delay included), applying and raising callbacks.
    void Goto(double elapsed);
    double TotalLength() const;          // delay + every cycle; infinity when endless
    double LengthInSequence() const;     // endless loops count once inside a sequence

    GameObject* target_;
    float duration_;
    float delay_ = 0;
    Ease ease_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;

    double elapsed_ = 0;
    int64_t cycle_ = -1;        // the cycle shown last; -1 before the first
    bool forward_ = true;
    bool started_ = false;      // Startup ran
    bool complete_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool nested_ = false;       // driven by a sequence, not by the manager
    uint64_t addedFrame_ = 0;   // the frame it was handed to the manager; it waits for the next
};

// ---- factories on a scene object; the tween dies with the object
TweenPtr DOScale(GameObject& target, Vec3 end, float duration);
TweenPtr DOScale(GameObject& target, float uniform, float duration);
TweenPtr DOLocalMove(GameObject& target, Vec3 end, float duration);
TweenPtr DOLocalMoveX(GameObject& target, float endX, float duration);
TweenPtr DOLocalMoveY(GameObject& target, float endY, float duration);
TweenPtr DORotate(GameObject& target, float degrees, float duration);  // local rotation about z
TweenPtr DOColor(SpriteRenderer& renderer, Color end, float duration);
TweenPtr DOFade(SpriteRenderer& renderer, float alpha, float duration);

// Any value reached through a getter and a setter. The tween dies with `target`; a null target
// makes a tween that only runs inside a sequence (nothing else drives it): use the Engine overload.
TweenPtr DOValue(GameObject* target, std::function<float()> get, std::function<void(float)> set, float end, float duration);
TweenPtr DOColor(GameObject* target, std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
TweenPtr DOVector(GameObject* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
TweenPtr DOValue(Engine& engine, std::function<float()> get, std::function<void(float)> set, float end, float duration);
TweenPtr DOColor(Engine& engine, std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
TweenPtr DOVector(Engine& engine, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);

// A punch swings the value from its start towards start + punch and back, `vibrato` times over
// the duration, each swing smaller, and settles exactly on the start. elasticity (0..1) is how
// far it swings past the start on the way back: 0 never passes it, 1 as far as the swing before.
TweenPtr DOPunchScale(GameObject& target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchPosition(GameObject& target, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Shakes the local position in x and y by up to `strength`, `vibrato` jolts over the duration,
// fading out and ending exactly where it started. The same seed makes the same shake.
TweenPtr DOShakePosition(GameObject& target, float duration, float strength = 1, int vibrato = 10, uint32_t seed = 1);

}  // namespace engine
