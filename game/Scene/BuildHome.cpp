#include "Scene/BuildHome.h"
#include "Scene/SceneKit.h"
#include "Scene/Screens.h"
#include "Startup.h"

#include <string>

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/Anim/ClipAnimation.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectMask.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Modules/Languages/LanguageApplier.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleAds.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/Store/ModuleStore.h"
#include "UI/Dialogs/DialogSettings.h"
#include "UI/Views/Maps/ItemView.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewMaps.h"

namespace Tessil::Scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
namespace Palette = Art::Palette;
using Kit::At;
using Kit::Image;
using Kit::Inset;
using Kit::Label;
using Kit::Localize;


constexpr Vec2 kTop{0.5f, 1}, kCentre{0.5f, 0.5f};
constexpr float kMatchButtonWidth = 980;  // room for the longest caption ("CONTRE L'ORDINATEUR") beside the icon
constexpr float kMatchButtonHeight = 180;

// A wide button: an icon on the left, its label beside it.
engine::Button& MatchButton(engine::Engine& engine, GameObject& parent, const std::string& name, float y,
                            const engine::SpritePtr& face, const engine::SpritePtr& icon, const std::string& labelId,
                            float labelRight = 40) {
    // The icon is 104 wide around 110 and so ends at 162, just before the caption at 170. With the
    // usual right margin of 40 the caption has 980 - 170 - 40 = 770 units.
    Kit::ButtonStyle style;
    style.face = face;
    style.icon = icon;
    style.iconSize = 104;
    style.iconX = 110;
    style.iconLift = 6;
    style.captionId = labelId;
    style.upper = true;
    style.fontSize = 56;
    style.captionLeft = 170;
    style.captionRight = labelRight;
    return *Kit::MakeButton(engine, parent, name, kCentre, {0, y}, {kMatchButtonWidth, kMatchButtonHeight}, style).button;
}

// A round button with one white icon.
engine::Button& RoundButton(engine::Engine& engine, GameObject& parent, const std::string& name, Vec2 anchor,
                            Vec2 position, const engine::SpritePtr& icon) {
    // The anchor is passed as the pivot too, so the position is the gap to that corner: (-40, -40)
    // at the top right leaves 40 on both sides, whatever the button's size.
    Kit::ButtonStyle style;
    style.face = Art::DrawUiArt().buttonRound;
    style.icon = icon;
    style.iconSize = 96;
    return *Kit::MakeButton(engine, parent, name, anchor, position, {150, 150}, style, anchor).button;
}

// ---- the title: one letter a bone, side by side on a common baseline; the letters' rims, bones
// of their own, lie behind all the letters so the word has one outline.
void BuildTitle(engine::Engine& engine, GameObject& root, UI::Views::ViewHome& home, const Art::UiArt& art) {
    // Low enough to leave the wallet and the rank room under the profile.
    GameObject& title = At(engine, root, "title", kTop, {0, -575}, {1000, 240}, {0.5f, 0});
    home.title = title.GetComponent<RectTransform>();
    auto& clip = Kit::TitleWord(engine, title, art);
    home.titleAnimation = &clip;
    // The tap area covers the word; it draws nothing.
    GameObject& hit = At(engine, title, "btnTitle", kCentre, {0, 0}, {1000, 240});
    auto& hitImage = hit.AddComponent<engine::UIImage>();
    // Only the alpha is zero. The image itself stays enabled, since it is what a tap hits for the
    // button.
    hitImage.color = Color{1, 1, 1, 0};
    home.btnTitle = &hit.AddComponent<engine::Button>();
}

// ---- profile, wallet and bonus: hidden by the view until their data comes.
void BuildPanels(engine::Engine& engine, GameObject& root, UI::Views::ViewHome& home, const Art::UiArt& art) {
    GameObject& profile = At(engine, root, "profile", {0, 1}, {40, -40}, {700, 150}, {0, 1});  // clear of the gear
    Image(profile, art.listItem, true, true);
    GameObject& avatar = At(engine, profile, "imgAvatar", {0, 0.5f}, {80, 0}, {120, 120});
    home.imgAvatar = &Image(avatar, art.avatarDefault, false);
    home.imgHat = &Image(At(engine, avatar, "imgHat", kCentre, {0, 0}, {120, 120}), nullptr, false);
    home.imgHat->SetEnabled(false);
    home.texIconDefault = art.avatarDefault;
    // A long name (16 characters) shrinks to fit the panel, and past the smallest size it is cut at
    // the panel's edge rather than spilling out of it.
    GameObject& name = At(engine, profile, "name", {0, 0.5f}, {160, 0}, {510, 100}, {0, 0.5f});
    name.AddComponent<engine::RectMask>();
    home.txtName = &Label(engine, name, "txtName", {52, Palette::UiInk, engine::TextAlignment::Left});
    home.txtName->bestFit = true;
    home.txtName->minFontSize = 28;
    home.profile = profile.GetComponent<RectTransform>();
    // The whole panel, avatar and name, opens the player's own profile.
    home.btnProfile = &profile.AddComponent<engine::Button>();

    GameObject& wallet = At(engine, root, "wallet", {0, 1}, {40, -210}, {320, 110}, {0, 1});
    Image(wallet, art.popupPill, true);
    Image(At(engine, wallet, "imgCoin", {0, 0.5f}, {60, 0}, {80, 80}), art.icons.coin, false, false, Palette::UiGold);
    GameObject& balance = At(engine, wallet, "balance", {0, 0.5f}, {115, 0}, {180, 80}, {0, 0.5f});
    home.txtCoinBalance = &Label(engine, balance, "txtCoinBalance", {52, Palette::UiWhite, engine::TextAlignment::Left});
    home.wallet = wallet.GetComponent<RectTransform>();

    GameObject& rank = At(engine, root, "rank", {0, 1}, {380, -210}, {260, 110}, {0, 1});
    Image(rank, art.popupPill, true);
    Image(At(engine, rank, "imgRank", {0, 0.5f}, {60, 0}, {76, 76}), art.icons.trophy, false, false, Palette::UiGold);
    GameObject& rankValue = At(engine, rank, "value", {0, 0.5f}, {115, 0}, {125, 80}, {0, 0.5f});
    home.txtRank = &Label(engine, rankValue, "txtRank", {52, Palette::UiWhite, engine::TextAlignment::Left});
    home.rank = rank.GetComponent<RectTransform>();

    GameObject& bonus = At(engine, root, "bonus", kCentre, {0, 300}, {620, 120});  // under the title
    Image(bonus, art.popupPill, true);
    Image(At(engine, bonus, "imgStar", {0, 0.5f}, {70, 0}, {80, 80}), art.icons.star, false, false, Palette::UiGold);
    GameObject& left = At(engine, bonus, "left", kCentre, {40, 0}, {460, 90});
    home.txtBonusTimeLeft = &Label(engine, left, "txtBonusTimeLeft", {48, Palette::UiWhite});
    home.bonus = bonus.GetComponent<RectTransform>();
}

}  // namespace

void BuildHomeScreen(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    // The cast is not checked; the view must be the ViewHome one.
    auto& home = static_cast<UI::Views::ViewHome&>(view);
    // May be null when the scene has no settings dialog. The button is still made, so btnSettings
    // is set either way, but it is hidden at the end.
    UI::Dialogs::DialogSettings* settings = context.ui.Get<UI::Dialogs::DialogSettings>();
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = home.gameObject();
    BuildTitle(engine, root, home, art);
    BuildPanels(engine, root, home, art);

    // The match buttons sit below the middle: a notice pops up in the middle and drifts upwards, and
    // must not cover the button that asked for it.
    home.btnOnline = &MatchButton(engine, root, "btnOnline", -150, art.buttonPrimary, art.icons.language,
                                  "lbl_home_play_online", 220);
    // The entry price sits on the online button, on a dark pill with a coin.
    GameObject& price = At(engine, home.btnOnline->gameObject(), "price", {1, 0.5f}, {-30, 6}, {190, 96}, {1, 0.5f});
    // The pill's right side is 30 in from the button's and it is 190 wide, so it takes up the last
    // 220 units. That is the labelRight given to MatchButton above: widen the pill and the
    // caption, which has 590 units here, needs a larger margin. The lift of 6 matches the icon's.
    Image(price, art.popupPill, true);
    Image(At(engine, price, "imgCoin", {0, 0.5f}, {48, 0}, {64, 64}), art.icons.coin, false, false, Palette::UiGold);
    // The coin ends at 48 + 32 = 80, the number starts at 88 and its 90 units end at 178 of the
    // pill's 190.
    GameObject& priceText = At(engine, price, "value", {0, 0.5f}, {88, 0}, {90, 76}, {0, 0.5f});
    home.txtOnlinePrice = &Label(engine, priceText, "txtOnlinePrice", {50, Palette::UiWhite, engine::TextAlignment::Left});

    // The match buttons are 220 apart and 180 high, which leaves 40 between them.
    home.btnHotseat = &MatchButton(engine, root, "btnHotseat", -370, art.buttonSecondary, art.icons.friends,
                                   "lbl_home_play_hotseat");
    home.btnAI = &MatchButton(engine, root, "btnAI", -590, art.buttonSecondary, art.icons.star, "lbl_home_play_ai");

    home.btnSettings = &RoundButton(engine, root, "btnSettings", {1, 1}, {-40, -40}, art.icons.settings);
    home.settings = settings;
    home.btnSettings->gameObject().SetActive(settings != nullptr);
}

// ---- the map list: a title, a back button and a scrolling grid of maps.
void BuildMapList(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    // Only a ViewMaps may be passed, as the cast does not check.
    auto& maps = static_cast<UI::Views::ViewMaps&>(view);
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = maps.gameObject();

    maps.btnBack = &RoundButton(engine, root, "btnBack", {0, 1}, {40, -40}, art.icons.back);

    GameObject& header = At(engine, root, "title", kTop, {0, -60}, {640, 130}, {0.5f, 1});  // clear of the back button
    engine::Text& title = Label(engine, header, "txtTitle", {80, Palette::Text});
    Localize(title, "lbl_maps_title");

    GameObject& list = engine.CreateObject("scroll", &root);
    auto& listRect = list.AddComponent<RectTransform>();
    Inset(listRect, 0, 0, 40, 240);
    auto& catcher = list.AddComponent<engine::UIImage>();  // drags between the items reach the list
    catcher.color = Color{1, 1, 1, 0};
    auto& scroll = list.AddComponent<engine::ScrollRect>();
    // Hangs from the list's top edge with no height, and no layout group or fitter is added, so
    // the height has to be set through maps.content once the items are known.
    GameObject& content = At(engine, list, "content", kTop, {0, 0}, {1080, 0}, {0.5f, 1});
    scroll.content = content.GetComponent<RectTransform>();
    maps.content = scroll.content;

    maps.drawIcon = [](const Modules::Maps::Map& map) { return Art::DrawMapIcon(map); };
    // Runs whenever the view wants another item, long after this function has returned. It
    // therefore captures only the engine, which must outlive the view, and asks for the art again.
    maps.refItem = [&engine](GameObject& parent) {
        const Art::UiArt& kit = Art::DrawUiArt();
        GameObject& object = engine.CreateObject("Item", &parent);
        object.SetActive(false);  // the list shows it once it is filled
        // The item gets no size or place here; the code that lays out the grid has to give it
        // both.
        object.AddComponent<RectTransform>();
        auto& item = object.AddComponent<UI::Views::Maps::ItemView>();
        // Border and button are both on the item's own object, so the whole card can be tapped,
        // not just the picture.
        item.imgBorder = &Image(object, kit.listItem, true, true);
        item.btn = &object.AddComponent<engine::Button>();
        // Hangs 30 below the item's top, while the name stands 36 above the bottom and is 100
        // high. An item must be at least 30 + kMapIconSize + 136 high, or the two overlap.
        GameObject& plate = At(engine, object, "imgIcon", kTop, {0, -30}, {Art::kMapIconSize, Art::kMapIconSize}, {0.5f, 1});
        item.imgIcon = &Image(plate, nullptr, false);
        GameObject& name = At(engine, object, "name", {0.5f, 0}, {0, 36}, {380, 100}, {0.5f, 0});
        item.txtName = &Label(engine, name, "txtName", {64, Palette::UiInk});
        // Looked up when an item is made and not while the screen is built, so the language module
        // may be created after the screen.
        item.language = engine.FindObjectOfType<Modules::ModuleLanguage>();
        return &item;
    };
}

HomeScene BuildHome(engine::Engine& engine) {
    HomeScene scene;
    // One object carries all three modules. Each gets its own initOrder, so the sequence in which
    // they are added here is not meant to decide the start-up order. The returned struct holds
    // plain pointers and does not own them.
    GameObject& modules = engine.CreateObject("HomeModules");
    scene.store = &modules.AddComponent<Modules::ModuleStore>();
    scene.store->name = "Store";
    scene.store->initOrder = InitOrder::Store;
    scene.store->initOnStart = true;
    scene.leaderboard = &modules.AddComponent<Modules::ModuleLeaderboard>();
    scene.leaderboard->name = "Leaderboard";
    scene.leaderboard->initOrder = InitOrder::Leaderboard;
    scene.leaderboard->initOnStart = true;
    scene.ads = &modules.AddComponent<Modules::ModuleAds>();
    scene.ads->name = "Ads";
    scene.ads->initOrder = InitOrder::Ads;
    scene.ads->initOnStart = true;
    return scene;
}

}  // namespace Tessil::Scene
