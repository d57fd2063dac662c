/*
 * Lays out two dialogs, one with a player's profile and one for picking an item from a grid. Each
 * builder casts the view it is given, builds a panel under its root and stores pointers to the
 * parts in the dialog. StatRow makes the lines of statistics, stacked by a running y. Hats and
 * picker entries are not built here: each dialog gets a factory that makes one toggle through
 * MakeItemToggle, and the sizes needed to arrange them. Loaders, notes and buttons are left
 * switched on, so hiding them is up to the dialogs.
 */
#include "Scene/BuildProfile.h"

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectMask.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/ToggleGroup.h"
#include "engine/UI/UIImage.h"
#include "Scene/SceneKit.h"
#include "UI/Dialogs/DialogItemPicker.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/Dialogs/ItemPicker/ItemView.h"

namespace Tessil::Scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
namespace Palette = Art::Palette;
using Kit::At;
using Kit::Image;
using Kit::Label;
using Kit::Localize;
using Kit::Place;

constexpr float kPanelWidth = 1000;
constexpr float kMargin = 46;
constexpr float kIconSize = 240;
constexpr float kStatHeight = 84;

// The button hangs from the panel's top right corner by its own corner, so it covers 36 to 156
// from the right edge. The profile's name box is sized to end before that.
engine::Button* CloseButton(engine::Engine& engine, GameObject& panel) {
    const Art::UiArt& art = Art::DrawUiArt();
    Kit::ButtonStyle style;
    style.face = art.buttonRound;
    style.icon = art.icons.close;
    style.iconSize = 76;
    style.iconLift = 3;
    return Kit::MakeButton(engine, panel, "btnClose", {1, 1}, {-36, -36}, {120, 120}, style, {1, 1}).button;
}

// One statistic: its name on the left, its value on the right, on a list face.
engine::Text* StatRow(engine::Engine& engine, GameObject& panel, const char* name, float y, const char* labelId,
                      const engine::SpritePtr& icon = nullptr) {
    const Art::UiArt& art = Art::DrawUiArt();
    const float width = kPanelWidth - 2 * kMargin;
    GameObject& row = At(engine, panel, name, {0.5f, 1}, {0, y}, {width, kStatHeight}, {0.5f, 1});
    Image(row, art.listItem, true);
    engine::Text& label = Label(engine, row, "txtLabel", {42, Palette::UiGreyDark, engine::TextAlignment::Left});
    // In a row 1000 - 92 = 908 wide, the label takes 36 to 524 and the value, 280 wide and set
    // from the right, 592 to 872.
    Place(label.gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {36, 0}, {width - 420, 70});
    Localize(label, labelId);
    if (icon) Image(At(engine, row, "imgIcon", {1, 0.5f}, {-330, 0}, {56, 56}), icon, false, false, Palette::UiGoldDark);
    engine::Text& value = Label(engine, row, "txtValue", {46, Palette::UiInk, engine::TextAlignment::Right});
    Place(value.gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-36, 0}, {280, 70});
    return &value;
}

// One toggle of the picker or the hat row: the picture in a frame, the name under it, the frame
// lit while on.
UI::Dialogs::ItemPicker::ItemView* MakeItemToggle(engine::Engine& engine, GameObject& parent, Vec2 size,
                                                  engine::ToggleGroup* group) {
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& object = engine.CreateObject("Item", &parent);
    // The toggle is returned switched off and at the parent's top-left corner, so whoever calls
    // the factory has to position it and then activate it.
    object.SetActive(false);
    Place(object, {0, 1}, {0, 1}, {0, 1}, {0, 0}, size);
    auto& item = object.AddComponent<UI::Dialogs::ItemPicker::ItemView>();
    // The frame is a square as wide as the entry less 24, and the title takes the rest. For a hat
    // of 170 by 230 the frame ends at 8 + 146 = 154 and the title, 70 tall, starts at 160. The gap
    // of 6 is the same for other sizes.
    GameObject& frame = At(engine, object, "tog", {0.5f, 1}, {0, -8}, {size.x - 24, size.x - 24}, {0.5f, 1});
    Image(frame, art.listItem, true, true, Palette::UiGrey);
    item.tog = &frame.AddComponent<engine::Toggle>();
    // Created before the preview, so the gold face lies between the frame and the picture and
    // doesn't cover it.
    GameObject& lit = At(engine, frame, "imgOn", Kit::kCentre, {0, 0}, {size.x - 24, size.x - 24});
    item.tog->graphic = &Image(lit, art.listItem, true, false, Palette::UiGold);
    // Toggles in one group switch each other off; without a group the toggle stands alone.
    if (group) item.tog->SetGroup(group);
    GameObject& preview = At(engine, frame, "imgPreview", Kit::kCentre, {0, 0}, {size.x - 64, size.x - 64});
    item.imgPreview = &Image(preview, art.avatarDefault, false);
    GameObject& title = At(engine, object, "title", {0.5f, 0}, {0, 0}, {size.x - 8, size.y - size.x + 10}, {0.5f, 0});
    title.AddComponent<engine::RectMask>();
    item.txtTitle = &Label(engine, title, "txtTitle", {30, Palette::UiInk});
    item.txtTitle->bestFit = true;
    item.txtTitle->minFontSize = 20;
    return &item;
}

}  // namespace

void BuildProfileDialog(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& dialog = static_cast<UI::Dialogs::DialogProfile&>(view);
    GameObject& root = dialog.gameObject();
    const Art::UiArt& art = Art::DrawUiArt();
    dialog.texIconDefault = art.avatarDefault;

    constexpr float kPanelHeight = 1500;
    GameObject& panel = At(engine, root, "content", Kit::kCentre, {0, 40}, {kPanelWidth, kPanelHeight});
    Image(panel, art.panel, true, true);
    dialog.content = panel.GetComponent<RectTransform>();
    dialog.btnClose = CloseButton(engine, panel);

    // The icon, with the hat over it, and the picker's mark for the local player.
    GameObject& icon = At(engine, panel, "btnIcon", {0, 1}, {kMargin + 10, -90}, {kIconSize, kIconSize}, {0, 1});
    dialog.imgIcon = &Image(icon, art.avatarDefault, false, true);
    dialog.btnIcon = &icon.AddComponent<engine::Button>();
    dialog.btnIcon->disabledColor = Color::White();  // another player's icon is only not tappable
    GameObject& hat = At(engine, icon, "imgHat", Kit::kCentre, {0, 0}, {kIconSize, kIconSize});
    dialog.imgHat = &Image(hat, nullptr, false);
    GameObject& mark = At(engine, icon, "pickIcon", {1, 0}, {10, -10}, {84, 84}, {1, 0});
    Image(mark, art.buttonRound, true);
    Image(At(engine, mark, "imgGlyph", Kit::kCentre, {0, 2}, {56, 56}), art.icons.settings, false);
    dialog.pickIcon = &mark;

    const float nameLeft = kMargin + kIconSize + 50;
    // With nameLeft at 46 + 240 + 50 = 336 the width is 1000 - 336 - 170 = 494. The box ends at
    // 830, 14 before the close button's left edge at 844.
    const float nameWidth = kPanelWidth - nameLeft - 170;  // clear of the close button
    GameObject& name = At(engine, panel, "name", {0, 1}, {nameLeft, -110}, {nameWidth, 110}, {0, 1});
    // A long name first shrinks, down to size 36; what still doesn't fit is cut off by this mask.
    name.AddComponent<engine::RectMask>();
    dialog.txtName = &Label(engine, name, "txtName", {64, Palette::UiInk, engine::TextAlignment::Left});
    dialog.txtName->bestFit = true;
    dialog.txtName->minFontSize = 36;
    GameObject& rank = At(engine, panel, "rank", {0, 1}, {nameLeft, -230}, {nameWidth, 90}, {0, 1});
    Image(At(engine, rank, "imgRankIcon", {0, 0.5f}, {36, 0}, {72, 72}), art.icons.trophy, false, false, Palette::UiGoldDark);
    dialog.txtRank = &Label(engine, rank, "txtRank", {60, Palette::UiBlueDark, engine::TextAlignment::Left});
    Place(dialog.txtRank->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {90, 0}, {nameWidth - 90, 90});

    // Starts 50 below the icon, at -380. Each row takes 84 plus a gap of 16, so the five rows
    // start at -380, -480, -580, -680 and -780, and the hats at -904.
    float y = -90 - kIconSize - 50;
    dialog.txtPlace = StatRow(engine, panel, "rowPlace", y, "lbl_profile_place");
    y -= kStatHeight + 16;
    dialog.txtWins = StatRow(engine, panel, "rowWins", y, "lbl_profile_wins");
    y -= kStatHeight + 16;
    dialog.txtLoses = StatRow(engine, panel, "rowLoses", y, "lbl_profile_loses");
    y -= kStatHeight + 16;
    dialog.txtGamesLeft = StatRow(engine, panel, "rowGamesLeft", y, "lbl_profile_games_left");
    y -= kStatHeight + 16;
    dialog.txtLastSeen = StatRow(engine, panel, "goLastSeen", y, "lbl_profile_last_seen");
    // This value gets 420 instead of 280, growing to the left because its pivot is on the right.
    // It then starts at 452 and reaches into the label's box, which leaves less room for a long
    // label here.
    dialog.txtLastSeen->gameObject().GetComponent<RectTransform>()->sizeDelta.x = 420;
    // StatRow returns only the value's text. Its parent is the row itself, so hiding goLastSeen
    // removes the label and the background as well.
    dialog.goLastSeen = dialog.txtLastSeen->gameObject().parent();
    y -= kStatHeight + 40;

    // The hats the local player owns, in one row under its title.
    constexpr float kHatWidth = 170, kHatHeight = 230;
    GameObject& hats = At(engine, panel, "goHats", {0.5f, 1}, {0, y}, {kPanelWidth - 2 * kMargin, kHatHeight + 70}, {0.5f, 1});
    Localize(Label(engine, At(engine, hats, "title", {0, 1}, {0, 0}, {600, 60}, {0, 1}), "txtHats",
                   {44, Palette::UiInk, engine::TextAlignment::Left}),
             "Hats");
    GameObject& hatRow = At(engine, hats, "hatsContent", {0, 0}, {0, 0}, {kPanelWidth - 2 * kMargin, kHatHeight}, {0, 0});
    // About five hats of 170 fit into the 908 wide row; whatever lies beyond its edge is clipped.
    hatRow.AddComponent<engine::RectMask>();
    auto* hatGroup = &hatRow.AddComponent<engine::ToggleGroup>();
    dialog.hatsContent = hatRow.GetComponent<RectTransform>();
    dialog.hatWidth = kHatWidth;
    // The group is captured as a pointer and the engine by reference, so both have to outlive the
    // stored factory. The sizes need no capture because they are constexpr. The hatWidth given to
    // the dialog must stay equal to the width used here, or the hats overlap or drift apart.
    dialog.refItemHat = [&engine, hatGroup](GameObject& parent) {
        return MakeItemToggle(engine, parent, {kHatWidth, kHatHeight}, hatGroup);
    };
    dialog.goHats = &hats;

    Kit::ButtonStyle add;
    add.face = art.buttonPrimary;
    add.icon = art.icons.friends;
    add.iconX = 90;
    add.captionId = "lbl_profile_add";
    add.captionLeft = 170;
    add.fontSize = 54;
    dialog.btnAdd = Kit::MakeButton(engine, panel, "btnAdd", {0.5f, 0}, {0, 60}, {700, 150}, add, {0.5f, 0}).button;
    // Copied from the add button, so position of icon and caption and the font size stay alike.
    // Both buttons are placed in the same rectangle, and only one of them can be usable at a time.
    Kit::ButtonStyle remove = add;
    remove.face = art.buttonDanger;
    remove.icon = art.icons.close;
    remove.captionId = "lbl_profile_remove";
    dialog.btnRemove = Kit::MakeButton(engine, panel, "btnRemove", {0.5f, 0}, {0, 60}, {700, 150}, remove, {0.5f, 0}).button;

    GameObject& loader = At(engine, panel, "Loader", {0.5f, 1}, {0, -400}, {800, 120});
    Localize(Label(engine, loader, "txtLoading", {56, Palette::UiGreyDark}), "loading");
    dialog.Loader = &loader;
}

void BuildItemPickerDialog(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& dialog = static_cast<UI::Dialogs::DialogItemPicker&>(view);
    GameObject& root = dialog.gameObject();
    const Art::UiArt& art = Art::DrawUiArt();
    dialog.texIconDefault = art.avatarDefault;

    constexpr float kPanelHeight = 1000;
    GameObject& panel = At(engine, root, "content", Kit::kCentre, {0, 0}, {kPanelWidth, kPanelHeight});
    Image(panel, art.panel, true, true);
    dialog.content = panel.GetComponent<RectTransform>();
    dialog.btnClose = CloseButton(engine, panel);

    engine::Text& title = Label(engine, panel, "txtTitle", {72, Palette::UiInk});
    Place(title.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kMargin}, {640, 120});
    dialog.txtTitle = &title;

    constexpr float kListWidth = kPanelWidth - 2 * kMargin;
    constexpr int kColumns = 4;
    // The entry is a column's width plus 60 for the name: 908 / 4 = 227, so 227 + 60 = 287 tall.
    constexpr float kEntryHeight = kListWidth / kColumns + 60;
    // The list starts 200 below the panel's top and is 740 tall, which leaves 60 free at the
    // bottom. Entries beyond that are clipped by the mask.
    GameObject& list = At(engine, panel, "itemsList", {0.5f, 1}, {0, -200}, {kListWidth, kPanelHeight - 260}, {0.5f, 1});
    list.AddComponent<engine::RectMask>();
    auto* group = &list.AddComponent<engine::ToggleGroup>();
    dialog.itemsList = list.GetComponent<RectTransform>();
    // The dialog arranges the entries with these two numbers while the factory below sizes them,
    // so all three must come from the same constants.
    dialog.columns = kColumns;
    dialog.itemHeight = kEntryHeight;
    dialog.refItem = [&engine, group](GameObject& parent) {
        return MakeItemToggle(engine, parent, {kListWidth / kColumns, kEntryHeight}, group);
    };

    GameObject& none = At(engine, panel, "noItems", Kit::kCentre, {0, -40}, {820, 300});
    Localize(Label(engine, none, "txtNoItems", {50, Palette::UiGreyDark, engine::TextAlignment::Center, true, false}),
             "lbl_picker_no_items");
    // The note and the loader lie over the middle of the list, so the dialog has to hide both once
    // there are entries to show.
    dialog.noItems = &none;

    GameObject& loader = At(engine, panel, "Loader", Kit::kCentre, {0, 0}, {800, 120});
    Localize(Label(engine, loader, "txtLoading", {56, Palette::UiGreyDark}), "loading");
    dialog.Loader = &loader;
}

}  // namespace Tessil::Scene
