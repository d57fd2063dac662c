#pragma once
// The service that drives tweens: once per frame, in LateUpdate (after the
// components' Update and the routines), it advances every tween by the
// frame's game time, or by its real time for tweens set to real time. It
// kills a scene object's tweens when the object is destroyed.
//
// The factories in Tween.h and Sequence.h hand their tweens over here; code
// rarely needs this class except to kill many tweens at once.
//
// Not here: pausing all tweens (set Time::timeScale, or Pause each tween),
// fixed-step updates, tween pooling.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Tween/Tween.h"

namespace engine {

class TweenManager final : public Service {
public:
    explicit TweenManager(Engine& engine) : engine_(engine) {}

    // Starts driving a tween; it first moves in the next frame. A tween with a target is also
    // remembered under it, so it dies with it (even after a sequence took it over).
    void Add(const TweenPtr& tween);

    // Kills the tweens made on `target` (those inside sequences too). Answers how many were active.
    int Kill(const GameObject& target, bool complete = false);
    int KillAll(bool complete = false);
    size_t ActiveCount() const;  // tweens driven from here, not counting those inside sequences

    void LateUpdate() override;
    void OnObjectDestroyed(GameObject& object) override;

private:
    void ForgetFinished();

    Engine& engine_;
    std::vector<TweenPtr> tweens_;
    // Every tween made on an object, by that object, until the object goes.
    std::unordered_map<const GameObject*, std::vector<std::weak_ptr<Tween>>> byTarget_;
    size_t addedSinceCleanup_ = 0;
};

}  // namespace engine
