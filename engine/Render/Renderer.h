#pragma once
// Draws each frame into the Window, in Render():
//   1. clears to the main camera's background colour (black without one);
//   2. every active, enabled SpriteRenderer with a sprite between the main
//      camera's clip planes, in world space through it: sortingOrder ascending, then world z
//      descending (farther first), then creation order; each at its
//      object's world position, rotation and scale, around the sprite's
//      pivot, tinted by its colour, mirrored about the pivot by flipX/flipY;
//   3. every active, enabled root UI Canvas, by sortOrder ascending (then
//      creation order), each in its hierarchy order, depth first.
// A quad with a clip rectangle (a scroll list's rows) is cut to it by SDL's
// clip rect, so a scaled copy stays valid while the list scrolls; a quad
// wholly outside its clip is not drawn at all.
//
// Textures are made from Images on first use and cached by image, remade
// when the image's version changes, and dropped once the image is gone (the
// cache holds weak references only).
//
// Why two ways of drawing: a GPU renderer takes every quad as geometry with
// bilinear filtering (from a copy filtered down to the size shown when the
// image is shrunk below half, where bilinear sampling would shimmer). SDL's software renderer (headless runs, machines with
// no GPU) is fast only for unscaled, unmodulated copies; scaled, tinted or
// mirrored copies go through its generic per-pixel path, several times
// slower. So in software the Renderer draws each axis-aligned quad from a
// cached copy of its image already scaled to the pixel size on screen,
// tinted and mirrored (made with the same filter as the Painter, so it also
// looks better than SDL's nearest sampling). A copy is made for a size asked
// for two frames running: while a sprite's size or tint changes every frame
// (a zoom, a punch, a fade) SDL scales it directly, and the copy comes once
// it settles. Copies unused for a second are dropped, and no frame makes
// more than two screenfuls of them. Rotated quads take the geometry path.
// An opaque image covering the whole screen first saves the clear.
//
// What it deliberately does not do: cameras other than the main one,
// rendering to textures, culling beyond "entirely off screen" and the clip planes, batching
// across textures.
#include <cstdint>
#include <memory>

#include "engine/Core/Engine.h"
#include "engine/Render/DrawList.h"

namespace engine {

class Renderer final : public Service {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Tests that need no pixels set this: Render then does nothing at all.
    bool skipRendering = false;

    // Frames actually drawn and presented.
    uint64_t framesDrawn() const;

    struct FrameStats {
        int sprites = 0;         // world sprites drawn
        int quads = 0;           // everything drawn, UI included
        int drawCalls = 0;       // calls into SDL
        int texturesMade = 0;    // images uploaded this frame
        int scaledCopiesMade = 0;
    };
    const FrameStats& lastFrame() const;
    size_t cachedTextures() const;

    // This frame's quads, back to front, without drawing them.
    void BuildDrawList(DrawList& list) const;

    void Render() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
