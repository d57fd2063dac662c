#pragma once
// One frame's drawing, as the Renderer hands it to SDL: textured or solid
// quads in screen space (logical pixels), in back-to-front order. World
// sprites and the UI both fill it, so neither knows SDL.
//
// A quad's corners are where the source region's top-left, top-right,
// bottom-right and bottom-left land; a mirrored or rotated quad simply has
// its corners elsewhere, and the Renderer finds the cheapest way to draw it.
//
// A quad may carry a clip rectangle (scroll lists): only its part inside the
// clip is drawn. While SetClip is in force, every quad added takes that clip.
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Render/Image.h"

namespace engine {

struct DrawQuad {
    ImagePtr image;   // null: a solid quad of `color`
    Rect source;      // region of the image in its pixels (y down); empty: the whole image
    Vec2 corners[4];  // top-left, top-right, bottom-right, bottom-left of the source
    Color color = Color::White();  // tint, alpha included
    bool clipped = false;
    Rect clip;        // screen rect (logical pixels) the quad is cut to, when clipped
};

class DrawList {
public:
    void Clear() {
        quads_.clear();
        clipped_ = false;
    }
    void Add(DrawQuad quad) {
        if (clipped_ && !quad.clipped) {
            quad.clipped = true;
            quad.clip = clip_;
        }
        quads_.push_back(std::move(quad));
    }
    // Quads added from now on are cut to `screenRect`, until ClearClip.
    void SetClip(Rect screenRect) {
        clipped_ = true;
        clip_ = screenRect;
    }
    void ClearClip() { clipped_ = false; }
    void AddSolid(Rect screenRect, Color color);
    void ReplaceLast(DrawQuad quad) { quads_.back() = std::move(quad); }
    const std::vector<DrawQuad>& quads() const { return quads_; }
    size_t size() const { return quads_.size(); }

private:
    std::vector<DrawQuad> quads_;
    bool clipped_ = false;
    Rect clip_;
};

inline void DrawList::AddSolid(Rect r, Color color) {
    DrawQuad q;
    q.color = color;
    q.corners[0] = {r.x, r.y};
    q.corners[1] = {r.x + r.width, r.y};
    q.corners[2] = {r.x + r.width, r.y + r.height};
    q.corners[3] = {r.x, r.y + r.height};
    Add(std::move(q));
}

}  // namespace engine
