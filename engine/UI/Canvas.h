#pragma once
// The root of a UI: a screen-space overlay drawn over the world, portrait,
// laid out in canvas units against a reference resolution of 1080x1920.
//
// Scale rule: screen pixels per canvas unit = screen width / 1080 by default
// (matchWidthOrHeight = 0), so the canvas is always 1080 units wide and as
// tall as the screen's aspect makes it (1920 at 9:16, more on taller
// phones). matchWidthOrHeight = 1 follows the height instead; values between
// blend the two logarithmically. At the default 540x960 logical screen the
// scale is 0.5 either way.
//
// Drawing order: canvases by sortOrder (then creation order); within one,
// hierarchy order, depth first, a parent before its children, so later
// siblings are in front. A Canvas below another Canvas is not a root: it is
// drawn as part of its parent's hierarchy like any other object.
//
// Clipping: an object with an enabled RectMask cuts what lies below it to its
// rect, on screen and for hit tests (nested masks cut to the overlap). A
// graphic whose rect lies wholly outside the clip is skipped, so text that
// overflows its rect into the viewport from outside it is not drawn.
//
// Layout: an object with an enabled VerticalLayoutGroup places its children
// as the traversal reaches it, when its layout is out of date, so what is
// drawn and hit-tested is always laid out.
//
// What it deliberately does not do: world-space or camera-space canvases,
// pixel-perfect snapping of images, masks shaped by an image's alpha.
#include <functional>

#include "engine/Core/Component.h"
#include "engine/Core/Math.h"
#include "engine/UI/RectTransform.h"

namespace engine {

class DrawList;
class Engine;
class Graphic;

// What a traversal knows at one graphic.
struct GraphicVisit {
    Graphic& graphic;
    const UIFrame& frame;
    float alpha;          // product of the enclosing CanvasGroups' alpha
    bool blocksRaycasts;  // no enclosing CanvasGroup turned raycasts off
    bool interactable;    // no enclosing CanvasGroup turned interaction off
    const Rect* clip;     // screen rect of the enclosing RectMasks' overlap; null when none
};

class Canvas : public Component {
public:
    int sortOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas in canvas units.
    Vec2 Size() const;
    // No Canvas above this one.
    bool IsRoot() const;
    UIFrame RootFrame() const;

    // Every enabled Graphic on an active object of this canvas, in drawing order (back to front).
    void Visit(const std::function<void(const GraphicVisit&)>& visitor) const;
    void BuildDrawList(DrawList& list) const;

    // The frame UI objects outside any canvas are laid out in: a default canvas on the screen.
    static UIFrame DefaultFrame(const Engine& engine);
    static float ScaleFactorFor(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
};

}  // namespace engine
