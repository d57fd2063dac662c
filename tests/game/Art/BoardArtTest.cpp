// The bacteria's sprites are drawn whole: nothing of a body, an eye or a
// sleep letter runs into its image's edge, where it would be cut off flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "Art/BoardArt.h"

namespace Tessil::Testing {
namespace {

// The largest alpha on the image's outermost rows and columns.
int EdgeAlpha(const engine::Image& image) {
    int most = 0;
    for (int x = 0; x < image.width(); ++x)
        most = std::max({most, static_cast<int>(image.at(x, 0).a), static_cast<int>(image.at(x, image.height() - 1).a)});
    for (int y = 0; y < image.height(); ++y)
        most = std::max({most, static_cast<int>(image.at(0, y).a), static_cast<int>(image.at(image.width() - 1, y).a)});
    return most;
}

TEST(BacteriumArt, EveryPartIsDrawnWholeInsideItsImage) {
    for (bool blue : {true, false}) {
        const Art::BacteriumArt art = Art::DrawBacteriumArt(blue);
        const std::pair<const char*, const engine::SpritePtr*> parts[] = {
            {"body", &art.body}, {"eye", &art.eye}, {"eyelid", &art.eyelid}, {"sleepZ", &art.sleepZ}};
        for (const auto& [name, sprite] : parts) {
            ASSERT_TRUE(*sprite && (*sprite)->image) << name;
            EXPECT_EQ(EdgeAlpha(*(*sprite)->image), 0) << (blue ? "blue " : "red ") << name;
        }
        // Round: as wide as it is tall (the shade shows a little below), measured on its opaque pixels.
        const engine::Image& body = *art.body->image;
        int left = body.width(), right = -1, top = body.height(), bottom = -1;
        for (int y = 0; y < body.height(); ++y)
            for (int x = 0; x < body.width(); ++x)
                if (body.at(x, y).a > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_NEAR(right - left, bottom - top, 0.05 * body.width());
    }
}

}  // namespace
}  // namespace Tessil::Testing
