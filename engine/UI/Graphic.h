#pragma once
// The base of everything the UI draws. A Graphic fills its object's
// RectTransform (an object without one draws nothing) and may catch touches.
//
// Hit-test rule (GraphicRaycaster): a graphic is a raycast target when
// raycastTarget is set, the component is enabled, its object is active,
// no enclosing CanvasGroup has blocksRaycasts off, and the point lies in its
// rect (scale and rotation included; a zero-sized rect never hits). Colour
// and alpha play no part: a fully transparent image still catches touches,
// which is how invisible blockers behind dialogs work. To let touches
// through, clear raycastTarget or a group's blocksRaycasts.
#include "engine/Core/Component.h"
#include "engine/Core/Math.h"
#include "engine/Render/DrawList.h"
#include "engine/UI/RectTransform.h"

namespace engine {

class Canvas;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The root canvas above this graphic, if any.
    Canvas* canvas() const;

    // A multiplier that Selectables set for their pressed and disabled looks, apart from `color`
    // (which the game and its tweens own).
    Color tintColor() const { return tint_; }
    void SetTintColor(Color tint) { tint_ = tint; }

    // The colour drawn: color x tint, alpha times the groups' alpha.
    Color DrawColor(float groupAlpha) const;

    // Whether the screen point falls on this graphic laid out in `frame`.
    virtual bool Raycast(Vec2 screenPoint, const UIFrame& frame) const;
    // Adds this graphic's quads for one frame.
    virtual void Populate(DrawList& list, const UIFrame& frame, float groupAlpha) = 0;

protected:
    // A quad for the local rect `local` (canvas units, y up) showing `source` of `image`.
    static void AddQuad(DrawList& list, const UIFrame& frame, Rect local, ImagePtr image, Rect source, Color color);

private:
    Color tint_ = Color::White();
};

}  // namespace engine
