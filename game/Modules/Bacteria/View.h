#pragma once
// The animated object of one bacterium: the body's clips ("in", "out",
// "awake", "sleep", "idle1".."idle5"), the sleeve that stretches towards the
// target of a move, and the sleep particles. The rules take the lengths of
// "in" and "out" as their delays, so "out" must not be longer than "in".
#include <functional>
#include <string>

#include "engine/Anim/ClipAnimation.h"
#include "engine/Core/Engine.h"
#include "engine/Tween/Tween.h"

namespace Tessil::Modules::Bacteria {

class View : public engine::Component {
public:
    engine::ClipAnimation* bodyAnimation = nullptr;
    engine::ClipAnimation* sleeveAnimation = nullptr;  // one clip, "move"; hidden when not playing
    engine::GameObject* psSleepFx = nullptr;           // shown while asleep

    bool IsAwake() const { return isAwake; }
    void SetIsAwake(bool awake);

    void In();
    void Out(std::function<void()> onOut);
    void WakeUp();
    void Sleep();
    void ShowSleeve(const engine::GameObject& target, engine::Vec2 offset);
    void ScaleSize();
    // Seconds of a body clip; an empty name means the clip set last; 0 when there is none.
    float GetClipLength(std::string_view clipName = {}) const;

    const std::string& LastClipName() const { return lastClipName; }

protected:
    void Awake() override;
    void OnDisable() override { StopAllRoutines(); }

private:
    void SetAnimation(const std::string& name, bool loop);
    void SetSleepFx(bool on);
    engine::Routine CR_Idle();
    engine::Routine CR_AfterOut(float delay, std::function<void()> onOut);

    bool isAwake = false;
    std::string lastClipName;
    engine::TweenPtr scaling;
    engine::RoutineHandle idle_;
};

}  // namespace Tessil::Modules::Bacteria
