/*
 * Scales, mirrors and tints a region of one image into a rectangle of another by filtering columns
 * and rows separately. PlanAxis works out, for one axis, which source pixels feed each destination
 * pixel and with what weight; DrawImageFiltered plans both axes, sums horizontally into a
 * premultiplied float buffer, then sums that buffer vertically and writes the result. The source
 * is read completely before the destination is first written. ResampleImage runs the same path
 * into a new image.
 */
#include "engine/Render/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Render/Detail/PixelOps.h"

namespace engine {

namespace {

using detail::Premul;

struct Tap {
    int source;
    float weight;
};

// The taps of one axis: for each destination pixel, the source pixels it
// averages and how much of the destination pixel lies inside the target.
struct AxisPlan {
    int firstDest = 0;
    // The taps of destination pixel firstDest + i are taps[begin[i]] up to, but not including,
    // taps[begin[i + 1]].
    std::vector<int> begin;  // size = destination pixels + 1, ranges into taps
    std::vector<Tap> taps;
    std::vector<float> coverage;
    // The range of source pixels the taps touch, which sizes the intermediate buffer; it stays
    // empty when there is nothing to draw.
    int minSource = 0, maxSource = -1;
    int count() const { return static_cast<int>(coverage.size()); }
};

// Needs srcLimit of at least 1, or the clamps below get an upper bound under their lower one.
// Destination pixels outside 0..dstLimit are left out, but positions are still measured from the
// unclipped dstStart, so clipping does not shift the picture.
AxisPlan PlanAxis(float srcStart, float srcSize, float dstStart, float dstSize, int dstLimit, int srcLimit, bool flip) {
    AxisPlan plan;
    const int first = std::max(0, static_cast<int>(std::floor(dstStart)));
    const int last = std::min(dstLimit, static_cast<int>(std::ceil(dstStart + dstSize)));  // exclusive
    plan.firstDest = first;
    if (last <= first || srcSize <= 0 || dstSize <= 0) {
        plan.begin.push_back(0);
        return plan;
    }
    const float scale = srcSize / dstSize;
    // Half the tent's width in source pixels. Shrinking 4 pixels to 2 gives support 2: destination
    // pixel 0 samples at u = 1, pixels 0, 1 and 2 weigh 0.75, 0.75 and 0.25, and dividing by 1.75
    // gives 3/7, 3/7 and 1/7.
    const float support = std::max(1.0f, scale);
    const int srcFirst = std::clamp(static_cast<int>(std::floor(srcStart)), 0, srcLimit - 1);
    const int srcLast = std::clamp(static_cast<int>(std::ceil(srcStart + srcSize)) - 1, srcFirst, srcLimit - 1);
    plan.minSource = srcLimit;
    for (int d = first; d < last; ++d) {
        plan.begin.push_back(static_cast<int>(plan.taps.size()));
        // A target from 2.25 to 3.75 covers pixels 2 and 3 by 0.75 each.
        const float cover = std::min(static_cast<float>(d + 1), dstStart + dstSize) - std::max(static_cast<float>(d), dstStart);
        plan.coverage.push_back(std::clamp(cover, 0.0f, 1.0f));
        // The centre of a partly covered edge pixel can lie outside the target, so t is held to
        // the region's edge.
        float t = std::clamp((static_cast<float>(d) + 0.5f - dstStart) / dstSize, 0.0f, 1.0f);
        if (flip) t = 1.0f - t;
        const float u = srcStart + t * srcSize;  // sample centre in source pixels
        const int k0 = std::max(srcFirst, static_cast<int>(std::floor(u - support)));
        const int k1 = std::min(srcLast, static_cast<int>(std::ceil(u + support)));
        const size_t start = plan.taps.size();
        float total = 0;
        for (int k = k0; k <= k1; ++k) {
            const float w = 1.0f - std::abs(static_cast<float>(k) + 0.5f - u) / support;
            if (w <= 0) continue;
            plan.taps.push_back({k, w});
            total += w;
        }
        if (total <= 0) {  // a sample beyond the region's pixel centres: the nearest one
            plan.taps.resize(start);
            plan.taps.push_back({std::clamp(static_cast<int>(std::floor(u)), srcFirst, srcLast), 1.0f});
            total = 1;
        }
        // Taps cut off at the region's edge leave a smaller total; dividing by it keeps edges from
        // darkening.
        for (size_t i = start; i < plan.taps.size(); ++i) {
            plan.taps[i].weight /= total;
            plan.minSource = std::min(plan.minSource, plan.taps[i].source);
            plan.maxSource = std::max(plan.maxSource, plan.taps[i].source);
        }
    }
    // Closing entry, so begin[i + 1] also exists for the last pixel.
    plan.begin.push_back(static_cast<int>(plan.taps.size()));
    return plan;
}

}  // namespace

void DrawImageFiltered(Image& dst, const Image& src, Rect source, Rect dest, const ImageDrawOptions& options) {
    if (src.empty() || dst.empty()) return;
    if (source.width <= 0 || source.height <= 0)
        source = {0, 0, static_cast<float>(src.width()), static_cast<float>(src.height())};
    const AxisPlan xs = PlanAxis(source.x, source.width, dest.x, dest.width, dst.width(), src.width(), options.flipX);
    const AxisPlan ys = PlanAxis(source.y, source.height, dest.y, dest.height, dst.height(), src.height(), options.flipY);
    if (xs.count() == 0 || ys.count() == 0) return;

    // Horizontal pass over the source rows the vertical taps need, premultiplied.
    const auto& unit = detail::UnitTable();
    const int rows = ys.maxSource - ys.minSource + 1;
    const int cols = xs.count();
    std::vector<Premul> horizontal(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    for (int r = 0; r < rows; ++r) {
        const int sy = ys.minSource + r;
        Premul* out = &horizontal[static_cast<size_t>(r) * static_cast<size_t>(cols)];
        for (int i = 0; i < cols; ++i) {
            Premul sum;
            for (int t = xs.begin[static_cast<size_t>(i)]; t < xs.begin[static_cast<size_t>(i) + 1]; ++t) {
                const Tap tap = xs.taps[static_cast<size_t>(t)];
                const Pixel p = src.at(tap.source, sy);
                if (p.a == 0) continue;
                // Colour is weighted by alpha as well as by the tap, while alpha takes the tap
                // weight alone.
                const float wa = tap.weight * unit[p.a];
                sum.r += unit[p.r] * wa;
                sum.g += unit[p.g] * wa;
                sum.b += unit[p.b] * wa;
                sum.a += wa;
            }
            out[i] = sum;
        }
    }

    const Premul tint = detail::ToPremul(options.tint);
    for (int j = 0; j < ys.count(); ++j) {
        const int dy = ys.firstDest + j;
        const float coverY = ys.coverage[static_cast<size_t>(j)];
        for (int i = 0; i < cols; ++i) {
            Premul sum;
            for (int t = ys.begin[static_cast<size_t>(j)]; t < ys.begin[static_cast<size_t>(j) + 1]; ++t) {
                const Tap tap = ys.taps[static_cast<size_t>(t)];
                const Premul h = horizontal[static_cast<size_t>(tap.source - ys.minSource) * static_cast<size_t>(cols) + static_cast<size_t>(i)];
                sum.r += h.r * tap.weight;
                sum.g += h.g * tap.weight;
                sum.b += h.b * tap.weight;
                sum.a += h.a * tap.weight;
            }
            // Coverage multiplies across axes: a corner pixel half inside both ways gets 0.25.
            const float k = coverY * xs.coverage[static_cast<size_t>(i)];
            // With the tint premultiplied too, its alpha fades the colour channels along with
            // alpha.
            const Premul s{sum.r * tint.r * k, sum.g * tint.g * k, sum.b * tint.b * k, sum.a * tint.a * k};
            Pixel& d = dst.at(xs.firstDest + i, dy);
            if (options.replace) detail::Store(d, s);
            else detail::BlendOver(d, s);
        }
    }
    // Reached only after pixels were written; the early returns leave dst and its version alone.
    dst.MarkChanged();
}

Image ResampleImage(const Image& src, Rect source, int width, int height, const ImageDrawOptions& options) {
    // A negative size becomes zero, giving an image with no pixels to fill.
    Image out(std::max(0, width), std::max(0, height));
    ImageDrawOptions o = options;
    // Overrides the caller's choice, since the new image has nothing to blend over.
    o.replace = true;
    DrawImageFiltered(out, src, source, {0, 0, static_cast<float>(width), static_cast<float>(height)}, o);
    return out;
}

}  // namespace engine
