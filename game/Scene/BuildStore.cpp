/*
 * Lays out the store screen and the full-screen video, and hands the parts to their views. The
 * store's sections and tiles are not made up front: the view gets a refContainer callback that
 * makes an empty section, and that section carries a makeItem callback that makes an empty tile.
 * Both start inactive, so they have to be filled and shown after they are made. The video screen
 * is built whole, but its faces and progress fill start at zero size.
 */
#include "Scene/BuildStore.h"

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/Anim/ClipAnimation.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectMask.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Scene/SceneKit.h"
#include "Scene/Screens.h"
#include "UI/Views/Store/ContainerView.h"
#include "UI/Views/Store/ItemView.h"
#include "UI/Views/ViewStore.h"
#include "UI/Views/ViewVideo.h"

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

constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kTileSize{300, 380};
constexpr float kListTop = -660;    // below the bonus and video buttons
constexpr float kListBottom = 230;  // above the tab bar

// One tile: the picture on a light card, the name under it, and the price on a dark pill, or the
// owned mark in its place.
UI::Views::Store::ItemView* MakeTile(engine::Engine& engine, GameObject& parent) {
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& object = engine.CreateObject("Item", &parent);
    object.SetActive(false);  // the section shows it once it is filled
    object.AddComponent<RectTransform>();
    auto& tile = object.AddComponent<UI::Views::Store::ItemView>();
    Image(object, art.listItem, true, true);
    tile.btn = &object.AddComponent<engine::Button>();

    GameObject& preview = At(engine, object, "imgPreview", kTop, {0, -20}, {164, 164}, {0.5f, 1});
    tile.imgPreview = &Image(preview, art.avatarDefault, false);
    tile.imgPreview->preserveAspect = true;
    // Kept apart from the image's own sprite, so the tile still has this picture after imgPreview
    // has been given another.
    tile.defaultPreview = art.avatarDefault;

    // Names come from the catalog, in every language, so no size holds them all: a long one
    // takes two lines, and one too long even for that shrinks, always within the tile.
    GameObject& name = At(engine, object, "name", kTop, {0, -210}, {280, 76}, {0.5f, 1});
    // The name box ends 286 below the tile's top, and the price pill, 24 + 70 up from the bottom
    // of a 380-high tile, begins at 286 too. A taller box would run over the price.
    tile.txtName = &Label(engine, name, "txtName", {38, Palette::UiInk, engine::TextAlignment::Center, true, false});
    tile.txtName->bestFit = true;
    tile.txtName->minFontSize = 18;

    GameObject& price = At(engine, object, "price", {0.5f, 0}, {0, 24}, {210, 70}, {0.5f, 0});
    Image(price, art.popupPill, true);
    Image(At(engine, price, "imgCoin", {0, 0.5f}, {40, 0}, {52, 52}), art.icons.coin, false, false, Palette::UiGold);
    GameObject& priceText = At(engine, price, "value", {0, 0.5f}, {74, 0}, {120, 60}, {0, 0.5f});
    tile.txtPrice = &Label(engine, priceText, "txtPrice", {40, Palette::UiWhite, engine::TextAlignment::Left});
    tile.price = &price;

    // Shares the price pill's anchor and height above the bottom edge, so only one of the two
    // should be active at a time. It starts hidden, with the price showing.
    GameObject& owned = At(engine, object, "purchased", {0.5f, 0}, {0, 24}, {90, 70}, {0.5f, 0});
    Image(owned, art.icons.check, false, false, Palette::UiGreenDark);
    owned.SetActive(false);
    tile.purchased = &owned;
    return &tile;
}

// Makes a hidden section with a title, an empty content area and the means to add tiles to it; no
// tile exists until makeItem is called.
UI::Views::Store::ContainerView* MakeSection(engine::Engine& engine, GameObject& parent) {
    GameObject& object = engine.CreateObject("Section", &parent);
    object.SetActive(false);
    object.AddComponent<RectTransform>();
    auto& section = object.AddComponent<UI::Views::Store::ContainerView>();
    section.itemSize = kTileSize;
    GameObject& title = At(engine, object, "title", kTop, {0, 0}, {960, 100}, {0.5f, 1});
    section.txtTitle = &Label(engine, title, "txtTitle", {62, Palette::Text, engine::TextAlignment::Left});
    // Hangs below the title by the section's own titleHeight and starts with no height, as it
    // holds no tiles yet. Its width of 960 has room for three 300-wide tiles side by side, with 60
    // left for gaps.
    GameObject& content = At(engine, object, "content", kTop, {0, -section.titleHeight}, {960, 0}, {0.5f, 1});
    section.content = content.GetComponent<RectTransform>();
    // Called after this function has returned. The capture refers to the engine itself, not to a
    // local, so the engine must outlive the section.
    section.makeItem = [&engine](GameObject& into) { return MakeTile(engine, into); };
    return &section;
}

// A wide button with an icon on the left and a caption; returns it with its caption.
Kit::ButtonParts WideButton(engine::Engine& engine, GameObject& parent, const std::string& name, float y,
                            const engine::SpritePtr& face, const engine::SpritePtr& icon, const std::string& captionId,
                            float captionRight) {
    Kit::ButtonStyle style;
    style.face = face;
    style.icon = icon;
    style.iconX = 90;
    style.iconLift = 6;
    style.captionId = captionId;
    style.fontSize = 52;
    style.captionLeft = 160;
    // The left edge at 160 clears the icon centred at 90; the right edge is left to the caller,
    // who may put something on that end of the button.
    style.captionRight = captionRight;
    return Kit::MakeButton(engine, parent, name, kTop, {0, y}, {980, 150}, style, kTop);
}

}  // namespace

void BuildStoreScreen(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    // The cast is unchecked: view must really be a ViewStore.
    auto& store = static_cast<UI::Views::ViewStore&>(view);
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = store.gameObject();

    GameObject& header = At(engine, root, "title", kTop, {0, -60}, {640, 130}, {0.5f, 1});
    Localize(Label(engine, header, "txtTitle", {80, Palette::Text}), "lbl_store_title");

    GameObject& wallet = At(engine, root, "wallet", {0, 1}, {50, -210}, {320, 110}, {0, 1});
    Image(wallet, art.popupPill, true);
    Image(At(engine, wallet, "imgCoin", {0, 0.5f}, {60, 0}, {80, 80}), art.icons.coin, false, false, Palette::UiGold);
    // The coin covers 20 to 100 of the pill and the balance 115 to 305, which leaves 15 before the
    // pill's right end at 320.
    GameObject& balance = At(engine, wallet, "balance", {0, 0.5f}, {115, 0}, {190, 80}, {0, 0.5f});
    store.txtBalance = &Label(engine, balance, "txtBalance", {52, Palette::UiWhite, engine::TextAlignment::Left});

    Kit::ButtonStyle like;
    like.face = art.buttonSecondary;
    like.icon = art.icons.friends;
    like.iconX = 60;
    like.iconSize = 72;
    like.captionId = "lbl_store_like";
    like.fontSize = 44;
    like.captionLeft = 110;
    like.captionRight = 20;
    store.btnLikeFB = Kit::MakeButton(engine, root, "btnLikeFB", {1, 1}, {-50, -210}, {420, 110}, like, {1, 1}).button;

    const Kit::ButtonParts bonus =
        WideButton(engine, root, "btnBonus", -350, art.buttonPrimary, art.icons.star, "lbl_store_bonus", 330);
    store.btnBonus = bonus.button;
    GameObject& left = At(engine, bonus.button->gameObject(), "timeLeft", {1, 0.5f}, {-30, 6}, {290, 100}, {1, 0.5f});
    Image(left, art.popupPill, true);
    store.txtBonusTimeLeft = &Label(engine, left, "txtBonusTimeLeft", {48, Palette::UiWhite});
    Kit::Inset(*store.txtBonusTimeLeft->gameObject().GetComponent<RectTransform>(), 18, 18, 0, 0);
    store.txtBonusTimeLeft->bestFit = true;  // "open" is longer than a count-down in some languages
    store.txtBonusTimeLeft->minFontSize = 26;
    // Fills the pill until a time or another text is written over it.
    Localize(*store.txtBonusTimeLeft, "loading");

    store.btnWatchAds =
        WideButton(engine, root, "btnWatchAds", -520, art.buttonSecondary, art.icons.play, "lbl_store_watch", 40).button;

    GameObject& list = engine.CreateObject("scroll", &root);
    auto& listRect = list.AddComponent<RectTransform>();
    // Inset takes distances from the edges, hence the turned sign of the top. On a root 1920 high,
    // 230 below and 660 above leave a list of 1030.
    Kit::Inset(listRect, 0, 0, kListBottom, -kListTop);
    list.AddComponent<engine::RectMask>();
    auto& catcher = list.AddComponent<engine::UIImage>();  // drags between the tiles reach the list
    // With alpha 0 the image cannot be seen, yet it still covers the whole list as a target for
    // touches.
    catcher.color = Color{1, 1, 1, 0};
    auto& scroll = list.AddComponent<engine::ScrollRect>();
    GameObject& content = At(engine, list, "content", kTop, {0, 0}, {1080, 0}, {0.5f, 1});
    scroll.content = content.GetComponent<RectTransform>();
    store.scroll = &scroll;
    store.scrollContent = scroll.content;
    store.refContainer = [&engine](GameObject& parent) { return MakeSection(engine, parent); };

    // A child of the list and not of content, so it stays in place while the content scrolls and
    // can show while content is hidden. The failure panel below hangs from the list for the same
    // effect.
    GameObject& loader = At(engine, list, "Loader", kTop, {0, -200}, {800, 120}, {0.5f, 1});
    Localize(Label(engine, loader, "txtLoading", {56, Palette::Text}), "loading");
    store.Loader = &loader;
    store.loadingParts = {&content};

    // What shows when the catalog cannot be had: why, and a way to try again.
    const Kit::FailedParts failed =
        Kit::FailedPanel(engine, list, art, "lbl_store_failed", Palette::Text, kTop, {0, -120}, {0.5f, 1});
    store.btnRetry = failed.retry;
    store.failed = failed.root;
}

void BuildVideoScreen(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& video = static_cast<UI::Views::ViewVideo&>(view);
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = video.gameObject();

    GameObject& screen = Kit::FullScreen(engine, root, "screen");
    Image(screen, nullptr, true, true, Art::Rgb(18, 28, 58));  // takes every touch: nothing under the film reacts

    GameObject& caption = At(engine, screen, "caption", kTop, {0, -200}, {960, 120}, {0.5f, 1});
    Localize(Label(engine, caption, "txtCaption", {56, Palette::Text}), "lbl_video_caption");

    // The pivot is at the bottom, so the word reaches from 300 to 540 above the centre; the
    // highest face ends at 210.
    GameObject& title = At(engine, screen, "title", Kit::kCentre, {0, 300}, {1000, 240}, {0.5f, 0});
    video.title = &Kit::TitleWord(engine, title, art);

    // The faces pop up in a ring in the middle, one after another.
    const Vec2 spots[] = {{-300, 40}, {0, 100}, {300, 40}, {-300, -260}, {0, -200}, {300, -260}};
    // Matched with spots by index. The loop counts spots only, so a spot added without a sound
    // would read past the end of this array.
    const char* sounds[] = {"Hello", "Laugh", "ThumbsUp", "Squeeze1", "Think", "Win"};
    for (size_t i = 0; i < std::size(spots); ++i) {
        GameObject& face = At(engine, screen, "face" + std::to_string(i), Kit::kCentre, spots[i], {220, 220});
        // The remainder lets a short emote list repeat: with four emotes, faces 4 and 5 show
        // emotes 0 and 1. The list must not be empty, as the remainder by zero is undefined.
        Image(face, art.emotes[i % art.emotes.size()], false);
        // Scaled to nothing, so a face stays unseen until the view scales it up.
        face.localScale = {0, 0, 1};
        video.faces.push_back(face.GetComponent<RectTransform>());
        // Pushed in step with faces, so the same index gives a face and its sound. Both lists are
        // appended to, so the builder should run once per view.
        video.faceSounds.push_back(sounds[i]);
    }

    GameObject& bar = At(engine, screen, "progress", {0.5f, 0}, {0, 300}, {video.progressWidth, 40}, {0.5f, 0});
    Image(bar, art.progressFrame, true);
    // Anchored and pivoted at the left end, so widening the fill makes it grow to the right. It
    // starts at 0, and a width of progressWidth covers the whole bar.
    GameObject& fill = At(engine, bar, "fill", {0, 0.5f}, {0, 0}, {0, 40}, {0, 0.5f});
    Image(fill, art.progressFill, true);
    video.progressFill = fill.GetComponent<RectTransform>();
    GameObject& left = At(engine, screen, "timeLeft", {0.5f, 0}, {0, 370}, {200, 80}, {0.5f, 0});
    video.txtTimeLeft = &Label(engine, left, "txtTimeLeft", {56, Palette::Text});

    Kit::ButtonStyle close;
    close.face = art.buttonRound;
    close.icon = art.icons.close;
    close.iconSize = 80;
    video.btnClose = Kit::MakeButton(engine, screen, "btnClose", {1, 1}, {-40, -40}, {130, 130}, close, {1, 1}).button;
}

}  // namespace Tessil::Scene
