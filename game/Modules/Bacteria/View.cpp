/*
 * Drives one bacterium's body clips, sleeve and sleep particles, with coroutines timing the gaps
 * between clips. SetIsAwake leads either to In, which plays "in" and starts the idle loop, or to
 * Sleep, which loops "sleep". SetAnimation records the clip name, and an unnamed GetClipLength
 * reads it back, so a clip must be set before its wait is measured. Out ends every running routine
 * and reports back once the "out" clip's time has passed.
 */
#include "Modules/Bacteria/View.h"

#include <cmath>

#include "Utils/Random.h"

namespace Tessil::Modules::Bacteria {

void View::Awake() {
    if (sleeveAnimation) {
        // The sleeve shows only while its clip plays; afterwards it is hidden and back at rest.
        sleeveAnimation->OnComplete.Subscribe([this](const std::string&) {
            sleeveAnimation->Stop();
            sleeveAnimation->gameObject().SetActive(false);
        }, this);
        sleeveAnimation->gameObject().SetActive(false);
    }
}

void View::SetAnimation(const std::string& name, bool loop) {
    lastClipName = name;
    if (bodyAnimation) bodyAnimation->Play(name, loop);
}

float View::GetClipLength(std::string_view clipName) const {
    const std::string_view name = clipName.empty() ? std::string_view(lastClipName) : clipName;
    return bodyAnimation ? bodyAnimation->GetClipLength(name) : 0.0f;
}

void View::SetSleepFx(bool on) {
    // A repeated request leaves the particles alone, so the running "float" loop is not started
    // afresh.
    if (!psSleepFx || psSleepFx->activeSelf() == on) return;
    psSleepFx->SetActive(on);
    if (auto* particles = psSleepFx->GetComponent<engine::ClipAnimation>(); particles && on) particles->Play("float", true);
}

void View::SetIsAwake(bool awake) {
    // The flag goes first because CR_Idle tests it after each wait. Falling asleep does not stop
    // that routine; it ends by itself when its current wait is over.
    isAwake = awake;
    if (!awake) {
        Sleep();
        return;
    }
    gameObject().SetActive(true);
    In();
}

void View::In() {
    SetSleepFx(false);
    SetAnimation("in", false);
    StopRoutine(idle_);  // one idle loop at a time
    idle_ = StartRoutine(CR_Idle());
}

engine::Routine View::CR_Idle() {
    co_await engine::wait::Seconds(GetClipLength());
    while (isAwake) {
        SetAnimation("idle" + std::to_string(Utils::RandomOf(engine()).Range(1, 6)), false);
        co_await engine::wait::Seconds(GetClipLength());
    }
}

void View::Out(std::function<void()> onOut) {
    // The idle loop would otherwise play over "out". A CR_AfterOut still waiting is dropped too,
    // and its callback is then not called.
    StopAllRoutines();
    SetAnimation("out", false);
    StartRoutine(CR_AfterOut(GetClipLength("out"), std::move(onOut)));
}

// Both parameters are taken by value, so the coroutine keeps them after Out has returned.
engine::Routine View::CR_AfterOut(float delay, std::function<void()> onOut) {
    co_await engine::wait::Seconds(delay);
    if (onOut) onOut();
}

// Changes only the clip and the particles; isAwake and the idle loop stay as they are.
void View::WakeUp() {
    SetAnimation("awake", false);
    SetSleepFx(false);
}

void View::Sleep() {
    SetAnimation("sleep", true);
    SetSleepFx(true);
}

void View::ShowSleeve(const engine::GameObject& target, engine::Vec2 offset) {
    if (!sleeveAnimation) return;
    engine::GameObject& sleeve = sleeveAnimation->gameObject();
    const engine::Vec3 from = gameObject().WorldPosition();
    const engine::Vec3 to = target.WorldPosition();
    // Points from this view towards the target: the angle of (view - target), turned half a circle.
    const float angle = std::atan2(from.y - to.y, from.x - to.x) * 180.0f / 3.14159265f + 180.0f;
    // A target straight above gives atan2(-1, 0) = -90, so 90 degrees; one straight to the right
    // gives 180 + 180 = 360.
    sleeve.localRotation = angle;
    sleeve.localPosition = {offset.x, offset.y, 0};
    sleeve.SetActive(true);
    sleeveAnimation->Play("move", false);
}

void View::ScaleSize() {
    // Calls during a running punch are dropped, not queued; the completion below restores scale
    // one and frees the slot.
    if (scaling && scaling->IsPlaying()) return;
    engine::GameObject& object = gameObject();
    scaling = engine::DOPunchScale(object, {-0.1f, -0.1f, 0}, 0.2f, 1, 1);
    scaling->OnComplete([this, &object] {
        object.localScale = engine::Vec3::One();
        scaling.reset();
    });
}

}  // namespace Tessil::Modules::Bacteria
