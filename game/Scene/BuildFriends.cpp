/*
 * Lays out the friends screen and hands its view a factory for the lines of the list.
 * BuildFriendsScreen fills an existing ViewFriends with the panel, the messages that share the
 * panel's middle and the two buttons at the bottom, but creates no lines itself. When the factory
 * is called with a LineKind, MakeLine builds an inactive line whose kind decides its colours, its
 * buttons and the room left for text. LineButton places those buttons from the line's right end,
 * and the text width relies on the same spacing.
 */
#include "Scene/BuildFriends.h"

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectMask.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Scene/SceneKit.h"
#include "UI/Views/Friends/ItemView.h"
#include "UI/Views/ViewFriends.h"

namespace Tessil::Scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
namespace Palette = Art::Palette;
using Kit::At;
using Kit::Image;
using Kit::Label;
using Kit::Localize;
using UI::Views::Friends::LineKind;

constexpr float kLineHeight = 150;
constexpr float kPanelWidth = 1000;
constexpr float kPanelTop = -210;  // below the title
constexpr float kPanelPadding = 24;
// Eight whole lines fit in view, 8 * 150 = 1200 units.
constexpr float kListHeight = 8 * kLineHeight;
// Measured from the screen's bottom edge, where the buttons are anchored, so it includes the tab
// bar's 200 units and leaves 50 clear above it.
constexpr float kButtonsY = 250;   // the buttons' bottom edge above the tab bar

// A round button with a glyph at the line's right end, `slot` places from it.
engine::Button* LineButton(engine::Engine& engine, GameObject& line, const char* name, int slot,
                           const engine::SpritePtr& face, const engine::SpritePtr& icon) {
    Kit::ButtonStyle style;
    style.face = face;
    style.icon = icon;
    style.iconSize = 64;
    // The pivot is the button's right edge. Slot 0 covers 20 to 136 units from the line's right
    // end and slot 1 covers 150 to 266, so neighbours are 14 apart. MakeLine uses the same step of
    // 130 for its text width.
    return Kit::MakeButton(engine, line, name, {1, 0.5f}, {-20 - 130.0f * static_cast<float>(slot), 0}, {116, 116},
                           style, {1, 0.5f})
        .button;
}

UI::Views::Friends::ItemView* MakeLine(engine::Engine& engine, GameObject& parent, LineKind kind) {
    const Art::UiArt& art = Art::DrawUiArt();
    // Invitations have the layout and buttons of the matching requests; this flag changes only the
    // tint of the face and the colour of the status text.
    const bool invite = kind == LineKind::InviteReceived || kind == LineKind::InviteSent;
    GameObject& object = engine.CreateObject("Item", &parent);
    object.SetActive(false);
    object.AddComponent<RectTransform>();
    auto& line = object.AddComponent<UI::Views::Friends::ItemView>();
    // The face is a little inside the line, so lines stand apart.
    GameObject& face = At(engine, object, "imgBg", Kit::kCentre, {0, 0}, {kPanelWidth - 2 * kPanelPadding - 8, kLineHeight - 12});
    // Replaces the fixed size with anchors on all four edges, so the face follows whatever size
    // the line is given. The insets keep the same margins: 8 units in width and 12 in height.
    face.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    Kit::Inset(*face.GetComponent<RectTransform>(), 4, 4, 6, 6);
    Image(face, art.listItem, true, true, invite ? Palette::UiGoldLight : Color::White());
    // Only a friend's line can be tapped as a whole; the other kinds react through their round
    // buttons.
    if (kind == LineKind::Friend) line.btn = &face.AddComponent<engine::Button>();

    line.imgAvatar = &Image(At(engine, object, "imgAvatar", {0, 0.5f}, {80, 0}, {104, 104}), art.avatarDefault, false);
    line.imgOnline = &Image(At(engine, object, "imgOnline", {0, 0.5f}, {118, -36}, {30, 30}), nullptr, false, false,
                            Palette::UiGreen);
    // Hidden from the start, like the linked-friend star below, so a line shows neither mark until
    // it is switched on for that friend.
    line.imgOnline->gameObject().SetActive(false);
    line.imgLinkedFriend = &Image(At(engine, object, "imgLinkedFriend", {0, 0.5f}, {40, 36}, {44, 44}), art.icons.star,
                                  false, false, Palette::UiBlue);
    line.imgLinkedFriend->gameObject().SetActive(false);

    // Must agree with the buttons made in the switch below, or the texts run under them or stop
    // short.
    const int buttons = kind == LineKind::RequestReceived || kind == LineKind::InviteReceived ? 2
                        : kind == LineKind::Friend                                          ? 0
                                                                                            : 1;
    // Room for text inside the panel's padding: it starts at 160, keeps 30 free at the end and
    // gives up 130 per button. That is 762 units with no button, 632 with one and 502 with two.
    const float textWidth = kPanelWidth - 2 * kPanelPadding - 160 - 30 - 130.0f * static_cast<float>(buttons);
    GameObject& name = At(engine, object, "name", {0, 0.5f}, {160, 20}, {textWidth, 64}, {0, 0.5f});
    // A name still too long at the smallest font size is cut at this box, so it cannot run into
    // the buttons.
    name.AddComponent<engine::RectMask>();
    line.txtNickname = &Label(engine, name, "txtNickname", {48, Palette::UiInk, engine::TextAlignment::Left});
    line.txtNickname->bestFit = true;
    line.txtNickname->minFontSize = 32;
    GameObject& status = At(engine, object, "status", {0, 0.5f}, {160, -32}, {textWidth, 44}, {0, 0.5f});
    line.txtStatus = &Label(engine, status, "txtStatus",
                            {32, invite ? Palette::UiGoldDark : Palette::UiGreyDark, engine::TextAlignment::Left, false});
    line.txtStatus->bestFit = true;
    line.txtStatus->minFontSize = 24;

    // A new kind needs a case here as well as its button count above. Where there is a cancel
    // button it takes slot 0, so it sits at the right end in each of these kinds, with the ok
    // button to its left.
    switch (kind) {
    case LineKind::Friend: break;
    case LineKind::RequestReceived:
    case LineKind::InviteReceived:
        line.btnOk = LineButton(engine, object, "btnOk", 1, art.buttonPrimary, art.icons.check);
        line.btnCancel = LineButton(engine, object, "btnCancel", 0, art.buttonDanger, art.icons.close);
        break;
    case LineKind::RequestSent:
    case LineKind::InviteSent:
        line.btnCancel = LineButton(engine, object, "btnCancel", 0, art.buttonDanger, art.icons.close);
        break;
    }
    return &line;
}

}  // namespace

// The view must really be a ViewFriends, as the cast is unchecked.
void BuildFriendsScreen(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& screen = static_cast<UI::Views::ViewFriends&>(view);
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = screen.gameObject();

    Kit::ScreenTitle(engine, root, "lbl_friends_title");

    const Kit::ScrollPanelParts list = Kit::ScrollPanel(
        engine, root,
        {.top = kPanelTop, .width = kPanelWidth, .listHeight = kListHeight, .padding = kPanelPadding, .face = art.panel,
         .mask = true});
    screen.content = list.scroll->content;
    // No layout group is added to the content here, unlike in the chat; the view is told the fixed
    // height of a line instead. It must stay the height that MakeLine sizes its parts for.
    screen.itemHeight = kLineHeight;
    screen.loadingParts = {list.content};
    // Called after this function has returned, so the engine it refers to must outlive the view.
    screen.makeLine = [&engine](GameObject& parent, LineKind kind) { return MakeLine(engine, parent, kind); };

    GameObject& loader = At(engine, *list.panel, "Loader", Kit::kCentre, {0, 0}, {800, 120});
    Localize(Label(engine, loader, "txtLoading", {56, Palette::UiGreyDark}), "loading");
    screen.Loader = &loader;

    // The loader, this hint and the failure panel all sit at the panel's centre and would overlap
    // if shown together. The view holds each of them so that it can switch between them.
    GameObject& hint = At(engine, *list.panel, "txtMoreFriends", Kit::kCentre, {0, 0}, {860, 400});
    Localize(Label(engine, hint, "txtHint", {50, Palette::UiGreyDark, engine::TextAlignment::Center, true, false}),
             "lbl_friends_empty");
    screen.txtMoreFriends = &hint;

    // What shows when the list cannot be had: why, and a way to try again.
    const Kit::FailedParts failed =
        Kit::FailedPanel(engine, *list.panel, art, "lbl_friends_failed", Palette::UiInk, Kit::kCentre, {0, 0});
    screen.btnRetry = failed.retry;
    screen.failed = failed.root;

    // The social network on the left, the invitation to the game on the right.
    Kit::ButtonStyle facebook;
    facebook.face = art.buttonSecondary;
    facebook.icon = art.icons.friends;
    facebook.iconX = 70;
    facebook.iconSize = 72;
    facebook.captionId = "lbl_friends_facebook";
    facebook.captionLeft = 120;
    facebook.fontSize = 44;
    facebook.wrapCaption = true;
    // The pair spans the panel's width: 490 wide and centred at -255 and 255, the buttons cover
    // -500 to -10 and 10 to 500, with 20 units between them.
    screen.btnFacebook =
        Kit::MakeButton(engine, root, "btnFacebook", {0.5f, 0}, {-255, kButtonsY}, {490, 150}, facebook, {0.5f, 0}).button;
    // Starts as a copy, so sizes and caption settings changed above apply to both buttons. Only
    // the face, icon and caption differ.
    Kit::ButtonStyle invite = facebook;
    invite.face = art.buttonPrimary;
    invite.icon = art.icons.mail;
    invite.captionId = "lbl_friends_invite";
    screen.btnInviteFriends =
        Kit::MakeButton(engine, root, "btnInviteFriends", {0.5f, 0}, {255, kButtonsY}, {490, 150}, invite, {0.5f, 0}).button;

}

}  // namespace Tessil::Scene
