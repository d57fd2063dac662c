/*
 * Compares two pictures pixel by pixel, counting those beyond the tolerance and painting the diff
 * picture in the same pass; the share of differing pixels then decides.
 */
#include "ImageDiff.h"

#include <algorithm>
#include <cstdlib>

namespace goldens {

Diff CompareImages(const engine::Image& golden, const engine::Image& actual, const DiffOptions& options) {
    Diff diff;
    diff.sameSize = golden.width() == actual.width() && golden.height() == actual.height();
    // passes is still false here, so two empty pictures do not match. The return also keeps a zero
    // pixel count out of the division below.
    if (!diff.sameSize || golden.empty()) return diff;
    diff.picture = engine::Image(golden.width(), golden.height());
    for (int y = 0; y < golden.height(); ++y)
        for (int x = 0; x < golden.width(); ++x) {
            const engine::Pixel g = golden.at(x, y), a = actual.at(x, y);
            const int delta = std::max({std::abs(g.r - a.r), std::abs(g.g - a.g), std::abs(g.b - a.b)});
            // The sum is at most 765, and 765 / 12 gives 63, so the grey stays between 128 and
            // 191.
            const auto grey = static_cast<uint8_t>(128 + (g.r + g.g + g.b) / 12);
            if (delta > options.channelTolerance) {
                ++diff.differing;
                diff.picture.at(x, y) = {255, 0, 0, 255};
            } else {
                diff.picture.at(x, y) = {grey, grey, grey, 255};
            }
        }
    const double pixels = static_cast<double>(golden.width()) * golden.height();
    diff.fraction = static_cast<double>(diff.differing) / pixels;
    diff.passes = diff.fraction <= options.maxDifferingFraction;
    return diff;
}

}  // namespace goldens
