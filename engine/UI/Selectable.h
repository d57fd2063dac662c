#pragma once
// The base of UI controls a touch can press (Button, Toggle, Slider,
// Dropdown, InputField): the interactable flag and the tint of the
// target graphic for the normal, pressed and disabled looks.
//
// Pressed means the touch that began on this control is down and over it;
// sliding off shows the normal look again, sliding back the pressed one.
// The tint fades over fadeDuration seconds of real time, so it works while
// the game is paused (timeScale 0).
#include "engine/Core/Component.h"
#include "engine/Core/Math.h"
#include "engine/UI/PointerEvents.h"

namespace engine {

class Graphic;

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;  // null: the Graphic on this object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;

    // Its own flag and every enclosing CanvasGroup's interactable.
    bool IsInteractable() const;
    bool IsPressed() const { return pointerDown_ && pointerInside_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Graphic* Target() const;
    Color TargetTint() const;

private:
    void ApplyTint(bool instant);

    bool pointerDown_ = false;
    bool pointerInside_ = false;
    Color shownTint_ = Color::White();
};

}  // namespace engine
