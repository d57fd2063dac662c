#include "Scene/BuildLeaderboard.h"

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectMask.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Scene/SceneKit.h"
#include "Scene/Screens.h"
#include "UI/Views/Leaderboard/ItemView.h"
#include "UI/Views/ViewLeaderboard.h"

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
constexpr float kLineHeight = 120;
constexpr float kPanelWidth = 1000;
constexpr float kPanelTop = -210;        // below the title
constexpr float kListHeight = 10 * kLineHeight;  // ten lines show without scrolling
constexpr float kPanelPadding = 24;
constexpr float kPersonalTop = kPanelTop - kListHeight - 2 * kPanelPadding - 30;  // above the tab bar

// The cups of the first three places: gold, silver, bronze.
constexpr Color kSilver = Art::Rgb(168, 182, 204);
constexpr Color kBronze = Art::Rgb(214, 140, 84);

// One line's parts on `object`, whose rect its owner places: the place (a cup behind the number),
// the icon, the name and the rank with a small cup before it.
UI::Views::Leaderboard::ItemView& MakeLine(engine::Engine& engine, GameObject& object, Color background,
                                           const engine::SpritePtr& face = nullptr) {
    const Art::UiArt& art = Art::DrawUiArt();
    auto& line = object.AddComponent<UI::Views::Leaderboard::ItemView>();
    line.imgBg = &Image(object, face, face != nullptr, true, background);
    line.btnProfile = &object.AddComponent<engine::Button>();

    GameObject& place = At(engine, object, "place", {0, 0.5f}, {70, 0}, {100, 100});
    // The cup hangs a little low, so its bowl is behind the number, which stays in the middle of the
    // line like every other figure.
    line.imgPlace = &Image(At(engine, place, "imgPlace", Kit::kCentre, {0, -12}, {100, 100}), nullptr, false);
    GameObject& number = At(engine, place, "number", Kit::kCentre, {0, 0}, {90, 60});
    line.txtPlace = &Label(engine, number, "txtPlace", {44, Palette::UiInk});

    line.imgAvatar = &Image(At(engine, object, "imgAvatar", {0, 0.5f}, {185, 0}, {96, 96}), art.avatarDefault, false);
    // A long name shrinks, and past the smallest size it is cut at the rank's cup.
    GameObject& name = At(engine, object, "name", {0, 0.5f}, {250, 0}, {460, 90}, {0, 0.5f});
    name.AddComponent<engine::RectMask>();
    line.txtName = &Label(engine, name, "txtName", {46, Palette::UiInk, engine::TextAlignment::Left});
    line.txtName->bestFit = true;
    line.txtName->minFontSize = 32;

    Image(At(engine, object, "imgRankIcon", {1, 0.5f}, {-190, 0}, {60, 60}), art.icons.trophy, false, false,
          Palette::UiGoldDark);
    GameObject& rank = At(engine, object, "rank", {1, 0.5f}, {-24, 0}, {140, 90}, {1, 0.5f});
    line.txtRank = &Label(engine, rank, "txtRank", {48, Palette::UiBlueDark, engine::TextAlignment::Right});
    return line;
}

}  // namespace

void BuildLeaderboardScreen(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& board = static_cast<UI::Views::ViewLeaderboard&>(view);
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = board.gameObject();

    Kit::ScreenTitle(engine, root, "lbl_leaderboard_title");

    // The list scrolls when the scene asks for more lines than fit.
    const Kit::ScrollPanelParts list = Kit::ScrollPanel(
        engine, root,
        {.top = kPanelTop, .width = kPanelWidth, .listHeight = kListHeight, .padding = kPanelPadding, .face = art.panel});
    board.content = list.scroll->content;
    board.itemHeight = kLineHeight;
    board.loadingParts = {list.content};

    // Transparent until a line turns semidark: then the same ink at a faint alpha.
    const Color stripe{Palette::UiBlueDark.r, Palette::UiBlueDark.g, Palette::UiBlueDark.b, 0};
    board.refItem = [&engine, stripe](GameObject& parent) {
        GameObject& object = engine.CreateObject("Item", &parent);
        object.SetActive(false);  // the list shows it once it is filled
        object.AddComponent<RectTransform>();
        return &MakeLine(engine, object, stripe);
    };
    board.placeIcons = {{{art.icons.trophy, Palette::UiGold}, {art.icons.trophy, kSilver}, {art.icons.trophy, kBronze}}};

    GameObject& loader = At(engine, *list.panel, "Loader", Kit::kCentre, {0, 0}, {800, 120});
    Localize(Label(engine, loader, "txtLoading", {56, Palette::UiGreyDark}), "loading");
    board.Loader = &loader;

    // What shows when the list cannot be had: why, and a way to try again.
    const Kit::FailedParts failed =
        Kit::FailedPanel(engine, *list.panel, art, "lbl_leaderboard_failed", Palette::UiInk, Kit::kCentre, {0, 0});
    board.btnRetry = failed.retry;
    board.failed = failed.root;

    // The player's own line, on a framed face of its own; hidden until it has data.
    GameObject& personal = At(engine, root, "personalItem", kTop, {0, kPersonalTop}, {kPanelWidth, kLineHeight + 24},
                              {0.5f, 1});
    board.personalItem = &MakeLine(engine, personal, Palette::UiGoldLight, art.listItem);
}

}  // namespace Tessil::Scene
