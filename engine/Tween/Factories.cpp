// The tweens the factories of Tween.h make: a value between a start and an
// end (LerpTween), and a value shaken around its start (OffsetTween).
#include <memory>

#include "engine/Core/Engine.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Tween/Punch.h"
#include "engine/Tween/Tween.h"
#include "engine/Tween/TweenManager.h"

namespace engine {

namespace {

// One overloaded name for every value type, so LerpTween can blend whichever T it is made with. A
// new T needs its own overload here.
Vec2 Mix(Vec2 a, Vec2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
float Mix(float a, float b, float t) { return Lerp(a, b, t); }
Vec3 Mix(Vec3 a, Vec3 b, float t) { return Lerp(a, b, t); }
Color Mix(Color a, Color b, float t) { return Lerp(a, b, t); }

// Reaches its value only through get_ and set_, so the same class serves object fields, components
// and the caller's own variables. The start is read in Startup rather than in the constructor, so
// it is the value held when the tween begins, not when the factory was called.
template <class T>
class LerpTween final : public Tween {
public:
    LerpTween(GameObject* target, std::function<T()> get, std::function<void(T)> set, T end, float duration)
        : Tween(target, duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    void Startup() override {
        // Without a getter the start stays the value-initialised T{}.
        if (get_) start_ = get_();
    }
    void ApplyAt(double position) override {
        if (!set_) return;
        // The test below is on the eased value, not the position. A curve that overshoots may also
        // pass through exactly 1 on its way, and end_ is the right value there too.
        const float eased = EasedProgress(position);
        // The ends are set as they are, not computed, so they come out exact.
        if (eased == 1.0f) set_(end_);
        else if (eased == 0.0f) set_(start_);
        else set_(Mix(start_, end_, eased));
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T start_{};
    T end_;
};

// Adds offset(progress) to the start value; the offset is 0 at both ends.
class OffsetTween final : public Tween {
public:
    using Offset = std::function<Vec3(float)>;
    // Made with a linear ease because the offset function already gives the motion its shape. The
    // member pointer lets one class shake either the scale or the position.
    OffsetTween(GameObject& target, Vec3 GameObject::*field, Offset offset, float duration)
        : Tween(&target, duration, Ease::Linear), object_(target), field_(field), offset_(std::move(offset)) {}

protected:
    void Startup() override { start_ = object_.*field_; }
    void ApplyAt(double position) override {
        const float progress = EasedProgress(position);
        // Written from the remembered start each time, not added to the current value, so offsets
        // do not pile up from frame to frame. It also means that whatever else writes this field
        // while the tween runs is overwritten at the next step.
        object_.*field_ = progress >= 1.0f ? start_ : start_ + offset_(progress);
    }

private:
    GameObject& object_;
    Vec3 GameObject::*field_;
    Offset offset_;
    Vec3 start_;
};

// Registers the tween with the engine's manager. With a null engine the tween comes back
// unregistered, though a sequence can still drive it.
TweenPtr Started(Engine* engine, TweenPtr tween) {
    if (engine) engine->Get<TweenManager>().Add(tween);
    return tween;
}

template <class T>
TweenPtr MakeLerp(Engine* engine, GameObject* target, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    return Started(engine, std::make_shared<LerpTween<T>>(target, std::move(get), std::move(set), end, duration));
}

// The engine comes from the target, so a null target gives a tween that no manager knows of. The
// overloads taking an Engine are the way to animate a value that has no object.
template <class T>
TweenPtr OnObject(GameObject* target, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    return MakeLerp<T>(target ? &target->engine() : nullptr, target, std::move(get), std::move(set), end, duration);
}

}  // namespace

TweenPtr DOScale(GameObject& target, Vec3 end, float duration) {
    // The lambdas own nothing: they hold the plain address of the object, which is also passed on
    // as the tween's target.
    GameObject* o = &target;
    return OnObject<Vec3>(o, [o] { return o->localScale; }, [o](Vec3 v) { o->localScale = v; }, end, duration);
}

TweenPtr DOScale(GameObject& target, float uniform, float duration) {
    return DOScale(target, Vec3{uniform, uniform, uniform}, duration);
}

TweenPtr DOLocalMove(GameObject& target, Vec3 end, float duration) {
    GameObject* o = &target;
    return OnObject<Vec3>(o, [o] { return o->localPosition; }, [o](Vec3 v) { o->localPosition = v; }, end, duration);
}

// Writes x alone, so it can run beside a DOLocalMoveY with another duration or ease. DOLocalMove
// writes the whole vector and would overwrite both.
TweenPtr DOLocalMoveX(GameObject& target, float endX, float duration) {
    GameObject* o = &target;
    return OnObject<float>(o, [o] { return o->localPosition.x; }, [o](float v) { o->localPosition.x = v; }, endX, duration);
}

TweenPtr DOLocalMoveY(GameObject& target, float endY, float duration) {
    GameObject* o = &target;
    return OnObject<float>(o, [o] { return o->localPosition.y; }, [o](float v) { o->localPosition.y = v; }, endY, duration);
}

// The end is an absolute angle, blended as a plain number: from 350 to 10 it turns back through
// 180 rather than 20 degrees onwards.
TweenPtr DORotate(GameObject& target, float degrees, float duration) {
    GameObject* o = &target;
    return OnObject<float>(o, [o] { return o->localRotation; }, [o](float v) { o->localRotation = v; }, degrees, duration);
}

// The object outlives its tweens, but a component may be removed before it: look before touching.
bool StillHas(const GameObject& object, const Component* component) {
    // Only addresses are compared; the component is not dereferenced, so the pointer may belong to
    // one already removed.
    for (const auto& c : object.components())
        if (c.get() == component) return true;
    return false;
}

TweenPtr DOColor(SpriteRenderer& renderer, Color end, float duration) {
    SpriteRenderer* r = &renderer;
    GameObject* o = &renderer.gameObject();
    // The target is the owning object, so removing just the renderer does not by itself end the
    // tween; the setter then writes nothing. The getter's fallback colour only fills the start
    // value.
    return OnObject<Color>(
        o, [o, r] { return StillHas(*o, r) ? r->color : Color{}; },
        [o, r](Color c) {
            if (StillHas(*o, r)) r->color = c;
        },
        end, duration);
}

// Writes the alpha alone, so changes made to the other channels meanwhile are kept, which a
// DOColor on the same renderer would overwrite.
TweenPtr DOFade(SpriteRenderer& renderer, float alpha, float duration) {
    SpriteRenderer* r = &renderer;
    GameObject* o = &renderer.gameObject();
    return OnObject<float>(
        o, [o, r] { return StillHas(*o, r) ? r->color.a : 0.0f; },
        [o, r](float a) {
            if (StillHas(*o, r)) r->color.a = a;
        },
        alpha, duration);
}

TweenPtr DOValue(GameObject* target, std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return OnObject<float>(target, std::move(get), std::move(set), end, duration);
}

TweenPtr DOColor(GameObject* target, std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return OnObject<Color>(target, std::move(get), std::move(set), end, duration);
}

TweenPtr DOVector(GameObject* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
    return OnObject<Vec2>(target, std::move(get), std::move(set), end, duration);
}

// With no target, the tween is tied to no object's life. Whatever get and set refer to must last
// as long as the tween can run.
TweenPtr DOValue(Engine& engine, std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return MakeLerp<float>(&engine, nullptr, std::move(get), std::move(set), end, duration);
}

TweenPtr DOColor(Engine& engine, std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return MakeLerp<Color>(&engine, nullptr, std::move(get), std::move(set), end, duration);
}

TweenPtr DOVector(Engine& engine, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
    return MakeLerp<Vec2>(&engine, nullptr, std::move(get), std::move(set), end, duration);
}

// With vibrato 1, elasticity 1, a punch of 0.2 and a start scale of 1, the scale reaches 1.2 at a
// third of the duration, falls to 0.9 at two thirds (the second swing has half the size) and ends
// at 1.
TweenPtr DOPunchScale(GameObject& target, Vec3 punch, float duration, int vibrato, float elasticity) {
    auto offset = [punch, vibrato, elasticity](float t) { return punch * PunchCurve(t, vibrato, elasticity); };
    return Started(&target.engine(), std::make_shared<OffsetTween>(target, &GameObject::localScale, offset, duration));
}

// With elasticity 0 the way back stops at the start position instead of passing it.
TweenPtr DOPunchPosition(GameObject& target, Vec3 punch, float duration, int vibrato, float elasticity) {
    auto offset = [punch, vibrato, elasticity](float t) { return punch * PunchCurve(t, vibrato, elasticity); };
    return Started(&target.engine(), std::make_shared<OffsetTween>(target, &GameObject::localPosition, offset, duration));
}

// The same seed repeats the same shake. The jolts shrink in equal steps: with vibrato 4 their
// limits are 1, 0.75, 0.5 and 0.25 of the strength. Both axes share one strength, and z keeps its
// start value.
TweenPtr DOShakePosition(GameObject& target, float duration, float strength, int vibrato, uint32_t seed) {
    auto offset = [strength, vibrato, seed](float t) {
        const Vec2 o = ShakeOffset(t, {strength, strength}, vibrato, seed);
        return Vec3{o.x, o.y, 0};
    };
    return Started(&target.engine(), std::make_shared<OffsetTween>(target, &GameObject::localPosition, offset, duration));
}

}  // namespace engine
