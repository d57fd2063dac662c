#pragma once
// Antialiased CPU drawing into an engine::Image: the game draws all of its
// art with this at start-up (cells, bacteria and their faces, buttons).
//
// Coordinates are the image's pixels: (0, 0) is the top-left corner of the
// top-left pixel, x to the right, y down, so pixel (i, j) covers the square
// [i, i+1] x [j, j+1] and FillRect({0, 0, w, h}) covers the whole image.
// Colours are straight (not premultiplied) RGBA and every shape is blended
// "source over" what is already there.
//
// How edges are smoothed: round shapes (circles, ellipses, rounded rects,
// rings, thick lines) use the distance from each pixel centre to the edge,
// which gives the covered fraction to within a few percent; polygons use an
// exact signed-area accumulation per scanline (nonzero winding, so concave
// and self-touching outlines fill correctly). 4x4 supersampling was
// rejected: 16 shape tests per edge pixel, and only 17 levels of grey.
//
// What it deliberately does not do: transforms, clipping paths, text (use
// engine::Fonts), Bezier curves (pass a flattened polyline).
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Render/Image.h"

namespace engine {

// A colour that varies over the shape it fills.
struct Gradient {
    enum class Kind { Linear, Radial };
    Kind kind = Kind::Linear;
    Vec2 from, to;      // linear: `start` at `from`, `end` at `to`, constant across
    Vec2 center;        // radial: `start` at the centre, `end` at `radius` and beyond
    float radius = 0;
    Color start, end;

    static Gradient Linear(Vec2 from, Vec2 to, Color start, Color end);
    static Gradient Radial(Vec2 center, float radius, Color inner, Color outer);
    // The colour at a point (interpolated in premultiplied alpha, so a fade to
    // transparent does not darken).
    Color At(Vec2 p) const;
};

class Painter {
public:
    explicit Painter(Image& target) : image_(target) {}

    Image& target() const { return image_; }

    // Sets every pixel (no blending).
    void Clear(Color color = Color::Clear());

    void FillRect(Rect rect, Color color);
    void FillRect(Rect rect, const Gradient& gradient);
    void FillCircle(Vec2 center, float radius, Color color);
    void FillCircle(Vec2 center, float radius, const Gradient& gradient);
    void FillEllipse(Vec2 center, float radiusX, float radiusY, Color color);
    void FillEllipse(Vec2 center, float radiusX, float radiusY, const Gradient& gradient);
    // radius is clamped to half the shorter side; 0 gives sharp corners.
    void FillRoundedRect(Rect rect, float radius, Color color);
    void FillRoundedRect(Rect rect, float radius, const Gradient& gradient);
    // Any simple or self-intersecting outline (nonzero winding); fewer than 3 points draw nothing.
    void FillPolygon(const std::vector<Vec2>& points, Color color);
    void FillPolygon(const std::vector<Vec2>& points, const Gradient& gradient);

    // A ring centred on the circle of `radius`, `width` wide.
    void StrokeCircle(Vec2 center, float radius, float width, Color color);
    // Round joins and round caps; `closed` joins the last point to the first.
    void StrokePolyline(const std::vector<Vec2>& points, float width, Color color, bool closed = false);

    // A disc of `radius` shading from `inner` at the centre to `outer` at the rim.
    void FillRadialGradient(Vec2 center, float radius, Color inner, Color outer);

    // The whole of `image` scaled into `dest`, filtered (bilinear when enlarging,
    // area-averaged when shrinking), blended over.
    void DrawImage(const Image& image, Rect dest);
    void DrawImage(const Image& image, Rect source, Rect dest, Color tint = Color::White());

private:
    Image& image_;
};

}  // namespace engine
