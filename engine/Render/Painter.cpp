// Painter: sections
//   1. paints (solid colour or gradient)
//   2. the per-pixel fill loop shared by the distance-based shapes
//   3. the scanline area accumulator for polygons
//   4. the public drawing calls
#include "engine/Render/Painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Render/Detail/PixelOps.h"
#include "engine/Render/Resample.h"

namespace engine {

using detail::Premul;

// ---- 1. paints -------------------------------------------------------------

Gradient Gradient::Linear(Vec2 from, Vec2 to, Color start, Color end) {
    Gradient g;
    g.kind = Kind::Linear;
    g.from = from;
    g.to = to;
    g.start = start;
    g.end = end;
    return g;
}

Gradient Gradient::Radial(Vec2 center, float radius, Color inner, Color outer) {
    Gradient g;
    g.kind = Kind::Radial;
    g.center = center;
    g.radius = radius;
    g.start = inner;
    g.end = outer;
    return g;
}

namespace {

float GradientParameter(const Gradient& g, Vec2 p) {
    if (g.kind == Gradient::Kind::Radial) {
        if (g.radius <= 0) return 1;
        return std::clamp((p - g.center).Length() / g.radius, 0.0f, 1.0f);
    }
    const Vec2 axis = g.to - g.from;
    const float length2 = axis.x * axis.x + axis.y * axis.y;
    if (length2 <= 0) return 0;
    const Vec2 d = p - g.from;
    return std::clamp((d.x * axis.x + d.y * axis.y) / length2, 0.0f, 1.0f);
}

Color Unpremultiply(Premul p) {
    if (p.a <= 0) return Color::Clear();
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// A solid colour, or a gradient through a table of 1024 steps (finer than 8-bit output can
// show), so a pixel costs its parameter and a lookup.
class Paint {
public:
    explicit Paint(Color c) : solid_(detail::ToPremul(Clamped(c))) { detail::Store(solidPixel_, solid_); }
    explicit Paint(const Gradient& g) : gradient_(true), radial_(g.kind == Gradient::Kind::Radial) {
        if (radial_) {
            origin_ = g.center;
            scale_ = g.radius > 0 ? 1 / g.radius : 0;
        } else {
            origin_ = g.from;
            const Vec2 axis = g.to - g.from;
            const float length2 = axis.x * axis.x + axis.y * axis.y;
            axis_ = length2 > 0 ? axis * (1 / length2) : Vec2{};
        }
        const Premul start = detail::ToPremul(Clamped(g.start)), end = detail::ToPremul(Clamped(g.end));
        table_.resize(kSteps);
        tablePixels_.resize(kSteps);
        for (int i = 0; i < kSteps; ++i) {
            const float u = static_cast<float>(i) / (kSteps - 1);
            table_[static_cast<size_t>(i)] = detail::LerpPremul(start, end, u);
            detail::Store(tablePixels_[static_cast<size_t>(i)], table_[static_cast<size_t>(i)]);
        }
    }

    Premul At(float x, float y) const { return gradient_ ? table_[Step(x, y)] : solid_; }
    // The straight pixel for full coverage.
    Pixel PixelAt(float x, float y) const { return gradient_ ? tablePixels_[Step(x, y)] : solidPixel_; }
    bool Invisible() const { return !gradient_ && solid_.a <= 0; }
    bool IsSolid() const { return !gradient_; }

    // Pixels x0..x1 of a row at centre height cy, fully covered.
    void FillFull(Pixel* row, int x0, int x1, float cy) const {
        if (!gradient_) {
            if (solidPixel_.a == 255) std::fill(row + x0, row + x1 + 1, solidPixel_);
            else
                for (int x = x0; x <= x1; ++x) detail::BlendOver(row[x], solid_);
            return;
        }
        for (int x = x0; x <= x1; ++x) {
            const size_t step = Step(static_cast<float>(x) + 0.5f, cy);
            const Pixel p = tablePixels_[step];
            if (p.a == 255) row[x] = p;
            else detail::BlendOver(row[x], table_[step]);
        }
    }

private:
    static constexpr int kSteps = 1024;

    static Color Clamped(Color c) {
        return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)};
    }

    size_t Step(float x, float y) const {
        const float dx = x - origin_.x, dy = y - origin_.y;
        float t;
        if (radial_) t = scale_ > 0 ? std::sqrt(dx * dx + dy * dy) * scale_ : 1.0f;
        else t = dx * axis_.x + dy * axis_.y;
        return static_cast<size_t>(std::clamp(t, 0.0f, 1.0f) * (kSteps - 1) + 0.5f);
    }

    Premul solid_;
    Pixel solidPixel_;
    bool gradient_ = false;
    bool radial_ = false;
    Vec2 origin_, axis_;
    float scale_ = 0;
    std::vector<Premul> table_;
    std::vector<Pixel> tablePixels_;
};

// ---- 2. the fill loop ------------------------------------------------------

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelBox BoxOf(const Image& image, float minX, float minY, float maxX, float maxY) {
    PixelBox b;
    b.x0 = std::max(0, static_cast<int>(std::floor(minX)));
    b.y0 = std::max(0, static_cast<int>(std::floor(minY)));
    b.x1 = std::min(image.width(), static_cast<int>(std::ceil(maxX)));
    b.y1 = std::min(image.height(), static_cast<int>(std::ceil(maxY)));
    return b;
}

// Blends `paint` into every pixel of the box, weighted by coverage(x, y) at the pixel centre.
template <class Coverage>
void FillBox(Image& image, PixelBox box, const Paint& paint, Coverage coverage) {
    if (box.empty() || paint.Invisible()) return;
    for (int y = box.y0; y < box.y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        for (int x = box.x0; x < box.x1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            const float c = coverage(cx, cy);
            if (c <= 0) continue;
            detail::BlendOver(image.at(x, y), detail::Scale(paint.At(cx, cy), std::min(c, 1.0f)));
        }
    }
    image.MarkChanged();
}

// Where a round shape lies along one row, in pixel-centre x: nothing outside [outer0, outer1];
// fully covered inside [inner0, inner1] (may be empty); partly covered in between.
struct RowSpan {
    float outer0 = 1, outer1 = 0;
    float inner0 = 1, inner1 = 0;
};

// Like FillBox, but the shape is only evaluated near its edge: rows give their spans, and the
// fully covered middle is filled without evaluating the shape (a plain store for opaque colours).
template <class Spans, class Coverage>
void FillSpans(Image& image, PixelBox box, const Paint& paint, Spans spans, Coverage coverage) {
    if (box.empty() || paint.Invisible()) return;
    for (int y = box.y0; y < box.y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        const RowSpan span = spans(cy);
        if (span.outer1 < span.outer0) continue;
        // Pixel x covers centre x + 0.5: the first index whose centre is >= a is ceil(a - 0.5).
        const int x0 = std::max(box.x0, static_cast<int>(std::ceil(span.outer0 - 0.5f)));
        const int x1 = std::min(box.x1 - 1, static_cast<int>(std::floor(span.outer1 - 0.5f)));
        int i0 = x1 + 1, i1 = x1;  // the fully covered pixels; empty unless the row has some
        if (span.inner1 >= span.inner0) {
            i0 = std::max(x0, static_cast<int>(std::ceil(span.inner0 - 0.5f)));
            i1 = std::min(x1, static_cast<int>(std::floor(span.inner1 - 0.5f)));
            if (i1 < i0) {
                i0 = x1 + 1;
                i1 = x1;
            }
        }
        Pixel* row = &image.at(0, y);
        auto edge = [&](int from, int to) {
            for (int x = from; x <= to; ++x) {
                const float cx = static_cast<float>(x) + 0.5f;
                const float c = coverage(cx, cy);
                if (c > 0) detail::BlendOver(row[x], detail::Scale(paint.At(cx, cy), std::min(c, 1.0f)));
            }
        };
        edge(x0, i0 - 1);
        if (i0 <= i1) paint.FillFull(row, i0, i1, cy);
        edge(std::max(i0, i1 + 1), x1);
    }
    image.MarkChanged();
}

// The span of a disc of radius r centred at cx on a row dy from its centre; `margin` pixels of
// the rim are left to the per-pixel coverage on each side.
RowSpan DiscSpan(float cx, float r, float dy, float margin) {
    RowSpan s;
    const float ro = r + margin, ri = r - margin;
    if (std::abs(dy) >= ro) return s;
    const float wo = std::sqrt(ro * ro - dy * dy);
    s.outer0 = cx - wo;
    s.outer1 = cx + wo;
    if (ri > 0 && std::abs(dy) < ri) {
        const float wi = std::sqrt(ri * ri - dy * dy);
        s.inner0 = cx - wi;
        s.inner1 = cx + wi;
    }
    return s;
}

float EdgeCoverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.0f, 1.0f); }

// Overlap of the unit interval [p, p+1] with [a, b].
float Overlap(float p, float a, float b) { return std::clamp(std::min(p + 1, b) - std::max(p, a), 0.0f, 1.0f); }

void FillRectWith(Image& image, Rect r, const Paint& paint) {
    if (r.width <= 0 || r.height <= 0) return;
    const float x1 = r.x + r.width, y1 = r.y + r.height;
    FillBox(image, BoxOf(image, r.x, r.y, x1, y1), paint, [&](float cx, float cy) {
        return Overlap(cx - 0.5f, r.x, x1) * Overlap(cy - 0.5f, r.y, y1);
    });
}

void FillCircleWith(Image& image, Vec2 c, float radius, const Paint& paint) {
    if (radius <= 0) return;
    const float thin = std::min(1.0f, 2 * radius);  // a dot smaller than a pixel is fainter, not bigger
    const float margin = thin < 1 ? radius + 1 : 1.0f;  // tiny dots: every pixel through the coverage
    FillSpans(image, BoxOf(image, c.x - radius - 1, c.y - radius - 1, c.x + radius + 1, c.y + radius + 1), paint,
              [&](float y) { return DiscSpan(c.x, radius, y - c.y, margin); },
              [&](float x, float y) {
                  const float dx = x - c.x, dy = y - c.y;
                  return EdgeCoverage(std::sqrt(dx * dx + dy * dy) - radius) * thin;
              });
}

void FillEllipseWith(Image& image, Vec2 c, float rx, float ry, const Paint& paint) {
    if (rx <= 0 || ry <= 0) return;
    if (rx == ry) return FillCircleWith(image, c, rx, paint);
    const float thin = std::min(1.0f, 2 * std::min(rx, ry));
    const float irx = 1 / rx, iry = 1 / ry;
    // Rows span the ellipse grown and shrunk by a pixel and a half: what lies between is evaluated.
    auto spans = [&](float y) {
        RowSpan s;
        const float dy = y - c.y;
        auto halfWidth = [&](float grow) {
            const float ax = rx + grow, ay = ry + grow;
            if (ax <= 0 || ay <= 0 || std::abs(dy) >= ay) return -1.0f;
            return ax * std::sqrt(1 - (dy * dy) / (ay * ay));
        };
        const float wo = halfWidth(1.5f), wi = halfWidth(-1.5f);
        if (wo < 0) return s;
        s.outer0 = c.x - wo;
        s.outer1 = c.x + wo;
        if (wi >= 0 && thin >= 1) {
            s.inner0 = c.x - wi;
            s.inner1 = c.x + wi;
        }
        return s;
    };
    FillSpans(image, BoxOf(image, c.x - rx - 1, c.y - ry - 1, c.x + rx + 1, c.y + ry + 1), paint, spans, [&](float x, float y) {
        const float dx = (x - c.x) * irx, dy = (y - c.y) * iry;
        const float f = std::sqrt(dx * dx + dy * dy);
        if (f < 0.5f) return thin;
        // First-order distance to the rim: (f - 1) / |grad f|.
        const float gx = dx * irx, gy = dy * iry;
        const float gradient = std::sqrt(gx * gx + gy * gy) / f;
        return EdgeCoverage((f - 1) / gradient) * thin;
    });
}

void FillRoundedRectWith(Image& image, Rect r, float radius, const Paint& paint) {
    if (r.width <= 0 || r.height <= 0) return;
    const float hx = r.width / 2, hy = r.height / 2;
    radius = std::clamp(radius, 0.0f, std::min(hx, hy));
    if (radius < 0.5f) return FillRectWith(image, r, paint);
    const float cx = r.x + hx, cy = r.y + hy;
    // A row crosses the straight sides, or the corner discs of `radius` centred inside them.
    auto spans = [&](float y) {
        RowSpan s;
        const float dy = std::abs(y - cy);
        const float band = hy - radius;  // half-height of the straight part
        if (dy <= band) {
            s.outer0 = cx - hx - 1;
            s.outer1 = cx + hx + 1;
            s.inner0 = cx - hx + 1;
            s.inner1 = cx + hx - 1;
            if (dy > hy - 1) s.inner1 = s.inner0 - 1;  // a row at the top or bottom edge
            return s;
        }
        const RowSpan corner = DiscSpan(0, radius, dy - band, 1.0f);
        if (corner.outer1 < corner.outer0) return s;
        const float straight = hx - radius;
        s.outer0 = cx - straight + corner.outer0;
        s.outer1 = cx + straight + corner.outer1;
        if (corner.inner1 >= corner.inner0) {
            s.inner0 = cx - straight + corner.inner0;
            s.inner1 = cx + straight + corner.inner1;
        }
        return s;
    };
    FillSpans(image, BoxOf(image, r.x, r.y, r.x + r.width, r.y + r.height), paint, spans, [&](float x, float y) {
        const float qx = std::abs(x - cx) - (hx - radius), qy = std::abs(y - cy) - (hy - radius);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
        return EdgeCoverage(d);
    });
}

// ---- 3. polygon area accumulation ------------------------------------------
//
// Each edge adds, pixel by pixel along the rows it crosses, the signed height
// it spans there, split between the pixel it passes through (by how much of
// that pixel lies to its right) and the next one; a running sum along the row
// then gives each pixel's covered area. The sum's magnitude clamped to 1 is
// nonzero winding.

class AreaAccumulator {
public:
    AreaAccumulator(PixelBox box) : box_(box), width_(box.x1 - box.x0), height_(box.y1 - box.y0),
        cells_(static_cast<size_t>(width_ + 2) * static_cast<size_t>(std::max(0, height_)), 0.0f) {}

    void AddEdge(Vec2 a, Vec2 b) {
        a = {a.x - static_cast<float>(box_.x0), a.y - static_cast<float>(box_.y0)};
        b = {b.x - static_cast<float>(box_.x0), b.y - static_cast<float>(box_.y0)};
        if (a.y == b.y) return;
        float direction = 1;
        if (a.y > b.y) {
            std::swap(a, b);
            direction = -1;
        }
        const float dxdy = (b.x - a.x) / (b.y - a.y);
        const int rowFirst = std::max(0, static_cast<int>(std::floor(a.y)));
        const int rowLast = std::min(height_, static_cast<int>(std::ceil(b.y)));  // exclusive
        for (int row = rowFirst; row < rowLast; ++row) {
            const float ya = std::max(a.y, static_cast<float>(row));
            const float yb = std::min(b.y, static_cast<float>(row + 1));
            if (yb <= ya) continue;
            AddRowPiece(row, a.x + (ya - a.y) * dxdy, a.x + (yb - a.y) * dxdy, (yb - ya) * direction);
        }
    }

    template <class Blend>
    void Resolve(Blend blend) const {
        for (int row = 0; row < height_; ++row) {
            const float* cells = Row(row);
            float sum = 0;
            for (int i = 0; i < width_; ++i) {
                sum += cells[i];
                const float coverage = std::min(std::abs(sum), 1.0f);
                if (coverage > 1e-4f) blend(box_.x0 + i, box_.y0 + row, coverage);
            }
        }
    }

private:
    float* Row(int row) { return &cells_[static_cast<size_t>(row) * static_cast<size_t>(width_ + 2)]; }
    const float* Row(int row) const { return &cells_[static_cast<size_t>(row) * static_cast<size_t>(width_ + 2)]; }

    // A straight piece of an edge within one row, from x0 to x1, spanning `height` (signed).
    void AddRowPiece(int row, float x0, float x1, float height) {
        const float w = static_cast<float>(width_);
        // Left of the box it covers every pixel of the row; right of it, none: clip to [0, w].
        const float lo = std::min(x0, x1), hi = std::max(x0, x1);
        if (hi <= 0) return AddVertical(row, 0, height);
        if (lo >= w) return;
        const float span = hi - lo;
        if (span <= 1e-6f) return AddVertical(row, lo, height);
        float start = lo;
        if (lo < 0) {
            AddVertical(row, 0, height * (-lo / span));
            start = 0;
        }
        const float end = std::min(hi, w);
        for (float x = start; x < end;) {
            const float column = std::floor(x);
            const float next = std::min(end, column + 1);
            AddInColumn(row, static_cast<int>(column), (x + next) / 2, height * ((next - x) / span));
            x = next;
        }
    }

    void AddVertical(int row, float x, float height) {
        const float column = std::min(std::floor(x), static_cast<float>(width_));
        AddInColumn(row, static_cast<int>(column), x, height);
    }

    // The piece lies in pixel `column`, its mean x at `mid`.
    void AddInColumn(int row, int column, float mid, float height) {
        float* cells = Row(row);
        const float right = std::clamp(static_cast<float>(column + 1) - mid, 0.0f, 1.0f);
        cells[column] += height * right;
        cells[column + 1] += height * (1 - right);
    }

    PixelBox box_;
    int width_, height_;
    std::vector<float> cells_;
};

void FillPolygonWith(Image& image, const std::vector<Vec2>& points, const Paint& paint) {
    if (points.size() < 3 || paint.Invisible()) return;
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (Vec2 p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Columns left of the image still matter (they cover what lies right of them): start at 0 at the latest.
    PixelBox box = BoxOf(image, minX, minY, maxX + 1, maxY);
    if (box.empty()) return;
    AreaAccumulator area(box);
    for (size_t i = 0; i < points.size(); ++i) area.AddEdge(points[i], points[(i + 1) % points.size()]);
    area.Resolve([&](int x, int y, float coverage) {
        detail::BlendOver(image.at(x, y), detail::Scale(paint.At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), coverage));
    });
    image.MarkChanged();
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a, ap = p - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    const float t = length2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / length2, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).Length();
}

}  // namespace

Color Gradient::At(Vec2 p) const {
    return Unpremultiply(detail::LerpPremul(detail::ToPremul(start), detail::ToPremul(end), GradientParameter(*this, p)));
}

// ---- 4. the public calls ---------------------------------------------------

void Painter::Clear(Color color) {
    const Pixel p{detail::ToByte(color.r), detail::ToByte(color.g), detail::ToByte(color.b), detail::ToByte(color.a)};
    std::fill(image_.pixels().begin(), image_.pixels().end(), p);
    image_.MarkChanged();
}

void Painter::FillRect(Rect rect, Color color) { FillRectWith(image_, rect, Paint(color)); }
void Painter::FillRect(Rect rect, const Gradient& gradient) { FillRectWith(image_, rect, Paint(gradient)); }
void Painter::FillCircle(Vec2 center, float radius, Color color) { FillCircleWith(image_, center, radius, Paint(color)); }
void Painter::FillCircle(Vec2 center, float radius, const Gradient& gradient) {
    FillCircleWith(image_, center, radius, Paint(gradient));
}
void Painter::FillEllipse(Vec2 center, float radiusX, float radiusY, Color color) {
    FillEllipseWith(image_, center, radiusX, radiusY, Paint(color));
}
void Painter::FillEllipse(Vec2 center, float radiusX, float radiusY, const Gradient& gradient) {
    FillEllipseWith(image_, center, radiusX, radiusY, Paint(gradient));
}
void Painter::FillRoundedRect(Rect rect, float radius, Color color) { FillRoundedRectWith(image_, rect, radius, Paint(color)); }
void Painter::FillRoundedRect(Rect rect, float radius, const Gradient& gradient) {
    FillRoundedRectWith(image_, rect, radius, Paint(gradient));
}
void Painter::FillPolygon(const std::vector<Vec2>& points, Color color) { FillPolygonWith(image_, points, Paint(color)); }
void Painter::FillPolygon(const std::vector<Vec2>& points, const Gradient& gradient) {
    FillPolygonWith(image_, points, Paint(gradient));
}

void Painter::FillRadialGradient(Vec2 center, float radius, Color inner, Color outer) {
    const Gradient g = Gradient::Radial(center, radius, inner, outer);
    FillCircleWith(image_, center, radius, Paint(g));
}

void Painter::StrokeCircle(Vec2 center, float radius, float width, Color color) {
    if (width <= 0 || radius <= 0) return;
    const float outer = radius + width / 2, inner = radius - width / 2;
    const float thin = std::min(1.0f, width);
    FillBox(image_, BoxOf(image_, center.x - outer - 1, center.y - outer - 1, center.x + outer + 1, center.y + outer + 1),
            Paint(color), [&](float x, float y) {
                const float dx = x - center.x, dy = y - center.y;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float inside = EdgeCoverage(d - outer);
                const float hole = inner > 0 ? EdgeCoverage(d - inner) : 0.0f;
                return (inside - hole) * thin;
            });
}

void Painter::StrokePolyline(const std::vector<Vec2>& points, float width, Color color, bool closed) {
    if (points.empty() || width <= 0) return;
    if (points.size() == 1) return FillCircle(points[0], width / 2, color);
    const float half = width / 2;
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (Vec2 p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const PixelBox box = BoxOf(image_, minX - half - 1, minY - half - 1, maxX + half + 1, maxY + half + 1);
    if (box.empty()) return;
    // The distance to the nearest segment, each segment touching only the pixels near it.
    const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    std::vector<float> nearest(static_cast<size_t>(bw) * static_cast<size_t>(bh), std::numeric_limits<float>::max());
    const size_t segments = closed ? points.size() : points.size() - 1;
    for (size_t s = 0; s < segments; ++s) {
        const Vec2 a = points[s], b = points[(s + 1) % points.size()];
        const PixelBox sb = BoxOf(image_, std::min(a.x, b.x) - half - 1, std::min(a.y, b.y) - half - 1,
                                  std::max(a.x, b.x) + half + 1, std::max(a.y, b.y) + half + 1);
        for (int y = sb.y0; y < sb.y1; ++y)
            for (int x = sb.x0; x < sb.x1; ++x) {
                float& d = nearest[static_cast<size_t>(y - box.y0) * static_cast<size_t>(bw) + static_cast<size_t>(x - box.x0)];
                d = std::min(d, DistanceToSegment({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, a, b));
            }
    }
    const float thin = std::min(1.0f, width);
    FillBox(image_, box, Paint(color), [&](float x, float y) {
        const size_t i = static_cast<size_t>(static_cast<int>(y) - box.y0) * static_cast<size_t>(bw) +
                         static_cast<size_t>(static_cast<int>(x) - box.x0);
        return EdgeCoverage(nearest[i] - half) * thin;
    });
}

void Painter::DrawImage(const Image& image, Rect dest) {
    DrawImageFiltered(image_, image, {}, dest, {});
}

void Painter::DrawImage(const Image& image, Rect source, Rect dest, Color tint) {
    ImageDrawOptions options;
    options.tint = tint;
    DrawImageFiltered(image_, image, source, dest, options);
}

}  // namespace engine
