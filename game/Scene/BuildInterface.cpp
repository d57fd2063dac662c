#include "Scene/BuildInterface.h"

#include <algorithm>
#include "Scene/SceneKit.h"
#include "Scene/Screens.h"
#include "Startup.h"

#include <string>

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/ToggleGroup.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Console/ModuleConsole.h"
#include "Modules/Languages/LanguageApplier.h"
#include "Modules/UI/ModuleDialog.h"
#include "Modules/UI/ModuleUI.h"
#include "Modules/UI/ModuleView.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Tab.h"
#include "UI/Views/Console/ConsoleMessage.h"
#include "UI/Views/Console/ViewConsole.h"
#include "UI/Views/ContextMenu/ItemView.h"
#include "UI/Views/ViewChat.h"
#include "UI/Views/ViewContextMenu.h"
#include "UI/Views/ViewFriends.h"
#include "UI/Views/ViewGameFinder.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewLeaderboard.h"
#include "UI/Views/ViewMaps.h"
#include "UI/Views/ViewOverlay.h"
#include "UI/Views/ViewPopup.h"
#include "UI/Views/ViewStore.h"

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
using Kit::Node;
using Kit::Place;

// Canvas units of the 1080x1920 reference.
constexpr float kDialogWidth = 920;
constexpr float kButtonHeight = 140;
constexpr float kTabBarHeight = 200;

constexpr Color kNotice = Color::White();  // the pill sprite carries its own colour
constexpr Color kConsole = Art::Rgb(0, 0, 0, 215);

// A plain rectangle of colour.
engine::UIImage& Fill(GameObject& object, Color color, bool catchesTouches = false) {
    return Kit::Image(object, nullptr, false, catchesTouches, color);
}

// A button filled with one colour, or with a 9-sliced face, and a caption set by code.
Kit::ButtonParts FilledButton(engine::Engine& engine, GameObject& object, Color fill, int fontSize) {
    Kit::ButtonStyle style;
    style.fill = fill;
    style.caption = true;
    style.fontSize = fontSize;
    style.captionBottom = style.captionTop = 0;
    return Kit::MakeButton(engine, object, style);
}

template <class T>
T& AddModule(GameObject& object, const std::string& name, int initOrder) {
    T& module = object.AddComponent<T>();
    module.name = name;
    module.initOrder = initOrder;
    module.initOnStart = true;
    return module;
}

// The objects of the table's screens (or of its dialogs) under container, each inactive and bare.
void AddRows(engine::Engine& engine, GameObject& container, bool dialogs, InterfaceScene& scene) {
    for (const ScreenRow& row : Screens()) {
        if (row.info.dialog != dialogs) continue;
        GameObject& object = FullScreen(engine, container, row.info.name);
        object.SetActive(false);
        scene.screens.push_back(&row.add(object));
    }
}

}  // namespace

// ---- the message box
void BuildDialogCustom(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& dialog = static_cast<UI::Dialogs::DialogCustom&>(view);
    GameObject& root = dialog.gameObject();

    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& panel = At(engine, root, "content", Kit::kCentre, {0, 0}, {kDialogWidth, 980});
    Image(panel, art.panel, true, true);  // the panel takes its own taps, so they never reach the dim layer
    dialog.content = panel.GetComponent<RectTransform>();

    // Where each part goes is worked out on every Show, for what it holds (MessageBoxLayout.h).
    GameObject& title = Node(engine, panel, "txtTitle");
    title.AddComponent<RectTransform>();
    dialog.txtTitle = &title.AddComponent<engine::Text>();
    dialog.txtTitle->fontSize = 72;
    dialog.txtTitle->bold = true;
    dialog.txtTitle->bestFit = true;
    dialog.txtTitle->minFontSize = 40;
    dialog.txtTitle->wrap = false;
    dialog.txtTitle->alignment = engine::TextAlignment::Center;
    dialog.txtTitle->color = Palette::UiInk;
    dialog.txtTitle->raycastTarget = false;

    GameObject& frame = Node(engine, panel, "imgFrame");
    frame.AddComponent<RectTransform>();
    Image(frame, art.listItem, true);
    GameObject& picture = At(engine, frame, "imgImage", Kit::kCentre, {0, 0}, {192, 192});
    dialog.imgImage = &Fill(picture, Color::White());
    dialog.imgImage->preserveAspect = true;

    GameObject& message = Node(engine, panel, "txtMessage");
    message.AddComponent<RectTransform>();
    dialog.txtMessage = &message.AddComponent<engine::Text>();
    dialog.txtMessage->fontSize = 52;
    dialog.txtMessage->bestFit = true;  // only past the box's tallest does a long text shrink
    dialog.txtMessage->minFontSize = 32;
    dialog.txtMessage->alignment = engine::TextAlignment::Center;
    dialog.txtMessage->color = Palette::UiInk;
    dialog.txtMessage->raycastTarget = false;

    GameObject& cancel = Node(engine, panel, "btnCancel");
    cancel.AddComponent<RectTransform>();
    Kit::ButtonStyle cancelStyle;
    cancelStyle.face = art.buttonNeutral;
    cancelStyle.ink = Palette::UiInk;
    cancelStyle.captionId = "lbl_msgbox_cancel";
    dialog.btnCancel = Kit::MakeButton(engine, cancel, cancelStyle).button;

    GameObject& ok = Node(engine, panel, "btnOk");
    ok.AddComponent<RectTransform>();
    Kit::ButtonStyle okStyle;
    okStyle.face = art.buttonPrimary;
    okStyle.caption = true;  // "ok" in the active language, set by the dialog
    const Kit::ButtonParts okParts = Kit::MakeButton(engine, ok, okStyle);
    dialog.btnOk = okParts.button;
    dialog.txtBtnOk = okParts.caption;
}

namespace {

// ---- floating notices: a dark pill with one line, made per notice.
UI::Views::ViewPopup* BuildPopup(engine::Engine& engine, GameObject& canvas) {
    GameObject& root = FullScreen(engine, canvas, "ViewPopup");
    root.SetActive(false);
    auto& popup = root.AddComponent<UI::Views::ViewPopup>();
    popup.makeItem = [&engine](GameObject& parent) {
        GameObject& item = At(engine, parent, "Notice", Kit::kCentre, {0, 0}, {860, 150});
        item.SetActive(false);
        Image(item, Art::DrawUiArt().popupPill, true, false, kNotice);
        engine::Text& text = Label(engine, item, "txt", {54, Palette::Text, engine::TextAlignment::Center, false});
        text.bestFit = true;
        text.minFontSize = 30;
        text.gameObject().GetComponent<RectTransform>()->Stretch(24);
        return UI::Views::ViewPopup::Item{item.GetComponent<RectTransform>(), &text};
    };
    return &popup;
}

// ---- the context menu: a full-screen hit area behind a panel of entries.
UI::Views::ViewContextMenu* BuildContextMenu(engine::Engine& engine, GameObject& canvas) {
    GameObject& root = FullScreen(engine, canvas, "ViewContextMenu");
    root.SetActive(false);
    auto& menu = root.AddComponent<UI::Views::ViewContextMenu>();

    GameObject& hitbox = FullScreen(engine, root, "btnMenuHideHitbox");
    Fill(hitbox, Color{0, 0, 0, 0}, false);
    menu.btnMenuHideHitbox = &hitbox.AddComponent<engine::Button>();

    // The panel hangs from its top edge, at the height the caller names.
    GameObject& content = Node(engine, root, "Content");
    menu.Content = &Place(content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {640, 0});
    Image(content, Art::DrawUiArt().panel, true, true);
    menu.makeItem = [&engine](GameObject& parent) {
        GameObject& entry = Node(engine, parent, "Item");
        entry.AddComponent<RectTransform>();
        auto& view = entry.AddComponent<UI::Views::ContextMenu::ItemView>();
        GameObject& face = Node(engine, entry, "face");
        face.AddComponent<RectTransform>().Stretch(10);
        Kit::ButtonStyle style;
        style.face = Art::DrawUiArt().listItem;
        style.ink = Palette::UiInk;
        style.caption = true;
        style.fontSize = 52;
        const Kit::ButtonParts parts = Kit::MakeButton(engine, face, style);
        view.btn = parts.button;
        view.txtLabel = parts.caption;
        view.layoutElement = entry.GetComponent<RectTransform>();
        return &view;
    };
    return &menu;
}

// ---- the development console: a small button, and a panel listing the log.
UI::Views::ViewConsole* BuildConsole(engine::Engine& engine, GameObject& canvas) {
    // Woken by the console module, in development builds only, once its controls are set.
    GameObject& root = FullScreen(engine, canvas, "ViewConsole");
    root.SetActive(false);
    auto& console = root.AddComponent<UI::Views::ViewConsole>();

    GameObject& show = Node(engine, root, "btnShow");
    Place(show, {0, 1}, {0, 1}, {0, 1}, {24, -24}, {180, 120});
    const Kit::ButtonParts showParts = FilledButton(engine, show, Art::Rgb(0, 0, 0, 150), 44);
    console.btnShow = showParts.button;
    showParts.caption->text = "LOG";  // a developer's tool: not localized

    GameObject& panel = FullScreen(engine, root, "content");
    panel.GetComponent<RectTransform>()->Stretch(32);
    Fill(panel, kConsole, true);
    console.content = panel.GetComponent<RectTransform>();

    GameObject& close = Node(engine, panel, "btnClose");
    Place(close, {1, 0}, {1, 0}, {1, 0}, {-24, 24}, {300, kButtonHeight});
    const Kit::ButtonParts closeParts = FilledButton(engine, close, Palette::UiBlueDark, 48);
    console.btnClose = closeParts.button;
    closeParts.caption->text = "CLOSE";
    GameObject& clear = Node(engine, panel, "btnClear");
    Place(clear, {0, 0}, {0, 0}, {0, 0}, {24, 24}, {300, kButtonHeight});
    const Kit::ButtonParts clearParts = FilledButton(engine, clear, Palette::UiRedDark, 48);
    console.btnClear = clearParts.button;
    clearParts.caption->text = "CLEAR";

    console.makeItem = [&engine](GameObject& parent) {
        GameObject& entry = Node(engine, parent, "ConsoleMessage");
        entry.AddComponent<RectTransform>();
        auto& message = entry.AddComponent<UI::Views::Console::ConsoleMessage>();
        Kit::ButtonStyle style;
        style.fill = Art::Rgb(255, 255, 255, 18);
        message.btn = Kit::MakeButton(engine, entry, style).button;
        // Log lines wrap at their full size.
        message.txt = &Label(engine, entry, "txt", {34, Palette::Text, engine::TextAlignment::Left, false, false});
        message.txt->gameObject().GetComponent<RectTransform>()->Stretch(8);
        return &message;
    };
    return &console;
}

// ---- the bottom tab bar: five tabs in one exclusive group.
void BuildTabs(engine::Engine& engine, GameObject& canvas, InterfaceScene& scene, bool tabsOfComingScreens) {
    GameObject& bar = Node(engine, canvas, "Tabs");
    RectTransform& rect = Place(bar, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kTabBarHeight});
    const Art::UiArt& art = Art::DrawUiArt();
    Image(bar, art.tabBar, true, true);
    auto& group = bar.AddComponent<engine::ToggleGroup>();
    scene.ui->tabs = &rect;

    // A tab shows only when its screen has something on it (a builder), or when asked to.
    struct TabSpec {
        const ScreenRow* row;
        UI::View* view;
        bool screenBuilt;
    };
    std::vector<TabSpec> specs;
    for (const ScreenRow& row : Screens())
        if (row.info.tab) specs.push_back({&row, scene.Find(*row.info.type), row.build != nullptr || tabsOfComingScreens});
    // Every tab is a fifth of the bar wide; those shown sit side by side in the middle.
    const float width = 1.0f / 5;
    const auto shown = std::count_if(specs.begin(), specs.end(), [](const TabSpec& t) { return t.screenBuilt; });
    float left = 0.5f - width * static_cast<float>(shown) / 2;
    for (const TabSpec& spec : specs) {
        GameObject& tab = Node(engine, bar, spec.row->info.tab);
        Place(tab, {left, 0}, {left + width, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        if (spec.screenBuilt) left += width;
        Fill(tab, Color{1, 1, 1, 0}, true);
        auto& toggle = tab.AddComponent<engine::Toggle>();
        GameObject& highlight = FullScreen(engine, tab, "imgOn");
        highlight.GetComponent<RectTransform>()->Stretch(10);
        toggle.graphic = &Image(highlight, art.tabHighlight, true);
        GameObject& iconObject = At(engine, tab, "imgIcon", Kit::kCentre, {0, 0}, {112, 112});
        engine::UIImage& icon = Image(iconObject, art.icons.*(spec.row->tabIcon), false, false, Palette::UiGreyDark);
        // White on the highlight, grey beside it.
        toggle.onValueChanged.Subscribe([&icon](bool on) { icon.color = on ? Palette::UiWhite : Palette::UiGreyDark; },
                                        &icon);
        toggle.SetGroup(&group);
        // The tab binds its toggle when it wakes, so it is given the toggle first.
        tab.SetActive(false);
        UI::Tab& component = tab.AddComponent<UI::Tab>();
        component.Toggle = &toggle;
        component.view = spec.view;
        tab.SetActive(spec.screenBuilt);
    }
    auto tabNamed = [&bar](const char* name) -> UI::Tab* {
        for (engine::GameObject* child : bar.children())
            if (child->name == name) return child->GetComponent<UI::Tab>();
        return nullptr;
    };
    scene.tabHome = tabNamed("tabHome");
    scene.tabStore = tabNamed("tabStore");
    scene.tabLeaderboard = tabNamed("tabLeaderboard");
    scene.tabChat = tabNamed("tabChat");
    scene.tabFriends = tabNamed("tabFriends");
    scene.ui->tabHome = scene.tabHome;

    GameObject& badge = Node(engine, scene.tabFriends->gameObject(), "friendRequests");
    Place(badge, {1, 1}, {1, 1}, {1, 1}, {-24, -16}, {72, 72});
    Fill(badge, Palette::UiRed);
    scene.ui->friendRequests = &badge;
    scene.ui->txtFriendRequests = &Label(engine, badge, "txtFriendRequests", {40, Palette::Text});
}

}  // namespace

UI::View* InterfaceScene::Find(const std::type_info& type) const {
    for (UI::View* view : screens)
        if (typeid(*view) == type) return view;
    return nullptr;
}

InterfaceScene BuildInterface(engine::Engine& engine, GameObject& canvas, bool developmentBuild,
                              bool tabsOfComingScreens) {
    InterfaceScene scene;

    // ---- screens, one current at a time
    GameObject& views = FullScreen(engine, canvas, "Views");
    scene.views = &AddModule<Modules::ModuleView>(views, "View", InitOrder::View);
    scene.views->screens = ScreenInfos();
    AddRows(engine, views, false, scene);
    scene.home = scene.Get<UI::Views::ViewHome>();
    scene.maps = scene.Get<UI::Views::ViewMaps>();
    scene.overlay = scene.Get<UI::Views::ViewOverlay>();
    scene.gameover = scene.Get<UI::Views::ViewGameover>();
    scene.store = scene.Get<UI::Views::ViewStore>();
    scene.leaderboard = scene.Get<UI::Views::ViewLeaderboard>();
    scene.chat = scene.Get<UI::Views::ViewChat>();
    scene.friends = scene.Get<UI::Views::ViewFriends>();
    scene.gameFinder = scene.Get<UI::Views::ViewGameFinder>();

    // ---- the modules without a container of their own; this object is never deactivated,
    // so the back-key routine runs for the whole game
    GameObject& modules = Node(engine, canvas, "InterfaceModules");
    scene.ui = &AddModule<Modules::ModuleUI>(modules, "UI", InitOrder::UI);
    scene.ui->screens = ScreenInfos();
    scene.console = &AddModule<Modules::ModuleConsole>(modules, "Console", InitOrder::Console);
    scene.console->developmentBuild = developmentBuild;
    scene.console->initOnStart = developmentBuild;  // a release build never starts its console

    BuildTabs(engine, canvas, scene, tabsOfComingScreens);

    GameObject& fade = FullScreen(engine, canvas, "imgFade");
    Fill(fade, Art::Rgb(0, 0, 0, 160), true);
    fade.SetActive(false);
    scene.ui->imgFade = &fade;

    // ---- dialogs over a dim layer; the dim layer stays the container's first child
    GameObject& dialogs = FullScreen(engine, canvas, "Dialogs");
    scene.dialogs = &AddModule<Modules::ModuleDialog>(dialogs, "Dialog", InitOrder::Dialog);
    GameObject& dim = FullScreen(engine, dialogs, "imgFade");
    scene.dialogs->imgFade = &Fill(dim, Color{0, 0, 0, 0}, false);
    scene.dialogs->btnFade = &dim.AddComponent<engine::Button>();
    AddRows(engine, dialogs, true, scene);
    scene.dialogCustom = scene.Get<UI::Dialogs::DialogCustom>();
    const ScreenContext context{engine, scene};
    for (const ScreenRow& row : Screens())
        if (row.withInterface && row.build) row.build(context, *scene.Find(*row.info.type));

    scene.popup = BuildPopup(engine, canvas);
    scene.contextMenu = BuildContextMenu(engine, canvas);
    scene.viewConsole = BuildConsole(engine, canvas);
    return scene;
}

}  // namespace Tessil::Scene
