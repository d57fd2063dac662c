#pragma once
// Where a UI element sits: a rectangle placed against its parent's
// rectangle by anchors, a pivot, an anchored position and a size delta, in
// canvas units (the 1080x1920 reference) with y up, as in common UI systems.
//
//   anchors     anchorMin/anchorMax are fractions of the parent rect; equal
//               anchors pin a point, different ones stretch between two.
//   size        (anchorMax - anchorMin) * parent size + sizeDelta.
//   pivot       the point of this rect (fractions, (0, 0) bottom left) that
//               sits at the anchors' reference point + anchoredPosition; the
//               point that scaling and rotation turn about.
//
// The object's localScale (x, y) and localRotation apply about the pivot and
// pass on to children, so scale and punch tweens work on UI; localPosition
// x/y adds to anchoredPosition (leave it at zero unless a tween moves it).
// An object between two RectTransforms that has none of its own passes its
// parent's rect through unchanged. The root Canvas's object always spans the
// whole screen, whatever its own RectTransform says.
#include "engine/Core/Component.h"
#include "engine/Core/Math.h"
#include "engine/Render/Affine2.h"

namespace engine {

class Canvas;
class GameObject;

// A rect's local space and its way to the screen.
struct UIFrame {
    Affine2 toScreen;   // local canvas units (origin at the pivot, y up) -> logical screen pixels (y down)
    Rect rect;          // the rect in local units: x, y of its bottom-left corner
    float canvasScale = 1;  // screen pixels per canvas unit of the root canvas
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // The rect in its own local space (canvas units, relative to the pivot).
    Rect rect() const;
    Vec2 size() const;
    // The screen rectangle in logical pixels, y down; with rotation, the bounds of the turned rect.
    Rect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // A screen point in this rect's local space; false when the rect has no area (zero scale).
    bool ScreenToLocalPoint(Vec2 screenPoint, Vec2& local) const;

    // Both anchors in one go.
    void SetAnchors(Vec2 min, Vec2 max);
    // Fills the parent with `inset` canvas units to spare on every side.
    void Stretch(float inset = 0);

    UIFrame Frame() const;
    UIFrame ComputeFrame(const UIFrame& parent) const;

    // The frame of any object: the nearest RectTransform's, or the canvas's, or a default canvas's.
    static UIFrame FrameOf(const GameObject& object);
};

// The screen bounds of a frame's rect.
Rect ScreenBounds(const UIFrame& frame);
// Whether a screen point falls inside a frame's rect.
bool FrameContains(const UIFrame& frame, Vec2 screenPoint);

}  // namespace engine
