/*
 * Builds the chat in two separate steps: BuildChat creates the object that carries the chat
 * module, and BuildChatScreen fills an existing ViewChat with its controls. The screen builder
 * makes no message lines itself. It stores a factory in the view, and each call of that factory
 * makes one inactive, unfilled line through MakeLine. The view reaches the list, the loader and
 * the send button through the pointers set here. Positions and widths come from shared constants,
 * so a change to one of them moves several parts together.
 */
#include "Scene/BuildChat.h"

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "engine/UI/ContentSizeFitter.h"
#include "engine/UI/LayoutElement.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "engine/UI/VerticalLayoutGroup.h"
#include "Modules/Chat/ModuleChat.h"
#include "Scene/SceneKit.h"
#include "Scene/Screens.h"
#include "Startup.h"
#include "UI/Views/Chat/ItemView.h"
#include "UI/Views/ViewChat.h"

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

// The middle of the top edge. Offsets from it run downwards as negative numbers, which is why the
// positions below are negative.
constexpr Vec2 kTop{0.5f, 1};
constexpr float kPanelWidth = 1000;
constexpr float kPanelTop = -270;     // below the title and the online count
constexpr float kPanelHeight = 1190;
constexpr float kPanelPadding = 20;
constexpr float kLineGap = 12;
// Comes to -270 - 1190 - 85 = -1545. The panel ends at -1460 and the button is 140 high, so its
// top edge at -1475 leaves 15 units free under the panel.
constexpr float kSendTop = kPanelTop - kPanelHeight - 85;  // the send button's middle, above the tab bar

// The list sits on the dark backdrop, so names read in white (the default) and in the chosen colours.
constexpr Color kBackdrop = Art::Rgb(14, 24, 44);
constexpr Color kLine = Art::Rgb(40, 66, 104);
constexpr Color kMessage = Art::Rgb(226, 234, 246);
constexpr Color kTime = Art::Rgb(150, 170, 200);

// One line: the name and the time on its top row, the message wrapped under them.
UI::Views::Chat::ItemView* MakeLine(engine::Engine& engine, GameObject& parent) {
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& object = engine.CreateObject("Item", &parent);
    object.SetActive(false);  // the screen shows it once it is filled
    // Its width is the list's from the start, so the message wraps to it before the first layout.
    Kit::Place(object, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-2 * kLineGap, 140});
    auto& line = object.AddComponent<UI::Views::Chat::ItemView>();
    line.layout = &object.AddComponent<engine::LayoutElement>();
    // The background and the button share the line's own object, so the whole line is the tap area
    // and not just its texts.
    line.imgBackground = &Image(object, art.listItem, true, true, kLine);
    line.btn = &object.AddComponent<engine::Button>();

    GameObject& name = Kit::Node(engine, object, "name");
    // The name covers 14 to 70 units below the line's top and the message starts at 80, so the two
    // rows stay apart.
    Kit::Place(name, {0, 1}, {1, 1}, {0, 1}, {28, -14}, {-320, 56});
    line.txtName = &Label(engine, name, "txtName", {40, Palette::UiWhite, engine::TextAlignment::Left});
    line.txtName->bestFit = true;
    line.txtName->minFontSize = 30;

    GameObject& time = Kit::Node(engine, object, "dateTime");
    Kit::Place(time, {1, 1}, {1, 1}, {1, 1}, {-24, -18}, {300, 48});
    line.txtDateTime = &Label(engine, time, "txtDateTime", {30, kTime, engine::TextAlignment::Right, false});

    GameObject& message = Kit::Node(engine, object, "message");
    // Stretches with the line: it starts 28 in from the left and is 56 narrower, which leaves 28
    // on the right as well.
    Kit::Place(message, {0, 1}, {1, 1}, {0, 1}, {28, -80}, {-56, 60});
    line.txtMessage = &Label(engine, message, "txtMessage",
                             {40, kMessage, engine::TextAlignment::TopLeft, false, false});
    // The 80 repeats the message's offset from the top of the line, so the two must be changed
    // together. The minimum height likewise repeats the 140 the line is created with.
    line.chromeHeight = 80 + 26;
    line.minHeight = 140;
    return &line;
}

}  // namespace

// Only sets fields and runs no initialisation itself; initOrder and initOnStart are there for
// start-up to act on. The result holds a plain pointer to the component on the ChatModules object,
// not a copy of the module.
ChatScene BuildChat(engine::Engine& engine, bool developmentBuild) {
    ChatScene scene;
    GameObject& modules = engine.CreateObject("ChatModules");
    scene.chat = &modules.AddComponent<Modules::ModuleChat>();
    scene.chat->name = "Chat";
    scene.chat->initOrder = InitOrder::Chat;
    scene.chat->initOnStart = true;
    scene.chat->developmentBuild = developmentBuild;
    return scene;
}

// The view must really be a ViewChat: the cast is unchecked, so the screen table has to pair this
// builder with that type.
void BuildChatScreen(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& chat = static_cast<UI::Views::ViewChat&>(view);
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& root = chat.gameObject();

    Kit::ScreenTitle(engine, root, "lbl_chat_title");
    GameObject& online = At(engine, root, "online", kTop, {0, -192}, {900, 64}, {0.5f, 1});
    chat.txtOnline = &Label(engine, online, "txtOnline", {44, Palette::UiGreenLight});

    // The list gets the panel's height less the padding at both ends, 1190 - 2 * 20 = 1150, so the
    // panel still ends where kSendTop expects it.
    const Kit::ScrollPanelParts list = Kit::ScrollPanel(engine, root,
                                                        {.top = kPanelTop,
                                                         .width = kPanelWidth,
                                                         .listHeight = kPanelHeight - 2 * kPanelPadding,
                                                         .padding = kPanelPadding,
                                                         .face = art.listItem,
                                                         .tint = kBackdrop,
                                                         .dragsBetweenLines = true});
    GameObject& panel = *list.panel;
    GameObject& content = *list.content;
    auto& scroll = *list.scroll;
    // The lines are stacked with 12 units between them and around them. The side padding of 12 +
    // 12 is the 24 that MakeLine takes off a new line's width, so a line wraps its text to the
    // same width before and after layout.
    auto& stack = content.AddComponent<engine::VerticalLayoutGroup>();
    stack.childControlHeight = true;
    stack.childControlWidth = true;
    stack.spacing = kLineGap;
    stack.padding = {kLineGap, kLineGap, kLineGap, kLineGap};
    content.AddComponent<engine::ContentSizeFitter>();
    chat.scroll = &scroll;
    chat.content = scroll.content;
    chat.loadingParts = {&content};
    // The factory is called after this function has returned. It captures the engine itself, not a
    // local copy, so the engine must outlive the view.
    chat.refItem = [&engine](GameObject& parent) { return MakeLine(engine, parent); };
    chat.clrNameDefault = Palette::UiWhite;
    chat.clrMyMessageBackground = Palette::UiBlueDark;
    chat.clrMyMessageText = Palette::UiWhite;

    // While there is no connection: what the chat is doing about it.
    GameObject& loader = At(engine, panel, "Loader", Kit::kCentre, {0, 40}, {880, 320});
    // In the loader's 320 units this line takes the first 110, and the status text runs from 130
    // to 310 below the top.
    GameObject& loading = At(engine, loader, "loading", kTop, {0, 0}, {880, 110}, {0.5f, 1});
    Localize(Label(engine, loading, "txtLoading", {56, Palette::UiGrey}), "loading");
    chat.loadingLine = &loading;
    GameObject& status = At(engine, loader, "status", kTop, {0, -130}, {880, 180}, {0.5f, 1});
    chat.txtStatus = &Label(engine, status, "txtChatStatus", {40, Palette::UiGreyDark, engine::TextAlignment::Top,
                                                           false, false});
    // The loader is a child of the panel and not of the content, so the layout group does not
    // stack it among the lines and it stays put while they scroll.
    chat.Loader = &loader;

    Kit::ButtonStyle send;
    send.face = art.buttonPrimary;
    send.icon = art.icons.chat;
    send.iconX = 90;
    send.captionId = "lbl_chat_write";
    send.captionLeft = 150;
    send.fontSize = 54;
    // Takes the panel's width so that their side edges line up.
    chat.btnSend = Kit::MakeButton(engine, root, "btnSend", kTop, {0, kSendTop}, {kPanelWidth, 140}, send).button;
}

}  // namespace Tessil::Scene
