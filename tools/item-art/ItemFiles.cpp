/*
 * Turns the drawn catalog pictures into PNG files in a folder, or into one large contact sheet.
 * Both paths take their pictures from ItemPictures and draw them afresh on each call. Failures
 * come back as a return value plus a text in problem, which is set only when something went wrong.
 */
#include "ItemFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Art/ArtCanvas.h"
#include "Art/ItemArt.h"
#include "Art/Palette.h"
#include "engine/Render/Painter.h"

namespace ItemArt {

namespace {

// A file that cannot be opened reads as an empty string, so the comparisons below see it as
// different and go on to write it.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes bytes to path unless the file already holds them.
bool WriteIfDifferent(const std::filesystem::path& path, const std::string& bytes, std::string& problem) {
    // With an error code, exists reports a failure as false rather than throwing, and the write is
    // then tried.
    std::error_code error;
    if (std::filesystem::exists(path, error) && ReadAll(path) == bytes) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (out) return true;
    problem = "cannot write " + path.string();
    return false;
}

}  // namespace

int WritePictures(const std::string& dir, std::string& problem) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        problem = "cannot make " + dir + ": " + error.message();
        return -1;
    }
    int written = 0;
    for (const auto& picture : Tessil::Art::ItemPictures()) {
        const auto png = picture.draw()->EncodePNG();
        if (!png) {
            problem = "cannot encode " + picture.itemId;
            return -1;
        }
        const std::filesystem::path path = std::filesystem::path(dir) / (picture.itemId + ".png");
        // Compared here as well because WriteIfDifferent returns true both for a write and for an
        // unchanged file, while written must count only the former.
        if (std::filesystem::exists(path, error) && ReadAll(path) == *png) continue;
        if (!WriteIfDifferent(path, *png, problem)) return -1;
        ++written;
    }
    return written;
}

engine::ImagePtr ContactSheet() {
    using Tessil::Art::ItemPictures;
    // raises runs parallel to hats: entry i of both belongs to the same hat.
    std::vector<engine::ImagePtr> icons, hats;
    std::vector<float> raises;
    for (const auto& picture : ItemPictures()) {
        if (picture.hat) {
            hats.push_back(picture.draw());
            raises.push_back(picture.raise);
        } else {
            icons.push_back(picture.draw());
        }
    }
    // Cells of half size: an icon with room above it for a hat.
    constexpr int kCell = 128, kCellH = 192, kGap = 8;
    // With 10 icons and 3 hats the sheet has 4 rows and measures 8 + 10 * 136 = 1368 by 8 + 4 *
    // 200 = 808.
    const int columns = static_cast<int>(icons.size());
    const int rows = 1 + static_cast<int>(hats.size());
    auto sheet = Tessil::Art::NewCanvas(kGap + columns * (kCell + kGap), kGap + rows * (kCellH + kGap));
    engine::Painter p(*sheet);
    p.Clear(Tessil::Art::Palette::Background);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Row 0 is the bare row, so row r takes hat r - 1.
            const engine::Image* hat = row == 0 ? nullptr : hats[static_cast<size_t>(row - 1)].get();
            const float raise = row == 0 ? 0 : raises[static_cast<size_t>(row - 1)];
            const auto cell = Tessil::Art::IconWithHat(*icons[static_cast<size_t>(column)], hat, 0, raise);
            const float x = static_cast<float>(kGap + column * (kCell + kGap)), y = static_cast<float>(kGap + row * (kCellH + kGap));
            p.DrawImage(*cell, {x, y, kCell, kCellH});
        }
    return sheet;
}

bool WriteContactSheet(const std::string& path, std::string& problem) {
    if (ContactSheet()->SavePNG(path)) return true;
    problem = "cannot write " + path;
    return false;
}

}  // namespace ItemArt
