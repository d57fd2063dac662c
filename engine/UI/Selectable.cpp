/*
 * Keeps the pressed state of a control from pointer events and fades the tint of its graphic
 * towards the matching colour. The events only set flags; Update works out the goal anew each
 * frame, so a change to interactable or to an enclosing CanvasGroup shows without any
 * notification.
 */
#include "engine/UI/Selectable.h"

#include <algorithm>

#include "engine/Core/Engine.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled()) continue;
            if (!group->interactable) return false;
            // Only the walk to the parents is cut short; other groups on this same object are
            // still checked.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

Graphic* Selectable::Target() const { return targetGraphic ? targetGraphic : gameObject().GetComponent<Graphic>(); }

Color Selectable::TargetTint() const {
    if (!IsInteractable()) return disabledColor;
    return IsPressed() ? pressedColor : normalColor;
}

void Selectable::ApplyTint(bool instant) {
    Graphic* target = Target();
    if (!target) return;
    const Color goal = TargetTint();
    if (instant || fadeDuration <= 0) {
        shownTint_ = goal;
    } else {
        // fadeDuration is the time for a full change from 0 to 1. At 0.1 s and a frame of 0.016 s
        // the step is 0.16, so white reaches 0.78 in two frames.
        const float step = static_cast<float>(engine().time().unscaledDeltaTime) / fadeDuration;
        auto toward = [&](float from, float to) {
            return from < to ? std::min(to, from + step) : std::max(to, from - step);
        };
        shownTint_ = {toward(shownTint_.r, goal.r), toward(shownTint_.g, goal.g), toward(shownTint_.b, goal.b), toward(shownTint_.a, goal.a)};
    }
    target->SetTintColor(shownTint_);
}

void Selectable::OnEnable() { ApplyTint(true); }

void Selectable::OnDisable() {
    // Otherwise a control disabled under the finger would look pressed when enabled again.
    pointerDown_ = false;
    pointerInside_ = false;
    if (Graphic* target = Target()) target->SetTintColor(Color::White());
}

void Selectable::Update() { ApplyTint(false); }

void Selectable::OnPointerDown(PointerEventData&) {
    pointerDown_ = true;
    pointerInside_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }

}  // namespace engine
