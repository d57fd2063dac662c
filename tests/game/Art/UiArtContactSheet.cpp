// Lays the whole UI kit out as it would sit on screens (sliced widgets
// stretched, icons on buttons, labels from the game's fonts) and writes
// ui_art_contact_sheet.png into the test's working folder in the build tree.
// Not a check: a picture to look at after changing the art.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Art/ArtCanvas.h"
#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "rules/Maps/Map.h"
#include "engine/Core/Engine.h"
#include "engine/Render/Fonts.h"
#include "engine/Render/Painter.h"

namespace Tessil::Testing::ui_art_contact_sheet {
namespace {

using engine::Color;
using engine::Painter;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
namespace Palette = Art::Palette;

// Nine pieces: the corners keep their size, the edges and the middle stretch.
void DrawSliced(Painter& p, const Sprite& s, Rect d, Color tint = Color::White()) {
    // The sprite's own part of its image. All source cuts are measured from its corner, not from
    // the image's.
    const Rect r = s.PixelRect();
    // Four cuts on each axis bound three strips. The source cuts and the target cuts use the same
    // border sizes, so corners are copied at their own size. With borders of 30, a target 440 wide
    // keeps 30 at each end and stretches the middle over 380.
    const float sx[4] = {r.x, r.x + s.border.left, r.x + r.width - s.border.right, r.x + r.width};
    const float sy[4] = {r.y, r.y + s.border.top, r.y + r.height - s.border.bottom, r.y + r.height};
    const float dx[4] = {d.x, d.x + s.border.left, d.x + d.width - s.border.right, d.x + d.width};
    const float dy[4] = {d.y, d.y + s.border.top, d.y + d.height - s.border.bottom, d.y + d.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const Rect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // A border of zero gives an empty strip, and a target smaller than its two borders
            // gives a middle of negative size. Both are skipped; in the second case the corners
            // are still drawn at full size and overlap.
            if (src.width > 0 && src.height > 0 && dst.width > 0 && dst.height > 0) p.DrawImage(*s.image, src, dst, tint);
        }
}

// Draws the whole sprite unsliced around a centre point. At scale 0.8 a sprite 100 wide, centred
// on x = 170, covers 130 to 210.
void DrawAt(Painter& p, const Sprite& s, Vec2 center, float scale = 1, Color tint = Color::White()) {
    const Rect r = s.PixelRect();
    p.DrawImage(*s.image, r, {center.x - r.width * scale / 2, center.y - r.height * scale / 2, r.width * scale, r.height * scale}, tint);
}

// Holds the picture and what is needed to draw on it. p() and image() return references into the
// sheet, so neither may be used after it is gone.
class Sheet {
public:
    Sheet(int w, int h) : image_(w, h), painter_(image_), engine_(engine::Engine::CreateManual()), fonts_(*engine_) {}
    Painter& p() { return painter_; }
    engine::Image& image() { return image_; }

    // Centres the text on a point by the size of its rendered image. When the fonts return no
    // image, nothing is drawn, not even the shadow.
    void Text(const std::string& text, Vec2 center, int size, Color color = Palette::UiWhite, bool bold = true, bool shadow = true) {
        engine::TextStyle style;
        style.size = size;
        style.bold = bold;
        style.color = color;
        auto img = fonts_.Render(text, style);
        if (!img) return;
        const float w = static_cast<float>(img->width()), h = static_cast<float>(img->height());
        if (shadow) {
            // The shadow is the same text rendered again in a faint dark colour, so it shares the
            // width and height measured above. It is drawn 3 pixels lower and before the text,
            // which then covers it.
            style.color = Art::WithAlpha(Palette::Pupil, 0.35f);
            if (auto s = fonts_.Render(text, style)) painter_.DrawImage(*s, {center.x - w / 2, center.y - h / 2 + 3, w, h});
        }
        painter_.DrawImage(*img, {center.x - w / 2, center.y - h / 2, w, h});
    }

private:
    // Members are built in this order, and the order matters: the painter is given the image and
    // the fonts are given the engine, so each has to come after what it uses.
    engine::Image image_;
    Painter painter_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Fonts fonts_;
};

// Reads the maps from the source tree, so the picture shows the files as they are now. Opening the
// Default folder throws if it is missing.
std::vector<Maps::Map> ShippedMaps() {
    std::vector<Maps::Map> maps;
    const std::filesystem::path root = std::filesystem::path(BACTERIA_TESTS_DIR).parent_path() / "assets" / "Maps";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(root / "Default")) files.push_back(entry.path());
    // A directory is listed in no fixed order, so sorting keeps the icons in the same places from
    // run to run. The tutorial is added afterwards and therefore comes last.
    std::sort(files.begin(), files.end());
    files.push_back(root / "Tutorial.txt");
    for (const auto& file : files) {
        // Binary mode passes the line ends to the parser as they stand in the file.
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that does not parse is left out without a message, so a missing icon on the sheet
        // can mean a broken map.
        if (auto parsed = Maps::ParseMapAsset(file.stem().string(), text); parsed.map) maps.push_back(std::move(*parsed.map));
    }
    return maps;
}

TEST(UiArtContactSheet, WritesEverySpriteLaidOut) {
    const Art::UiArt& art = Art::DrawUiArt();
    // All positions below are plain pixels on this sheet, and later drawing covers earlier
    // drawing. Moving a block means checking its neighbours by eye.
    constexpr int kW = 1600, kH = 2500;
    Sheet sheet(kW, kH);
    Painter& p = sheet.p();
    p.FillRect({0, 0, kW, kH}, Palette::Background);
    p.FillRadialGradient({kW / 2, 600}, 1400, Palette::BackgroundGlow, Palette::Background);

    // ---- a home screen sketch: title, buttons, tab bar
    {
        // All rims are drawn before any letter. Neighbours overlap by 26 pixels, so drawing letter
        // by letter would put a rim over the face of the letter before it. Both passes start at x
        // = 70 to line up.
        for (const auto* layer : {&art.titleRims, &art.titleLetters}) {
            float x = 70;
            for (size_t i = 0; i < layer->size(); ++i) {
                const auto r = (*layer)[i]->PixelRect();
                p.DrawImage(*(*layer)[i]->image, r, {x, 40 + (i % 2 == 0 ? 0.0f : 10.0f), r.width, r.height});
                x += r.width - 26;
            }
        }
        const std::pair<const Art::SpritePtr*, const char*> buttons[] = {
            {&art.buttonPrimary, "PLAY"}, {&art.buttonSecondary, "ONLINE"}, {&art.buttonDanger, "LEAVE"}, {&art.buttonNeutral, "CANCEL"}};
        float y = 260;
        for (const auto& [sprite, label] : buttons) {
            DrawSliced(p, **sprite, {70, y, 440, 140});
            // The neutral button is the only one of the four with dark text, and a dark shadow
            // under dark text would blur it, so the shadow is turned off with it.
            const bool dark = *sprite == art.buttonNeutral;
            sheet.Text(label, {290, y + 62}, 52, dark ? Palette::UiInk : Palette::UiWhite, true, !dark);
            y += 170;
        }
        // Round icon buttons and a pill-shaped one.
        const Art::SpritePtr roundIcons[] = {art.icons.settings, art.icons.soundOn, art.icons.musicOff, art.icons.tutorial};
        for (int i = 0; i < 4; ++i) {
            const Rect r{560.0f + static_cast<float>(i) * 150, 260, 126, 140};
            DrawSliced(p, *art.buttonRound, r);
            DrawAt(p, *roundIcons[i], {r.x + 63, r.y + 62}, 0.8f);
        }
        DrawSliced(p, *art.buttonPrimary, {560, 430, 300, 130});
        DrawAt(p, *art.icons.coin, {630, 488}, 0.75f, Palette::UiGoldLight);
        sheet.Text("+50", {760, 490}, 48);
        DrawSliced(p, *art.buttonRound, {890, 430, 280, 140});
        DrawAt(p, *art.icons.play, {960, 492}, 0.75f);
        sheet.Text("Watch", {1075, 492}, 40);
        // The popup notice.
        DrawSliced(p, *art.popupPill, {560, 610, 620, 100});
        DrawAt(p, *art.icons.check, {620, 658}, 0.5f, Palette::UiGreenLight);
        sheet.Text("Saved to your profile", {890, 658}, 36, Palette::UiWhite, false, false);
        // Tab bar.
        const float barY = 740;
        DrawSliced(p, *art.tabBar, {560, barY, 980, 170});
        const Art::SpritePtr tabs[] = {art.icons.home, art.icons.friends, art.icons.chat, art.icons.trophy, art.icons.store};
        for (int i = 0; i < 5; ++i) {
            // The bar is 980 wide and has five tabs, so each gets 196 and its centre lies 98 in:
            // 658, 854, 1050 and so on. The highlight goes down before the icon, which sits on top
            // of it.
            const float cx = 560 + 98 + static_cast<float>(i) * 196;
            if (i == 0) DrawSliced(p, *art.tabHighlight, {cx - 86, barY + 32, 172, 130});
            DrawAt(p, *tabs[i], {cx, barY + 94}, 0.85f, i == 0 ? Palette::UiWhite : Palette::UiGreyDark);
        }
    }
    // ---- a dialog on the dim layer
    {
        // A small screen behind the dim layer, and a dialog over it.
        DrawSliced(p, *art.buttonSecondary, {1240, 260, 300, 120});
        DrawSliced(p, *art.buttonPrimary, {1240, 580, 300, 120});
        // The order makes the effect: the dim layer covers both buttons behind it, and the panel
        // drawn next stays bright. The panel overlaps each button a little to show the difference.
        DrawSliced(p, *art.dim, {1220, 240, 340, 470});
        DrawSliced(p, *art.panel, {1235, 360, 310, 230});
        DrawAt(p, *art.icons.trophy, {1390, 440}, 0.9f, Palette::UiGold);
        sheet.Text("You won!", {1390, 530}, 40, Palette::UiInk, true, false);
        DrawSliced(p, *art.panel, {60, 950, 760, 720});
        sheet.Text("Settings", {440, 1030}, 56, Palette::UiInk, true, false);
        DrawSliced(p, *art.buttonDanger, {700, 950, 110, 120});
        DrawAt(p, *art.icons.close, {755, 1002}, 0.6f);
        DrawSliced(p, *art.inputField, {120, 1090, 640, 100});
        sheet.Text("Your name", {300, 1140}, 38, Palette::UiGreyDark, false, false);
        const char* rows[] = {"Sound", "Music"};
        for (int i = 0; i < 2; ++i) {
            const float y = 1220 + static_cast<float>(i) * 100;
            sheet.Text(rows[i], {200, y + 36}, 40, Palette::UiInk, true, false);
            const bool on = i == 0;
            DrawSliced(p, on ? *art.toggleOn : *art.toggleOff, {560, y, 150, 72});
            // The toggle spans 560 to 710. The knob's centre lies 38 from the end on either side:
            // 710 - 38 = 672 when on, 560 + 38 = 598 when off.
            DrawAt(p, *art.toggleKnob, {on ? 672.0f : 598.0f, y + 36}, 1);
        }
        sheet.Text("Volume", {200, 1460}, 40, Palette::UiInk, true, false);
        DrawSliced(p, *art.sliderTrack, {330, 1446, 380, 30});
        DrawSliced(p, *art.sliderFill, {330, 1446, 240, 30});
        // The handle's centre is where the fill ends, 330 + 240 = 570. Change the fill's width and
        // this number together.
        DrawAt(p, *art.sliderHandle, {570, 1463}, 1);
        DrawSliced(p, *art.progressFrame, {120, 1540, 640, 56});
        // The fill sits 8 pixels inside the frame: 120 + 8 across, 1540 + 8 down, and 56 - 16 = 40
        // high.
        DrawSliced(p, *art.progressFill, {128, 1548, 420, 40});
        sheet.Text("Loading 64%", {440, 1568}, 30, Palette::UiWhite, true, true);
    }
    // ---- a friends list
    {
        const char* names[] = {"Amoeba", "Robo"};
        for (int i = 0; i < 2; ++i) {
            const float y = 950 + static_cast<float>(i) * 150;
            DrawSliced(p, *art.listItem, {860, y, 680, 130});
            DrawAt(p, i == 0 ? *art.avatarDefault : *art.avatarBot, {930, y + 60}, 0.4f);
            sheet.Text(names[i], {1080, y + 45}, 40, Palette::UiInk, true, false);
            sheet.Text(i == 0 ? "Rank 1204" : "Computer", {1080, y + 88}, 28, Palette::UiGreyDark, false, false);
            DrawSliced(p, *art.buttonPrimary, {1330, y + 22, 180, 90});
            DrawAt(p, *art.icons.mail, {1420, y + 62}, 0.55f);
        }
    }
    // ---- every icon on a square of its own
    {
        const Art::UiIcons& i = art.icons;
        // This list is written by hand, so a new icon shows up on the sheet only after it is added
        // here.
        const std::pair<Art::SpritePtr, const char*> icons[] = {
            {i.home, "home"}, {i.pause, "pause"}, {i.play, "play"}, {i.restart, "restart"}, {i.settings, "settings"},
            {i.soundOn, "sound on"}, {i.soundOff, "sound off"}, {i.musicOn, "music on"}, {i.musicOff, "music off"},
            {i.language, "language"}, {i.mail, "mail"}, {i.back, "back"}, {i.close, "close"}, {i.check, "check"},
            {i.trophy, "trophy"}, {i.coin, "coin"}, {i.chat, "chat"}, {i.friends, "friends"}, {i.store, "store"},
            {i.star, "star"}, {i.board, "board"}, {i.tutorial, "tutorial"}};
        for (size_t k = 0; k < std::size(icons); ++k) {
            // Six to a row; the row comes from whole-number division, which has to happen before
            // the cast to float. Icon 7 lands in column 1 of row 1, at x = 976 and y = 1395. The
            // 22 icons fill four rows.
            const float x = 860 + static_cast<float>(k % 6) * 116, y = 1250 + static_cast<float>(k / 6) * 145;
            p.FillRoundedRect({x, y, 104, 104}, 22, Art::WithAlpha(Palette::UiWhite, 0.07f));
            DrawAt(p, *icons[k].first, {x + 52, y + 52});
            sheet.Text(icons[k].second, {x + 52, y + 118}, 18, Palette::UiGrey, false, false);
        }
    }
    // ---- people, emotes, languages, winner banners, maps
    {
        DrawAt(p, *art.avatarDefault, {170, 1990}, 0.8f);
        DrawAt(p, *art.avatarBot, {390, 1990}, 0.8f);
        for (size_t k = 0; k < art.emotes.size(); ++k)
            DrawAt(p, *art.emotes[k], {590 + static_cast<float>(k % 5) * 150, 1920 + static_cast<float>(k / 5) * 150}, 0.9f);
        for (size_t k = 0; k < art.languages.size(); ++k)
            DrawAt(p, *art.languages[k], {1340 + static_cast<float>(k % 3) * 100, 1890 + static_cast<float>(k / 3) * 100}, 0.75f);
        DrawSliced(p, *art.ribbonBlue, {60, 2170, 620, 140});
        sheet.Text("BLUE WINS", {370, 2220}, 60);
        DrawSliced(p, *art.ribbonRed, {60, 2320, 620, 140});
        sheet.Text("RED WINS", {370, 2370}, 60);
        const Color confetti[] = {Palette::Blue, Palette::UiGold, Palette::Red, Palette::UiGreen};
        // One confetti sprite is drawn four times, and only the tint changes its colour.
        for (int k = 0; k < 4; ++k) DrawAt(p, *art.confetti, {720, 2190 + static_cast<float>(k) * 70}, 1, confetti[k]);
        const auto maps = ShippedMaps();
        // Five maps to a row, with rows centred at 2240 and 2400. Ten maps fit; an eleventh would
        // be centred at 2560, below the sheet's 2500, so the sheet has to grow with the list.
        for (size_t k = 0; k < maps.size(); ++k) {
            auto icon = Art::DrawMapIcon(maps[k]);
            DrawAt(p, *icon, {840 + static_cast<float>(k % 5) * 150, 2240 + static_cast<float>(k / 5) * 160}, 0.7f);
        }
    }
    const auto path = std::filesystem::current_path() / "ui_art_contact_sheet.png";
    // Saving is the only thing checked here. A failure ends the test before the path is printed,
    // so a printed path means the picture was written.
    ASSERT_TRUE(sheet.image().SavePNG(path.string()));
    std::cout << "contact sheet: " << path.string() << "\n";
}

}  // namespace
}  // namespace Tessil::Testing::ui_art_contact_sheet
