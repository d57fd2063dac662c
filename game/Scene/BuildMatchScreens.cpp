#include "Scene/BuildMatchScreens.h"
#include "Scene/SceneKit.h"
#include "Scene/Screens.h"
#include "Startup.h"

#include <string>
#include <tuple>

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "Art/UiClips.h"
#include "engine/Anim/ClipAnimation.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/ContentSizeFitter.h"
#include "engine/UI/LayoutElement.h"
#include "engine/UI/RectMask.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "engine/UI/VerticalLayoutGroup.h"
#include "Modules/AI/ModuleAI.h"
#include "Modules/Languages/LanguageApplier.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleOverlay.h"
#include "Modules/ModuleTutorial.h"
#include "Modules/UI/ModuleDialog.h"
#include "Modules/UI/ModuleView.h"
#include "UI/Dialogs/DialogPause.h"
#include "UI/PlayerInfo.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewOverlay.h"

namespace Tessil::Scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
namespace Palette = Art::Palette;
using Kit::At;
using Kit::FullScreen;
using Kit::Image;
using Kit::Label;
using Kit::Localize;
using Kit::Node;
using Kit::Place;

// Canvas units of the 1080x1920 reference.
constexpr float kMargin = 40;
constexpr float kBlockWidth = 430;
constexpr float kBlockHeight = 300;
// The overlay's offsets add half of this because round buttons are positioned by their centre: a
// corner button sits at 40 + 75 = 115 from both edges.
constexpr float kRoundButton = 150;
constexpr float kButtonHeight = 150;

// A sliced button with an icon on its left and a localized caption.
engine::Button& CaptionButton(engine::Engine& engine, GameObject& parent, const std::string& name,
                              const engine::SpritePtr& face, const engine::SpritePtr& icon, const std::string& textId,
                              Color ink, Vec2 anchor, Vec2 position, Vec2 size) {
    Kit::ButtonStyle style;
    style.face = face;
    style.icon = icon;
    style.ink = ink;
    style.iconX = 80;
    style.iconLift = 6;
    style.captionId = textId;
    style.fontSize = 48;
    style.wrapCaption = true;  // "Nog een keer" takes two lines on a half-width button
    // The caption runs from 140, past the icon at 80, to 30 before the right edge. A 470 wide
    // game-over button leaves 470 - 140 - 30 = 300 for the text, a 700 wide pause button 530.
    style.captionLeft = 140;
    style.captionRight = 30;
    return *Kit::MakeButton(engine, parent, name, anchor, position, size, style).button;
}

// A round button carrying one icon.
engine::Button& RoundButton(engine::Engine& engine, GameObject& parent, const std::string& name,
                            const engine::SpritePtr& icon, Vec2 anchor, Vec2 position, engine::UIImage** face = nullptr) {
    Kit::ButtonStyle style;
    style.face = Art::DrawUiArt().buttonRound;
    style.icon = icon;
    style.iconSize = 92;
    style.iconLift = 6;
    const Kit::ButtonParts parts =
        Kit::MakeButton(engine, parent, name, anchor, position, {kRoundButton, kRoundButton}, style);
    // The caller gets the image of the icon, not of the round plate beneath it. The overlay keeps
    // it in imgBtnPause and imgBtnMute, next to the sprites that can replace it; a caller that
    // needs no access to the icon passes nothing.
    if (face) *face = parts.icon;
    return *parts.button;
}

// Nests track, fill area and fill, the inner two stretched over their parent, so that the slider
// can size the fill inside the track. The position is that of the bar's bottom centre, measured
// from the parent's bottom edge.
engine::Slider& ScoreBar(engine::Engine& engine, GameObject& parent, Color fill, Vec2 position, float width) {
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& track = Node(engine, parent, "score");
    Place(track, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, position, {width, 34});
    Image(track, art.sliderTrack, true);
    GameObject& area = FullScreen(engine, track, "Fill Area");
    GameObject& bar = FullScreen(engine, area, "Fill");
    Image(bar, art.sliderFill, true, false, fill);
    // Not a control: the score bar only shows.
    track.SetActive(false);
    // The object is off while the slider is added and gets its fill, so it becomes active only
    // once it is wired.
    auto& slider = track.AddComponent<engine::Slider>();
    slider.fillRect = bar.GetComponent<RectTransform>();
    slider.interactable = false;
    track.SetActive(true);
    return slider;
}

// One player's block: avatar, name, score and bar, the emote face and the text bubble under it.
UI::PlayerInfo& BuildPlayerInfo(engine::Engine& engine, GameObject& parent, const std::string& name, bool blue,
                                Vec2 anchor, Vec2 pivot, Vec2 position, bool withEmotes) {
    const Art::UiArt& art = Art::DrawUiArt();
    const Color side = blue ? Palette::UiBlue : Palette::UiRed;
    GameObject& block = Node(engine, parent, name);
    Place(block, anchor, anchor, pivot, position, {kBlockWidth, kBlockHeight});
    Image(block, art.panel, true);
    auto& info = block.AddComponent<UI::PlayerInfo>();
    info.canvasGroup = &block.AddComponent<engine::CanvasGroup>();

    GameObject& avatar = Node(engine, block, "imgIcon");
    Place(avatar, {0, 1}, {0, 1}, {0, 1}, {26, -34}, {130, 130});
    info.imgIcon = &Image(avatar, art.avatarDefault, false);
    GameObject& hat = At(engine, avatar, "imgHat", {0.5f, 1}, {0, 0}, {100, 100});
    info.imgHat = &Image(hat, nullptr, false);
    info.imgHat->SetEnabled(false);

    // Beside the avatar: the name on two lines (online "(you)" or "(opponent)" wraps under a long
    // name), the score, and online the rank under it, so a two-digit score never meets the cup.
    constexpr float kTextLeft = 166;
    GameObject& nameBox = Node(engine, block, "txtName");
    // Two lines at this size hold a default name and "(tegenstander)", the longest suffix.
    Place(nameBox, {0, 1}, {1, 1}, {0, 1}, {kTextLeft, -22}, {-kTextLeft - 10, 80});
    info.txtName = &Label(engine, nameBox, "label", {28, Palette::UiInk, engine::TextAlignment::Left, true, false});
    // A name longer than two lines hold is cut at the block's edge rather than running over it.
    nameBox.AddComponent<engine::RectMask>();
    GameObject& scoreBox = Node(engine, block, "txtScore");
    Place(scoreBox, {0, 1}, {1, 1}, {0, 1}, {kTextLeft, -104}, {-kTextLeft - 14, 90});
    info.txtScore = &Label(engine, scoreBox, "label", {84, side, engine::TextAlignment::Left, true});
    info.txtScore->text = "0";

    // Online: the rank under the score, behind a small cup.
    GameObject& rank = Node(engine, block, "goRank");
    Place(rank, {0, 1}, {1, 1}, {0, 1}, {kTextLeft, -196}, {-kTextLeft - 14, 52});
    info.goRank = &rank;
    Image(At(engine, rank, "imgRank", {0, 0.5f}, {20, 0}, {40, 40}), art.icons.trophy, false, false, Palette::UiGold);
    GameObject& rankValue = Node(engine, rank, "value");
    Place(rankValue, {0, 0}, {1, 1}, {0, 0.5f}, {50, 0}, {-50, 0});
    // Ink, not grey: the block of the side not to move is faded, and a grey rank faded into its panel.
    info.txtRank = &Label(engine, rankValue, "txtRank", {40, Palette::UiInk, engine::TextAlignment::Left});
    rank.SetActive(false);

    info.score = &ScoreBar(engine, block, side, {0, 36}, kBlockWidth - 80);

    if (withEmotes) {
        // Animated emotes pop out under the block; the clip moves the face's own object.
        GameObject& face = At(engine, block, "emote", {0.5f, 0}, {0, -110}, {160, 160});
        info.imgEmote = &Image(face, nullptr, false);
        info.emoteFaces = art.emotes;
        auto& clip = face.AddComponent<engine::ClipAnimation>();
        clip.data = art.emoteClips;
        info.emote = &clip;
        face.SetActive(false);

        GameObject& bubble = At(engine, block, "emoteMessage", {0.5f, 0}, {0, -90}, {420, 110});
        Image(bubble, art.popupPill, true);
        info.emoteMessage = &bubble;
        info.txtEmoteMessage = &Label(engine, bubble, "txt", {50, Palette::UiWhite});
        info.txtEmoteMessage->gameObject().GetComponent<RectTransform>()->Stretch(20);
        bubble.SetActive(false);
    }
    return info;
}

UI::Views::ViewOverlay& BuildOverlay(engine::Engine& engine, UI::Views::ViewOverlay& view) {
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = view.gameObject();
    view.clrNormal = Palette::UiWhite;
    view.clrWarning = Palette::UiRed;
    view.sprPause = art.icons.pause;
    view.sprHome = art.icons.home;
    view.sprMute = art.icons.soundOn;
    view.sprUnmute = art.icons.soundOff;

    // The status line at the bottom between the emote and mute buttons: under the blocks it met the
    // emotes that pop out of them. Made first, so anything else is drawn over it.
    GameObject& status = At(engine, root, "txtStatus", {0.5f, 0}, {0, kMargin + kRoundButton / 2}, {660, 110});
    Image(status, art.popupPill, true);
    view.txtStatus = &Label(engine, status, "txt", {44, Palette::UiWhite, engine::TextAlignment::Center, false});
    view.txtStatus->gameObject().GetComponent<RectTransform>()->Stretch(24);
    view.goStatus = &status;
    status.SetActive(false);

    view.infoP1 = &BuildPlayerInfo(engine, root, "infoP1", true, {0, 1}, {0, 1}, {kMargin, -kMargin}, true);
    view.infoP2 = &BuildPlayerInfo(engine, root, "infoP2", false, {1, 1}, {1, 1}, {-kMargin, -kMargin}, true);

    // Between the blocks, under the top edge: pause (online: leave).
    view.btnPause = &RoundButton(engine, root, "btnPause", art.icons.pause, {0.5f, 1},
                                 {0, -kMargin - kRoundButton / 2}, &view.imgBtnPause);


    GameObject& timer = At(engine, root, "timer", {0.5f, 1}, {0, -kMargin - kRoundButton - 80}, {200, 90});
    Image(timer, art.popupPill, true);
    view.timer = &timer;
    view.txtTimer = &Label(engine, timer, "txtTimer", {56, Palette::UiWhite});
    timer.SetActive(false);

    GameObject& alertBox = At(engine, root, "alert", {0.5f, 0.5f}, {0, 0}, {1000, 200});
    view.txtAlert = &Label(engine, alertBox, "txtAlert", {120, Palette::UiWhite});
    view.txtAlert->outlineWidth = 6;  // white over the light cells of the board
    view.txtAlert->outlineColor = {Palette::UiInk.r, Palette::UiInk.g, Palette::UiInk.b, 0.85f};
    view.txtAlert->gameObject().SetActive(false);

    // Emotes: a full-screen catcher behind the panel closes it, the panel holds ten faces.
    GameObject& hide = FullScreen(engine, root, "btnHidePanelEmotes");
    Image(hide, nullptr, true, true, Color{0, 0, 0, 0});
    view.btnHidePanelEmotes = &hide.AddComponent<engine::Button>();
    hide.SetActive(false);

    // Low and flat, so the board's bottom row stays in view while the panel is open.
    GameObject& panel = Node(engine, root, "panelEmotes");
    Place(panel, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, kMargin + kRoundButton + 20}, {1000, 300});
    Image(panel, art.panel, true, true);
    view.panelEmotes = &panel;
    for (int i = 0; i < kEmoteCount; ++i) {
        const float x = -380 + static_cast<float>(i % 5) * 190, y = i < 5 ? 68 : -68;
        GameObject& button = At(engine, panel, "btnEmote" + std::to_string(i), {0.5f, 0.5f}, {x, y}, {126, 126});
        view.imgBtnEmotes.push_back(&Image(button, art.emotes[static_cast<size_t>(i)], false, true));
        button.AddComponent<engine::Button>();
    }
    panel.SetActive(false);

    view.btnShowPanelEmotes = &RoundButton(engine, root, "btnShowPanelEmotes", art.icons.chat, {0, 0},
                                           {kMargin + kRoundButton / 2, kMargin + kRoundButton / 2});
    view.btnShowPanelEmotes->gameObject().SetActive(false);
    view.btnToggleMute = &RoundButton(engine, root, "btnToggleMute", art.icons.soundOn, {1, 0},
                                      {-kMargin - kRoundButton / 2, kMargin + kRoundButton / 2}, &view.imgBtnMute);

    view.btnSkipTutorial = &CaptionButton(engine, root, "btnSkipTutorial", art.buttonNeutral, art.icons.close,
                                          "lbl_overlay_skip_tutorial", Palette::UiInk, {0.5f, 0},
                                          {0, kMargin + kButtonHeight / 2 + 200}, {620, kButtonHeight});
    view.btnSkipTutorial->gameObject().SetActive(false);
    return view;
}

}  // namespace

// The cast is unchecked: the view passed in must really be a DialogPause. The pointers to the
// match, the views and the home view may be null, and the handlers test them on each click.
void BuildPauseDialog(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& dialog = static_cast<UI::Dialogs::DialogPause&>(view);
    GameObject& root = dialog.gameObject();
    UI::Views::ViewHome* home = context.ui.home;
    Modules::ModuleView* views = context.ui.views;
    // The modules are not registered yet; the match is found as start-up will inject it.
    Modules::ModuleMatch* match = engine.FindObjectOfType<Modules::ModuleMatch>();
    const Art::UiArt& art = Art::DrawUiArt();

    GameObject& panel = At(engine, root, "content", {0.5f, 0.5f}, {0, 0}, {860, 860});
    Image(panel, art.panel, true, true);  // its own taps never reach the dim layer
    dialog.content = panel.GetComponent<RectTransform>();

    GameObject& title = Node(engine, panel, "txtTitle");
    Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -56}, {-2 * 56, 120});
    Localize(Label(engine, title, "label", {80, Palette::UiInk}), "lbl_pause_title");

    // The three buttons are 150 tall with centres 180 apart, at 290, 470 and 650 below the panel's
    // top, which leaves 30 between them.
    const Vec2 size{700, kButtonHeight};
    dialog.btnContinue = &CaptionButton(engine, panel, "btnContinue", art.buttonPrimary, art.icons.play,
                                        "lbl_pause_continue", Palette::UiWhite, {0.5f, 1}, {0, -290}, size);
    dialog.btnRestart = &CaptionButton(engine, panel, "btnRestart", art.buttonSecondary, art.icons.restart,
                                       "lbl_pause_restart", Palette::UiWhite, {0.5f, 1}, {0, -470}, size);
    dialog.btnHome = &CaptionButton(engine, panel, "btnHome", art.buttonNeutral, art.icons.home, "lbl_pause_home",
                                    Palette::UiInk, {0.5f, 1}, {0, -650}, size);

    GameObject& warning = Node(engine, panel, "goLeaveWarning");
    // The warning spans 380 to 500 below the panel's top, over the place of Restart, which takes
    // 395 to 545. The two can't be read together, so showing one calls for hiding the other.
    Place(warning, {0, 1}, {1, 1}, {0.5f, 1}, {0, -380}, {-120, 120});
    engine::Text& warningText = Label(engine, warning, "label", {44, Palette::UiRedDark, engine::TextAlignment::Center, false});
    warningText.wrap = true;
    Localize(warningText, "warning_online_quit");
    dialog.goLeaveWarning = &warning;
    warning.SetActive(false);

    // Home forfeits a running match; Restart starts it over; each path closes the dialog, which resumes.
    UI::Dialogs::DialogPause* pause = &dialog;
    // The dialog is hidden before the match is touched, so the resume comes first and Cancel then
    // acts on a match that is no longer paused. An ended match is not cancelled again, and the
    // home view is shown last.
    dialog.OnHomeClicked.Subscribe([pause, match, views, home] {
        pause->Hide();
        if (match && !match->IsEnded()) match->Cancel();
        if (views && home) views->ShowView(home);
    }, pause);
    dialog.OnRestartClicked.Subscribe([pause, match] {
        pause->Hide();
        if (match) match->Restart();
    }, pause);
    dialog.OnContinueClicked.Subscribe([pause] { pause->Hide(); }, pause);
}

void BuildGameoverScreen(const ScreenContext& context, UI::View& screen) {
    engine::Engine& engine = context.engine;
    auto& view = static_cast<UI::Views::ViewGameover&>(screen);
    UI::Views::ViewHome* home = context.ui.home;
    Modules::ModuleView* views = context.ui.views;
    Modules::ModuleMatch* match = engine.FindObjectOfType<Modules::ModuleMatch>();
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = view.gameObject();
    view.canvasGroup = &root.AddComponent<engine::CanvasGroup>();
    GameObject& dim = FullScreen(engine, root, "imgDim");
    Image(dim, art.dim, true, true);

    // Falling paper strips behind the panel, tinted for the winner.
    GameObject& ribbons = FullScreen(engine, root, "psRibbons");
    view.psRibbons = &ribbons;
    view.p1Color = Palette::UiBlueLight;
    view.p2Color = Palette::UiRedLight;
    for (int i = 0; i < 18; ++i) {
        const float x = -500 + static_cast<float>((i * 397) % 1000);
        GameObject& strip = At(engine, ribbons, "strip" + std::to_string(i), {0.5f, 1}, {x, 60}, {28, 64});
        view.ribbons.push_back(&Image(strip, art.confetti, false));
        strip.localRotation = static_cast<float>((i * 53) % 90 - 45);
        engine::DOLocalMoveY(strip, strip.localPosition.y - 2100, 3.2f + static_cast<float>(i % 5) * 0.45f)
            ->SetEase(engine::Ease::Linear)
            ->SetDelay(static_cast<float>((i * 7) % 11) * 0.25f)
            ->SetLoops(-1);
    }

    // The title on its ribbon; the clip moves bones "Ribbon" and "Title".
    GameObject& titleRoot = At(engine, root, "title", {0.5f, 0.5f}, {0, 560}, {980, 240});
    GameObject& ribbon = At(engine, titleRoot, "Ribbon", {0.5f, 0.5f}, {0, 0}, {980, 220});
    view.imgRibbon = &Image(ribbon, art.ribbonBlue, true);
    view.sprRibbonBlue = art.ribbonBlue;
    view.sprRibbonRed = art.ribbonRed;
    GameObject& titleText = At(engine, titleRoot, "Title", {0.5f, 0.5f}, {0, 18}, {840, 130});
    titleText.AddComponent<engine::CanvasGroup>();  // the clip fades the text in through it
    view.txtTitle = &Label(engine, titleText, "txtTitle", {66, Palette::UiWhite});
    auto& clip = titleRoot.AddComponent<engine::ClipAnimation>();
    clip.data = art.winnerTitleClips;
    view.title = &clip;

    // Under the title: why an online match ended early (hidden otherwise).
    // Two lines: "Je tegenstander heeft geen verbinding meer" is wider than the screen at this size.
    GameObject& note = At(engine, root, "txtNote", {0.5f, 0.5f}, {0, 385}, {1000, 104});
    view.txtNote = &Label(engine, note, "label", {40, Palette::UiWhite, engine::TextAlignment::Center, true, false});
    view.txtNote->outlineWidth = 4;
    view.txtNote->outlineColor = {Palette::UiInk.r, Palette::UiInk.g, Palette::UiInk.b, 0.85f};
    view.txtNote->gameObject().SetActive(false);  // the view shows the label itself

    // The panel stacks the players, the coin stats (not in hotseat matches) and the board button, and is as
    // tall as what shows; it hangs from its top edge, and the buttons under it follow its bottom edge.
    GameObject& panel = At(engine, root, "panel", {0.5f, 0.5f}, {0, 330}, {1000, 0}, {0.5f, 1});
    Image(panel, art.panel, true, true);
    auto& stack = panel.AddComponent<engine::VerticalLayoutGroup>();
    stack.padding = {0, 0, 30, 34};
    stack.spacing = 28;
    stack.childControlWidth = false;
    panel.AddComponent<engine::ContentSizeFitter>();
    GameObject& players = At(engine, panel, "players", {0.5f, 1}, {0, 0}, {1000, kBlockHeight}, {0.5f, 1});
    view.infoP1 = &BuildPlayerInfo(engine, players, "infoP1", true, {0, 1}, {0, 1}, {20, 0}, false);
    view.infoP2 = &BuildPlayerInfo(engine, players, "infoP2", false, {1, 1}, {1, 1}, {-20, 0}, false);
    // Online a tap on a block opens that player's profile; the buttons lie over the blocks' widgets.
    for (auto [info, name, button] : {std::tuple{view.infoP1, "btnP1", &view.btnP1}, std::tuple{view.infoP2, "btnP2", &view.btnP2}}) {
        GameObject& cover = FullScreen(engine, info->gameObject(), name);
        Image(cover, nullptr, true, true, Color{0, 0, 0, 0});
        *button = &cover.AddComponent<engine::Button>();
        (*button)->interactable = false;
    }

    GameObject& coins = At(engine, panel, "statsCoins", {0.5f, 1}, {0, 0}, {640, 130}, {0.5f, 1});
    Image(coins, art.listItem, true);
    view.statsCoins = &coins;
    GameObject& coinIcon = Node(engine, coins, "imgCoin");
    Place(coinIcon, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {90, 90});
    Image(coinIcon, art.icons.coin, false, false, Palette::UiGold);
    GameObject& balance = Node(engine, coins, "txtStatsCoins");
    Place(balance, {0, 0}, {0.6f, 1}, {0, 0.5f}, {140, 0}, {-140, -20});
    view.txtStatsCoins = &Label(engine, balance, "label", {64, Palette::UiInk, engine::TextAlignment::Left, true});
    GameObject& reward = Node(engine, coins, "txtCoinsReward");
    Place(reward, {0.6f, 0}, {1, 1}, {1, 0.5f}, {-30, 0}, {-30, -20});
    view.txtCoinsReward = &Label(engine, reward, "label", {64, Palette::UiGreenDark, engine::TextAlignment::Right, true});

    // Online: the rank before the match and the points it won or lost.
    GameObject& ranks = At(engine, panel, "statsRank", {0.5f, 1}, {0, 0}, {640, 130}, {0.5f, 1});
    Image(ranks, art.listItem, true);
    view.statsRank = &ranks;
    GameObject& rankIcon = Node(engine, ranks, "imgRank");
    Place(rankIcon, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {90, 90});
    Image(rankIcon, art.icons.trophy, false, false, Palette::UiGold);
    GameObject& rankValue = Node(engine, ranks, "txtStatsRank");
    Place(rankValue, {0, 0}, {0.6f, 1}, {0, 0.5f}, {140, 0}, {-140, -20});
    view.txtStatsRank = &Label(engine, rankValue, "label", {64, Palette::UiInk, engine::TextAlignment::Left, true});
    GameObject& rankReward = Node(engine, ranks, "txtRankReward");
    Place(rankReward, {0.6f, 0}, {1, 1}, {1, 0.5f}, {-30, 0}, {-30, -20});
    view.txtRankReward = &Label(engine, rankReward, "label", {64, Palette::UiBlueDark, engine::TextAlignment::Right, true});

    // The board button, and after a win the rating button beside it (the view shares the row out).
    GameObject& boardRow = At(engine, panel, "boardRow", {0.5f, 1}, {0, 0}, {920, 120}, {0.5f, 1});
    const auto rowButton = [&](const std::string& name, const engine::SpritePtr& icon, const std::string& textId) {
        Kit::ButtonStyle style;
        style.face = art.buttonNeutral;
        style.icon = icon;
        style.ink = Palette::UiInk;
        style.iconX = 70;
        style.iconLift = 6;
        style.captionId = textId;
        style.fontSize = 42;  // half a row holds "Beoordeel ons" on one line
        style.wrapCaption = true;
        style.captionLeft = 120;
        style.captionRight = 24;
        return Kit::MakeButton(engine, boardRow, name, {0.5f, 0.5f}, {0, 0}, {800, 120}, style).button;
    };
    view.btnShowBoard = rowButton("btnShowBoard", art.icons.board, "lbl_gameover_look_board");
    view.btnRate = rowButton("btnRate", art.icons.star, "lbl_gameover_rate");
    view.btnRate->gameObject().SetActive(false);
    // The extra coins' video: shown by the wallet only when a paid match has a video to offer.
    view.btnMoreCoins = &CaptionButton(engine, panel, "btnMoreCoins", art.buttonPrimary, art.icons.play,
                                       "lbl_gameover_more_coins", Palette::UiWhite, {0.5f, 1}, {0, 0}, {800, 120});
    view.btnMoreCoins->gameObject().SetActive(false);

    GameObject& buttons = At(engine, panel, "buttons", {0.5f, 0}, {0, -44}, {1000, kButtonHeight}, {0.5f, 1});
    buttons.AddComponent<engine::LayoutElement>().ignoreLayout = true;
    GameObject& restartBox = At(engine, buttons, "restart", {0, 0.5f}, {245, 0}, {490, kButtonHeight});
    view.restart = &restartBox;
    view.btnRestart = &CaptionButton(engine, restartBox, "btnRestart", art.buttonPrimary, art.icons.restart,
                                     "lbl_gameover_restart", Palette::UiWhite, {0.5f, 0.5f}, {0, 0},
                                     {470, kButtonHeight});
    view.btnHome = &CaptionButton(engine, buttons, "btnHome", art.buttonSecondary, art.icons.home,
                                  "lbl_gameover_home", Palette::UiWhite, {1, 0.5f}, {-245, 0}, {470, kButtonHeight});
    // Online there is no restart: sharing takes its place.
    view.btnShare = &CaptionButton(engine, buttons, "btnShare", art.buttonPrimary, art.icons.friends, "lbl_gameover_share",
                                   Palette::UiWhite, {0, 0.5f}, {245, 0}, {470, kButtonHeight});
    // "Поделиться" is a word that does not break: a size smaller keeps it on one line.
    if (auto* caption = view.btnShare->gameObject().GetComponentInChildren<engine::Text>()) caption->fontSize = 42;
    view.btnShare->gameObject().SetActive(false);

    // While the board is looked at, any tap brings the screen back.
    GameObject& back = FullScreen(engine, root, "btnBackFromBoard");
    Image(back, nullptr, true, true, Color{0, 0, 0, 0});
    view.btnBackFromBoard = &back.AddComponent<engine::Button>();
    GameObject& hint = At(engine, back, "hint", {0.5f, 0}, {0, 120}, {880, 110});
    hint.AddComponent<engine::CanvasGroup>().ignoreParentGroups = true;  // shows while the screen is see-through
    Image(hint, art.popupPill, true);
    engine::Text& hintText = Label(engine, hint, "txtHint", {48, Palette::UiWhite});
    Kit::Inset(*hintText.gameObject().GetComponent<RectTransform>(), 50, 50, 0, 0);
    Localize(hintText, "lbl_gameover_tap_to_return");
    back.SetActive(false);

    view.OnRestartClicked.Subscribe([match] {
        if (match) match->Restart();
    }, &view);
    view.OnHomeClicked.Subscribe([views, home] {
        if (views && home) views->ShowView(home);
    }, &view);
}

void BuildOverlayScreen(const ScreenContext& context, UI::View& view) {
    BuildOverlay(context.engine, static_cast<UI::Views::ViewOverlay&>(view));
}

// Creates both modules on one object and hands back borrowed pointers: the object owns the modules
// and the interface owns the dialog, so the result must not be used to delete them.
MatchScreens BuildMatchScreens(engine::Engine& engine, const InterfaceScene& ui, Modules::ModuleAI* ai,
                               const MatchScreensOptions& options) {
    const Art::UiArt& art = Art::DrawUiArt();
    MatchScreens screens;
    if (ai) ai->texBotAvatar = art.avatarBot;
    screens.pause = ui.Get<UI::Dialogs::DialogPause>();

    GameObject& modules = engine.CreateObject("MatchModules");
    screens.tutorial = &modules.AddComponent<Modules::ModuleTutorial>();
    screens.tutorial->name = "Tutorial";
    // These fields are set before the modules start, since initOrder and initOnStart decide when
    // and whether they are initialized.
    screens.tutorial->initOrder = InitOrder::Tutorial;
    screens.tutorial->initOnStart = true;
    screens.tutorial->autoStart = options.autoStartTutorial;
    // Each hint's picture shows the rule it explains.
    screens.tutorial->sprites = art.hints;

    screens.overlay = &modules.AddComponent<Modules::ModuleOverlay>();
    screens.overlay->name = "Overlay";
    screens.overlay->initOrder = InitOrder::Overlay;
    screens.overlay->initOnStart = true;
    // Both sides get the same faces, in the same order as the emote buttons, so an index means the
    // same emote for either player.
    screens.overlay->emotesBlueBtnSkins.assign(art.emotes.begin(), art.emotes.end());
    screens.overlay->emotesRedBtnSkins.assign(art.emotes.begin(), art.emotes.end());

    return screens;
}

}  // namespace Tessil::Scene
