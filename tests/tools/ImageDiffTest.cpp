/*
 * Checks the picture comparison against small drawn screens, so that no stored image is needed.
 * One golden picture is compared with variants that must pass, such as slight noise or a single
 * stray pixel, and with others that must fail, such as a shifted square, strong noise or a
 * different size.
 */
#include <gtest/gtest.h>

#include "goldens/ImageDiff.h"

namespace {

using engine::Image;
using engine::Pixel;

// A grey picture with a dark square, as a button on a screen.
Image Screen(int squareX, int noise = 0) {
    // The square covers rows 40 to 59 and 20 columns from squareX, which must therefore lie
    // between 0 and 80.
    Image image(100, 100, Pixel{120, 130, 140, 255});
    for (int y = 40; y < 60; ++y)
        for (int x = squareX; x < squareX + 20; ++x) image.at(x, y) = {20, 20, 30, 255};
    // Raises red on every seventh pixel, 1429 of 10000, far more than a stray speck. With 60 the
    // background goes from 120 to 180, so the byte does not wrap.
    if (noise)
        for (int i = 0; i < 100 * 100; i += 7) {
            Pixel& p = image.pixels()[static_cast<size_t>(i)];
            p.r = static_cast<uint8_t>(p.r + noise);
        }
    return image;
}

TEST(ImageDiff, PassesRenderNoiseAndFailsAMovedButton) {
    struct Case {
        const char* what;
        Image actual;
        bool passes;
    };
    const Image golden = Screen(40);
    Image speck = golden;
    speck.at(3, 3) = {255, 255, 255, 255};  // 1 pixel of 10000: within the fraction
    const Case cases[] = {
        {"the same picture", Screen(40), true},
        {"filtering noise within the tolerance", Screen(40, 10), true},
        {"one stray pixel", speck, true},
        {"the button 4 pixels to the right", Screen(44), false},
        {"noise beyond the tolerance everywhere", Screen(40, 60), false},
    };
    for (const Case& c : cases) {
        const goldens::Diff diff = goldens::CompareImages(golden, c.actual);
        EXPECT_TRUE(diff.sameSize) << c.what;
        EXPECT_EQ(diff.passes, c.passes) << c.what << ": " << diff.differing << " pixels";
    }
    // The diff picture marks exactly the pixels that moved: 4 columns left and right of the square.
    const goldens::Diff moved = goldens::CompareImages(golden, Screen(44));
    // The square moves from columns 40-59 to 44-63. Columns 40-43 and 60-63 differ over 20 rows,
    // which makes 160 pixels.
    EXPECT_EQ(moved.differing, 2 * 4 * 20);
    EXPECT_EQ(moved.picture.at(41, 50), (Pixel{255, 0, 0, 255}));
    // (50, 50) is dark in both pictures, so it must not be marked.
    EXPECT_NE(moved.picture.at(50, 50), (Pixel{255, 0, 0, 255}));
}

TEST(ImageDiff, ADifferentSizeNeverPasses) {
    const goldens::Diff diff = goldens::CompareImages(Screen(40), Image(100, 99, Pixel{120, 130, 140, 255}));
    EXPECT_FALSE(diff.sameSize);
    EXPECT_FALSE(diff.passes);
}

}  // namespace
