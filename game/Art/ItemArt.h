#pragma once
// The store's pictures: the icons (round badges with a bacterium of the
// board on them, each with its own face) and the hats worn over an icon.
// Both are 256 x 256 and share one frame: a hat drawn over an icon with its
// centre raised by the catalog's "pos" (in icon widths) sits on the
// bacterium's head, which every icon keeps at the same height.
//
// The server's catalog names the pictures by item id; the item-art tool
// writes one PNG per entry of ItemPictures() for it.
#include <functional>
#include <string>
#include <vector>

#include "engine/Render/Image.h"

namespace Tessil::Art {

inline constexpr int kItemPictureSize = 256;

struct ItemPicture {
    std::string itemId;  // the catalog's id; the picture's content key is itemId + ".png"
    bool hat = false;
    float raise = 0;  // a hat's "pos" height in the catalog: its centre above the icon's, in icon widths
    std::function<engine::ImagePtr()> draw;
};

// Every icon, then every hat, in the catalog's order.
const std::vector<ItemPicture>& ItemPictures();

// An icon with a hat on it, the way the game shows a player wearing one: the hat as wide as the
// icon, its centre raised by offsetY icon widths. For the contact sheet and the tests.
engine::ImagePtr IconWithHat(const engine::Image& icon, const engine::Image* hat, float offsetX, float offsetY);

}  // namespace Tessil::Art
