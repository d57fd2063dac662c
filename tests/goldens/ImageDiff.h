#pragma once
// How far a screenshot is from its golden picture. Two renders of the same
// screen may differ by a little in a few pixels (filtering, rounding of a
// different build), so a pixel only counts as different beyond a tolerance
// per channel, and a picture only fails when more than a small fraction of
// its pixels differ. A moved button or a wrapped label differs in far more.
#include <string>

#include "engine/Render/Image.h"

namespace goldens {

struct DiffOptions {
    int channelTolerance = 24;         // of 255, on any of red, green, blue
    double maxDifferingFraction = 0.002;  // of all pixels
};

struct Diff {
    bool sameSize = false;
    long differing = 0;   // pixels beyond the tolerance
    double fraction = 0;  // of all pixels
    bool passes = false;
    // The golden, faded to grey, with every differing pixel in red: where to look.
    engine::Image picture;
};

Diff CompareImages(const engine::Image& golden, const engine::Image& actual, const DiffOptions& options = {});

}  // namespace goldens
