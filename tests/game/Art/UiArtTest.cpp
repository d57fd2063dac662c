/*
 * Checks the drawn UI kit, its animation clips and the map icons by measuring pixels, borders and
 * key values, with no stored reference pictures to compare against. The sprite and clip tests read
 * one shared kit through Kit() and loop over tables of named cases, so a failure reports which
 * entry broke. The map icon tests draw from Map objects instead, either parsed from the map files
 * on disk or built from a few characters of text. Their colour checks go through CountNear, which
 * counts pixels NearColour accepts, and the thresholds leave room for blended edges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "Art/UiClips.h"
#include "rules/Maps/Map.h"

namespace Tessil::Testing::ui_art_test {
namespace {

using engine::Pixel;
using engine::Sprite;
namespace Palette = Art::Palette;

// Holds a reference to the kit's sprite pointer, not a copy, so an entry must not outlive the kit
// it was taken from.
struct Named {
    std::string name;
    const Art::SpritePtr& sprite;
};

// Counts nearly solid pixels only: alpha must be above 200, so soft edges and faint glows add
// nothing.
int Opaque(const engine::Image& image) {
    int n = 0;
    for (const Pixel& p : image.pixels()) n += p.a > 200 ? 1 : 0;
    return n;
}

// The colour's 0 to 1 channels are scaled to 0 to 255 and truncated before comparing. For example,
// 0.5 becomes 127, and with a tolerance of 12 a pixel channel from 115 to 139 matches. Translucent
// pixels never match, whatever their colour.
bool NearColour(const Pixel& p, engine::Color c, int tolerance) {
    return std::abs(p.r - static_cast<int>(c.r * 255)) <= tolerance && std::abs(p.g - static_cast<int>(c.g * 255)) <= tolerance &&
           std::abs(p.b - static_cast<int>(c.b * 255)) <= tolerance && p.a > 200;
}

// Hands out a reference, so the kit behind it has to stay alive after the call; the case tables
// and the list of seen icons all point into it.
const Art::UiArt& Kit() { return Art::DrawUiArt(); }

TEST(UiArtSprites, SlicedWidgetsHaveBordersInsideTheirImageAndRoomToStretch) {
    const Art::UiArt& a = Kit();
    const Named sliced[] = {
        {"buttonPrimary", a.buttonPrimary}, {"buttonSecondary", a.buttonSecondary}, {"buttonDanger", a.buttonDanger},
        {"buttonNeutral", a.buttonNeutral}, {"buttonRound", a.buttonRound}, {"panel", a.panel}, {"dim", a.dim},
        {"popupPill", a.popupPill}, {"tabBar", a.tabBar}, {"tabHighlight", a.tabHighlight}, {"progressFrame", a.progressFrame},
        {"progressFill", a.progressFill}, {"toggleOn", a.toggleOn}, {"toggleOff", a.toggleOff}, {"sliderTrack", a.sliderTrack},
        {"sliderFill", a.sliderFill}, {"inputField", a.inputField}, {"listItem", a.listItem},
        {"ribbonBlue", a.ribbonBlue}, {"ribbonRed", a.ribbonRed}};
    for (const auto& [name, sprite] : sliced) {
        SCOPED_TRACE(name);
        // An ASSERT, because the lines below dereference the image. A failure here ends the whole
        // test, so later sprites in the table go unchecked in that run.
        ASSERT_TRUE(sprite && sprite->image && !sprite->image->empty());
        const auto& b = sprite->border;
        const float w = static_cast<float>(sprite->image->width()), h = static_cast<float>(sprite->image->height());
        // All four sides need a border, so a sprite that stretches in one direction only does not
        // belong in this table.
        EXPECT_GT(b.left, 0);
        EXPECT_GT(b.right, 0);
        EXPECT_GT(b.top, 0);
        EXPECT_GT(b.bottom, 0);
        // At least one pixel of middle both ways, or the slice has nothing to stretch.
        EXPECT_LE(b.left + b.right, w - 1) << "width " << w;
        EXPECT_LE(b.top + b.bottom, h - 1) << "height " << h;
        // A number equals its own floor only when it is whole: a border of 12.5 would be compared
        // with 12 and fail.
        EXPECT_EQ(b.left, std::floor(b.left)) << "borders fall on whole pixels";
        EXPECT_EQ(b.top, std::floor(b.top));
        EXPECT_EQ(sprite->pixelsPerUnit, 100) << "one sprite pixel, one canvas unit";
        // Counts any alpha above zero rather than using Opaque, so a sprite that is translucent
        // all over still passes.
        int visible = 0;
        for (const Pixel& p : sprite->image->pixels()) visible += p.a > 0 ? 1 : 0;
        EXPECT_GT(visible, 0);
    }
}

TEST(UiArtSprites, PicturesHaveTheirSizeAndNoSlicing) {
    const Art::UiArt& a = Kit();
    struct Case {
        std::string name;
        const Art::SpritePtr& sprite;
        int width, height;  // 0: any, within 16..512
    };
    std::vector<Case> cases{{"avatarDefault", a.avatarDefault, 256, 256}, {"avatarBot", a.avatarBot, 256, 256},
                            {"toggleKnob", a.toggleKnob, 0, 0},           {"sliderHandle", a.sliderHandle, 0, 0},
                            {"confetti", a.confetti, 0, 0}};
    // One index picks both the emote's picture and its clip name, so kEmoteClipNames must have an
    // entry for each emote picture, in the same order.
    for (size_t i = 0; i < a.emotes.size(); ++i) cases.push_back({std::string(Art::kEmoteClipNames[i]), a.emotes[i], 160, 160});
    for (size_t i = 0; i < a.languages.size(); ++i) cases.push_back({"language " + std::to_string(i), a.languages[i], 128, 128});
    for (size_t i = 0; i < a.hints.size(); ++i) cases.push_back({"hint picture " + std::to_string(i), a.hints[i], 192, 192});
    // Letters and rims are paired by index, so there must be at least as many rims as letters.
    for (size_t i = 0; i < a.titleLetters.size(); ++i) {
        cases.push_back({"title letter " + std::to_string(i), a.titleLetters[i], 0, 0});
        cases.push_back({"title rim " + std::to_string(i), a.titleRims[i], 0, 0});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.sprite && c.sprite->image && !c.sprite->image->empty());
        const int w = c.sprite->image->width(), h = c.sprite->image->height();
        // The width alone chooses the branch, so a case that fixes its width must give its exact
        // height too.
        if (c.width) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        } else {
            EXPECT_TRUE(w >= 16 && w <= 512 && h >= 16 && h <= 512) << w << "x" << h;
        }
        EXPECT_EQ(c.sprite->border.left + c.sprite->border.right + c.sprite->border.top + c.sprite->border.bottom, 0);
        // One twentieth of the area, in whole numbers: a 256 by 256 picture has 65536 pixels, so
        // it needs more than 3276 solid ones.
        EXPECT_GT(Opaque(*c.sprite->image), w * h / 20) << "mostly empty";
        // Nothing solid on the outermost pixels: a shape there was cut off by the image's edge.
        int onEdge = 0;
        // Alpha up to 128 is let through, so the faint fringe of a smoothed outline may reach the
        // edge while a solid shape may not.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && c.sprite->image->at(x, y).a > 128) ++onEdge;
        EXPECT_EQ(onEdge, 0);
    }
    // Round pictures leave their corners clear, so they sit on any background.
    for (const auto* round : {&a.avatarDefault, &a.avatarBot, &a.languages[0]}) EXPECT_EQ((*round)->image->at(0, 0).a, 0);
}

// Icons are tinted by the image that shows them: every pixel must be white, and the
// glyph must not touch the edge of its square (a clipped stroke).
TEST(UiArtSprites, IconsAreWhiteGlyphsInsideTheirSquare) {
    const Art::UiIcons& i = Kit().icons;
    const Named icons[] = {{"home", i.home},         {"pause", i.pause},       {"play", i.play},         {"restart", i.restart},
                           {"settings", i.settings}, {"soundOn", i.soundOn},   {"soundOff", i.soundOff}, {"musicOn", i.musicOn},
                           {"musicOff", i.musicOff}, {"language", i.language}, {"mail", i.mail},         {"back", i.back},
                           {"close", i.close},       {"check", i.check},       {"copy", i.copy},         {"trophy", i.trophy},     {"coin", i.coin},
                           {"chat", i.chat},         {"friends", i.friends},   {"store", i.store},       {"star", i.star},
                           {"board", i.board},       {"tutorial", i.tutorial}};
    // Remembers the icons already checked, so each new one is compared with those before it and no
    // pair is compared twice.
    std::vector<const engine::Image*> seen;
    for (const auto& [name, sprite] : icons) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(sprite && sprite->image);
        const engine::Image& image = *sprite->image;
        // The loops below use 96 as a fixed bound, so a smaller image must stop the test before
        // pixels outside it are read.
        ASSERT_EQ(image.width(), 96);
        ASSERT_EQ(image.height(), 96);
        int coloured = 0, onEdge = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const Pixel p = image.at(x, y);
                // Fully transparent pixels are skipped, since their stored colour never shows. The
                // edge check is stricter than the one for pictures: here even the faintest alpha
                // counts.
                if (p.a > 0 && (p.r != 255 || p.g != 255 || p.b != 255)) ++coloured;
                if ((x == 0 || y == 0 || x == 95 || y == 95) && p.a > 0) ++onEdge;
            }
        EXPECT_EQ(coloured, 0);
        EXPECT_EQ(onEdge, 0);
        // 96 * 96 / 12 is 768, so a glyph needs at least 769 nearly solid pixels.
        EXPECT_GT(Opaque(image), 96 * 96 / 12);
        for (const auto* other : seen) EXPECT_NE(other->pixels(), image.pixels()) << "two icons are the same picture";
        seen.push_back(&image);
    }
}

TEST(UiArtClips, EveryClipIsValidClipDataWithItsNamesAndBones) {
    const Art::UiArt& a = Kit();
    struct Case {
        std::string set;
        Art::ClipsPtr clips;
        std::vector<std::string> names;
        std::vector<std::string> bones;  // every track's bone is one of these
    };
    const Case cases[] = {
        {"emotes", a.emoteClips, {std::begin(Art::kEmoteClipNames), std::end(Art::kEmoteClipNames)}, {""}},
        {"winner", a.winnerTitleClips, {"win-blue", "win-red"}, {"Ribbon", "Title"}},
        {"title", a.titleClips, {"idle", "Squeeze", "SqueezeRage"}, {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(c.clips);
        // The JSON reader insists on ordered keys and known channels: a hand-built clip must pass it too.
        std::string error;
        // Writes the clips out and reads them back. The comparison that follows also catches a
        // value lost or changed on the way, which a successful read alone would not show.
        const auto reread = engine::AnimData::FromJson(c.clips->ToJson(), &error);
        ASSERT_TRUE(reread) << error;
        EXPECT_EQ(*reread, *c.clips);
        // Together with the Find calls below, the equal count means the set holds exactly the
        // listed names: an extra clip fails here, a missing or renamed one there.
        ASSERT_EQ(c.clips->clips.size(), c.names.size());
        for (const auto& name : c.names) {
            SCOPED_TRACE(name);
            const engine::AnimClip* clip = c.clips->Find(name);
            ASSERT_NE(clip, nullptr);
            for (const auto& track : clip->tracks) {
                EXPECT_NE(std::find(c.bones.begin(), c.bones.end(), track.bone), c.bones.end()) << "bone " << track.bone;
                // Needs at least one key in the track, because back() has no meaning on an empty
                // list. Looking at the last key is enough as keys are ordered by time, and the
                // small margin absorbs float rounding.
                EXPECT_LE(track.keys.back().time, clip->duration + 1e-4f) << "a key after the clip's end is never reached";
            }
        }
    }
}

TEST(UiArtClips, EmotesPopInFromNothingAndAreGoneWhenTheyEnd) {
    for (const auto& clip : Kit().emoteClips->clips) {
        SCOPED_TRACE(clip.name);
        for (const auto& track : clip.tracks) {
            if (track.channel == engine::AnimChannel::Alpha) {
                // Compared exactly, so the first and last alpha values must be true zeros, not
                // merely small ones.
                EXPECT_EQ(track.ValueAt(0), 0);
                EXPECT_EQ(track.ValueAt(clip.duration), 0);
            }
            // Scale is checked only at the start. At the end the alpha is already zero, so the
            // size no longer matters.
            if (track.channel == engine::AnimChannel::ScaleX || track.channel == engine::AnimChannel::ScaleY) {
                EXPECT_EQ(track.ValueAt(0), 0);
            }
        }
    }
}

// A file that does not parse is reported as a failure and left out, so the calling test still goes
// on to check the remaining maps.
std::vector<Maps::Map> ShippedMaps() {
    std::vector<Maps::Map> maps;
    // parent_path removes the last part of the path, so the macro must name the tests folder
    // without a trailing slash; with one, only the slash would go.
    const auto root = std::filesystem::path(BACTERIA_TESTS_DIR).parent_path() / "assets" / "Maps";
    std::vector<std::filesystem::path> files{root / "Tutorial.txt"};
    // The order of directory entries is unspecified, so callers must not rely on where a map
    // stands in the list. A missing folder throws.
    for (const auto& entry : std::filesystem::directory_iterator(root / "Default")) files.push_back(entry.path());
    for (const auto& file : files) {
        // Binary mode passes the line endings to the parser just as they are stored, on any
        // platform.
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto parsed = Maps::ParseMapAsset(file.stem().string(), text);
        EXPECT_TRUE(parsed.map) << file << ": " << parsed.error;
        if (parsed.map) maps.push_back(std::move(*parsed.map));
    }
    return maps;
}

// Pixels of about this colour in the box [x0, x1) x [y0, y1), by default the whole image.
int CountNear(const engine::Image& image, engine::Color c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    // A negative end means the image's full extent. Explicit bounds are not clamped, so a caller
    // must keep its box inside the image.
    if (x1 < 0) x1 = image.width();
    if (y1 < 0) y1 = image.height();
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += NearColour(image.at(x, y), c, 12) ? 1 : 0;
    return n;
}

TEST(MapIcon, EveryShippedMapShowsItsCellsAndBothSidesStartingPieces) {
    const auto maps = ShippedMaps();
    // Without this, an empty list would let the loop below pass without checking anything. Two
    // maps mean that at least one came from the Default folder.
    ASSERT_GE(maps.size(), 2u);
    for (const auto& map : maps) {
        SCOPED_TRACE(map.Name());
        const auto icon = Art::DrawMapIcon(map);
        ASSERT_TRUE(icon && icon->image);
        EXPECT_EQ(icon->image->width(), Art::kMapIconSize);
        EXPECT_EQ(icon->image->height(), Art::kMapIconSize);
        // Only lower limits are set, because the number and size of the cells differ from map to
        // map.
        EXPECT_GT(CountNear(*icon->image, Palette::Cell), 2000) << "empty cells";
        EXPECT_GT(CountNear(*icon->image, Palette::Blue), 10) << "Blue's pieces";
        EXPECT_GT(CountNear(*icon->image, Palette::Red), 10) << "Red's pieces";
    }
}

// Row 0 is the top of the board, column 0 its left; a hole shows the plate, a brick its colour.
TEST(MapIcon, CellsLandWhereTheBoardPutsThem) {
    // The smallest board with something different in each corner: 1 is Blue, s a hole, x a brick
    // and 2 Red, so a mirrored or turned drawing puts a wrong colour in some quarter.
    const Maps::Map map("Corners", Maps::Map::Types::Squares, {}, "", "1s\nx2");
    const auto icon = Art::DrawMapIcon(map);
    const engine::Image& image = *icon->image;
    constexpr int half = Art::kMapIconSize / 2;
    // Takes the quarter's column and row, each 0 or 1. For example, (1, 0) covers x from half to
    // twice half and y from 0 to half, the top right.
    auto inQuarter = [&](int qx, int qy, engine::Color c) {
        return CountNear(image, c, qx * half, qy * half, qx * half + half, qy * half + half);
    };
    EXPECT_GT(inQuarter(0, 0, Palette::Blue), 50) << "Blue at the top left";
    EXPECT_LT(inQuarter(1, 0, Palette::Cell), 30) << "the hole at the top right is open (a few edge pixels of the plate match)";
    EXPECT_GT(inQuarter(0, 1, Palette::Brick), 500) << "a brick at the bottom left";
    EXPECT_GT(inQuarter(1, 1, Palette::Red), 50) << "Red at the bottom right";
    // Rows drawn upside down would bring the brick to this quarter, and a half turn would bring
    // Red.
    for (const engine::Color other : {Palette::Red, Palette::Brick}) EXPECT_LT(inQuarter(0, 0, other), 30);
}

TEST(MapIcon, AMapWithoutCellsGivesThePlateAlone) {
    // Three ways to have no cells: no text, blank lines only, and rows made up of holes. Each must
    // still yield an image rather than a null icon.
    for (const char* text : {"", "\n\n", "ss\nss"}) {
        SCOPED_TRACE(text);
        const Maps::Map map("Empty", Maps::Map::Types::Hexagons, {}, "", text);
        const auto icon = Art::DrawMapIcon(map);
        ASSERT_TRUE(icon && icon->image);
        EXPECT_LT(CountNear(*icon->image, Palette::Cell), 30) << "no cell, only a few edge pixels of the plate";
    }
}

}  // namespace
}  // namespace Tessil::Testing::ui_art_test
