#pragma once
// Where the game's portrait canvas sits in a frame of another shape (a
// desktop window, a headless frame, a phone's screen): fitted whole, centred,
// with a plain border on the two sides it does not fill. Drawing goes frame
// <- canvas through ToFrame; touches come back through ToCanvas, the same
// transform, so a tap lands on what is drawn under it.
#include "engine/Core/Math.h"

namespace engine {

// Portrait 9:16: the widest canvas the game lays out for. Taller screens keep
// their full height (the layout stretches, as on a tall phone).
inline constexpr float kWidestCanvasAspect = 9.0f / 16.0f;

struct Letterbox {
    Rect view;        // the canvas in frame pixels
    float scale = 1;  // frame pixels per canvas pixel

    Vec2 ToCanvas(Vec2 frame) const { return {(frame.x - view.x) / scale, (frame.y - view.y) / scale}; }
    Vec2 ToFrame(Vec2 canvas) const { return {view.x + canvas.x * scale, view.y + canvas.y * scale}; }
};

// The canvas scaled to fit the frame whole, centred.
Letterbox FitCanvas(Vec2 frame, Vec2 canvas);

// The canvas a frame of this size shows, in whole pixels: the frame itself,
// unless it is wider than `widestAspect` (width / height), when it is as wide
// as that aspect allows at the frame's height.
Vec2 CanvasForFrame(Vec2 frame, float widestAspect = kWidestCanvasAspect);

}  // namespace engine
