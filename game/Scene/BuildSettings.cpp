/*
 * Lays out the settings dialog and sets up the module that goes with it. BuildSettingsDialog walks
 * down the panel with one running offset y, from the name and id through the language and switch
 * rows to the wide buttons, and lowers y by a part's height plus a gap before placing the next.
 * Small helpers create the repeated parts, and the controls are stored in the dialog's pointers as
 * they are made. BuildSettings lays out nothing: it takes the dialog from the interface and
 * creates the module object with its start order.
 */
#include "Scene/BuildSettings.h"
#include "Scene/SceneKit.h"
#include "Scene/Screens.h"
#include "Startup.h"

#include <string>

#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/UIImage.h"
#include "Modules/Languages/LanguageApplier.h"
#include "Modules/ModuleSettings.h"
#include "Modules/UI/ModuleDialog.h"
#include "UI/Dialogs/DialogSettings.h"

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

// Wide enough for a row label, the longest On/Off ("DISATTIVO") and the switch side by side.
constexpr float kPanelWidth = 1000;
// Nothing computes this height from the rows, so a new row or a wider gap in BuildSettingsDialog
// has to be added here too. At present the last button runs from 1370 to 1520 below the top, which
// leaves 86 under it.
constexpr float kPanelHeight = 1606;
constexpr float kMargin = 46;
constexpr float kRowWidth = kPanelWidth - 2 * kMargin;
constexpr float kLabelLeft = 140;       // right of the row's icon
constexpr float kSwitchRight = 30;      // the switch's gap to the row's right edge
constexpr float kSwitchWidth = 190;
constexpr float kStateWidth = 256;      // On/Off, right-aligned against the switch
constexpr float kStateGap = 10;
constexpr float kLanguageWidth = 420;   // the language button: the longest name ("Nederlands") beside the flag
// A row's label runs up to what the row controls.
constexpr float kSwitchLabelWidth = kRowWidth - kLabelLeft - kSwitchRight - kSwitchWidth - kStateGap - kStateWidth;
// 908 - 140 - 30 - 420 - 10 leaves 308 for this label; beside a switch, 908 - 140 - 30 - 190 - 10
// - 256 leaves 282. Widening a control takes the same amount from its label.
constexpr float kLanguageLabelWidth = kRowWidth - kLabelLeft - kSwitchRight - kLanguageWidth - kStateGap;
constexpr float kRowHeight = 150;
constexpr float kNameHeight = 130;
constexpr float kCopyButtonSize = 120;
constexpr float kIdHeight = 60;
using Kit::kCentre;

// One row of the panel: an icon and a label on the left; what the row controls goes on the right.
GameObject& Row(engine::Engine& engine, GameObject& panel, const std::string& name, float y,
                const engine::SpritePtr& icon, const std::string& labelId, float labelWidth) {
    // Anchor and pivot are both top centre, so y is the row's top edge, counted downwards as a
    // negative number: a row at -418 covers -418 to -568.
    GameObject& row = At(engine, panel, name, {0.5f, 1}, {0, y}, {kRowWidth, kRowHeight}, {0.5f, 1});
    Image(row, Art::DrawUiArt().listItem, true);
    Image(At(engine, row, "imgIcon", {0, 0.5f}, {76, 0}, {88, 88}), icon, false, false, Palette::UiInk);
    engine::Text& label = Label(engine, row, "txtLabel", {52, Palette::UiInk, engine::TextAlignment::Left});
    // The pivot on the left edge makes kLabelLeft the start of the text. The icon, centred at 76
    // and 88 wide, ends at 120, so 20 stay free between them.
    Place(label.gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kLabelLeft, 0}, {labelWidth, 100});
    Localize(label, labelId);
    return row;
}

// A switch: the off track with its knob, the on track over it while on, and On/Off beside it.
engine::Toggle& Switch(engine::Engine& engine, GameObject& row, engine::Text*& state, RectTransform*& knob) {
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& object = At(engine, row, "tog", {1, 0.5f}, {-kSwitchRight, 0}, {kSwitchWidth, 96}, {1, 0.5f});
    Image(object, art.toggleOff, true, true);
    auto& toggle = object.AddComponent<engine::Toggle>();
    // The 190 by 96 repeats the size of the off track; change both together, or the off track
    // shows around the edges while the switch is on.
    GameObject& on = At(engine, object, "imgOn", kCentre, {0, 0}, {190, 96});
    toggle.graphic = &Image(on, art.toggleOn, true);
    // Created after the on track, so it lies above it. At x 50 the 84 wide knob reaches 92 of the
    // track's half width of 95, which is its place at the right end.
    GameObject& knobObject = At(engine, object, "knob", kCentre, {50, 0}, {84, 84});
    Image(knobObject, art.toggleKnob, false);
    knob = knobObject.GetComponent<RectTransform>();
    state = &Label(engine, row, "txtState", {40, Palette::UiGreyDark, engine::TextAlignment::Right});
    // Ends 230 before the row's right edge, 10 clear of the switch, and reaches back 256 to 422
    // from the left, exactly where a label of 140 + 282 stops.
    Place(state->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-(kSwitchRight + kSwitchWidth + kStateGap), 0}, {kStateWidth, 90});
    return toggle;
}

// Uses the same anchor, pivot and size as Row, so rows and buttons can share one running y. The
// caption lies between its two insets: 908 - 180 - 100 leaves 628 for it.
engine::Button& WideButton(engine::Engine& engine, GameObject& panel, const std::string& name, float y,
                           const engine::SpritePtr& face, const engine::SpritePtr& icon, const std::string& labelId,
                           Color ink) {
    Kit::ButtonStyle style;
    style.face = face;
    style.icon = icon;
    style.ink = ink;
    style.iconX = 90;
    style.captionId = labelId;
    style.upper = true;
    style.captionLeft = 180;
    style.captionRight = 100;
    return *Kit::MakeButton(engine, panel, name, {0.5f, 1}, {0, y}, {kRowWidth, kRowHeight}, style,
                            {0.5f, 1})
                .button;
}

// The player's name in its field with the id's copy button beside it, and the id under them.
void NameAndId(engine::Engine& engine, GameObject& panel, UI::Dialogs::DialogSettings& dialog, float y) {
    const Art::UiArt& art = Art::DrawUiArt();
    // 908 - 120 - 24 gives 764, so the field, a gap of 24 and the copy button fill the row
    // exactly.
    const float fieldWidth = kRowWidth - kCopyButtonSize - 24;
    GameObject& field = At(engine, panel, "inpName", {0, 1}, {kMargin, y}, {fieldWidth, kNameHeight}, {0, 1});
    Image(field, art.inputField, true, true);
    auto& input = field.AddComponent<engine::InputField>();
    input.textComponent = &Label(engine, field, "txtName", {56, Palette::UiInk, engine::TextAlignment::Left});
    // The anchors stretch with the field, so this size is a difference from the field's own: 764 -
    // 92 leaves 672, or 46 free on each side, and 130 - 20 leaves 110 in height.
    Place(input.textComponent->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * kMargin, -20});
    dialog.txtNamePlaceholder = &Label(engine, field, "txtNamePlaceholder", {56, Palette::UiGreyDark, engine::TextAlignment::Left});
    // The same rectangle as the name's, so the hint and the typed text start at the same spot.
    Place(dialog.txtNamePlaceholder->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * kMargin, -20});
    input.placeholder = dialog.txtNamePlaceholder;
    dialog.inpName = &input;
    // Over the field, so a tap reaches the field only while the name may be edited.
    GameObject& hitbox = At(engine, field, "imgHitbox", kCentre, {0, 0}, {fieldWidth, kNameHeight});
    dialog.imgHitbox = &hitbox.AddComponent<engine::UIImage>();
    dialog.imgHitbox->color = Color{1, 1, 1, 0};

    Kit::ButtonStyle copyStyle;
    copyStyle.face = art.buttonNeutral;
    copyStyle.icon = art.icons.copy;
    copyStyle.ink = Palette::UiInk;
    copyStyle.iconSize = 72;
    // Lowered by half the difference in height, (130 - 120) / 2 = 5, to centre the button on the
    // field.
    dialog.btnPlayerId = Kit::MakeButton(engine, panel, "btnPlayerId", {1, 1}, {-kMargin, y - (kNameHeight - kCopyButtonSize) / 2},
                                         {kCopyButtonSize, kCopyButtonSize}, copyStyle, {1, 1}).button;

    // Starts 8 under the field and 24 in from its left edge; the same 24 on both sides comes off
    // the width, 908 - 48 = 860.
    GameObject& id = At(engine, panel, "playerId", {0, 1}, {kMargin + 24, y - kNameHeight - 8}, {kRowWidth - 48, kIdHeight}, {0, 1});
    dialog.txtPlayerId = &Label(engine, id, "txtPlayerId", {38, Palette::UiGreyDark, engine::TextAlignment::Left});
}

}  // namespace

// The cast is unchecked, so the view passed in has to be a DialogSettings. The parts are created
// under its object or under one another, and the dialog keeps plain pointers to them.
void BuildSettingsDialog(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& dialog = static_cast<UI::Dialogs::DialogSettings&>(view);
    GameObject& root = dialog.gameObject();
    const Art::UiArt& art = Art::DrawUiArt();

    GameObject& panel = At(engine, root, "content", kCentre, {0, 0}, {kPanelWidth, kPanelHeight});
    Image(panel, art.panel, true, true);  // takes its own taps, so they never reach the dim layer
    dialog.content = panel.GetComponent<RectTransform>();

    engine::Text& title = Label(engine, panel, "txtTitle", {76, Palette::UiInk});
    // Centred in 1000, the title covers 180 to 820, while the close button starts at 1000 - 36 -
    // 120 = 844.
    Place(title.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kMargin}, {640, 120});  // clear of the close button
    Localize(title, "lbl_settings_title");

    Kit::ButtonStyle closeStyle;
    closeStyle.face = art.buttonRound;
    closeStyle.icon = art.icons.close;
    closeStyle.iconSize = 76;
    closeStyle.iconLift = 3;
    dialog.btnClose = Kit::MakeButton(engine, panel, "btnClose", {1, 1}, {-36, -36}, {120, 120}, closeStyle, {1, 1}).button;

    float y = -190;
    NameAndId(engine, panel, dialog, y);
    // Steps over the block NameAndId has just laid out, 130 + 8 + 60, and a gap of 30, taking y
    // from -190 to -418. NameAndId gets y by value, so this sum has to be kept in step with its
    // layout by hand.
    y -= kNameHeight + 8 + kIdHeight + 30;
    GameObject& languageRow = Row(engine, panel, "rowLanguage", y, art.icons.language, "lbl_settings_language", kLanguageLabelWidth);
    GameObject& languageButton = At(engine, languageRow, "btnLanguage", {1, 0.5f}, {-kSwitchRight, 0}, {kLanguageWidth, 120}, {1, 0.5f});
    Image(languageButton, art.buttonNeutral, true, true);
    dialog.btnLanguage = &languageButton.AddComponent<engine::Button>();
    dialog.imgLang = &Image(At(engine, languageButton, "imgLang", {0, 0.5f}, {62, 4}, {80, 80}), nullptr, false);
    dialog.txtLang = &Label(engine, languageButton, "txtLang", {44, Palette::UiInk});
    // The flag, centred at 62 and 80 wide, ends at 102, 10 before the name. The name gets 420 -
    // 112 - 24 = 284.
    Place(dialog.txtLang->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {112, 4}, {kLanguageWidth - 112 - 24, 90});

    y -= kRowHeight + 30;
    GameObject& sfxRow = Row(engine, panel, "rowSfx", y, art.icons.soundOn, "lbl_settings_sound", kSwitchLabelWidth);
    // One call fills three pointers: the toggle is returned, while the On/Off text and the knob
    // come back through the reference parameters.
    dialog.togSfx = &Switch(engine, sfxRow, dialog.txtSfx, dialog.knobSfx);
    y -= kRowHeight + 30;
    GameObject& musicRow = Row(engine, panel, "rowMusic", y, art.icons.musicOn, "lbl_settings_music", kSwitchLabelWidth);
    dialog.togMusic = &Switch(engine, musicRow, dialog.txtMusic, dialog.knobMusic);

    // A gap of 70 instead of 30 sets the buttons apart from the rows; y goes from -778 to -998.
    y -= kRowHeight + 70;
    dialog.btnTutorial = &WideButton(engine, panel, "btnTutorial", y, art.buttonSecondary, art.icons.tutorial,
                                     "lbl_settings_tutorial", Palette::UiWhite);
    y -= kRowHeight + 36;
    dialog.btnSupport = &WideButton(engine, panel, "btnSupport", y, art.buttonNeutral, art.icons.mail,
                                    "lbl_settings_support", Palette::UiInk);
    // The social network: green while connected, red while not; the caption says which.
    y -= kRowHeight + 36;
    Kit::ButtonStyle social;
    social.face = art.buttonDanger;
    social.icon = art.icons.friends;
    social.iconX = 90;
    // Asks for a caption without giving a text id, since its words depend on the connection.
    social.caption = true;
    social.upper = true;
    social.captionLeft = 160;
    social.captionRight = 40;
    const Kit::ButtonParts facebook =
        Kit::MakeButton(engine, panel, "btnFacebook", {0.5f, 1}, {0, y}, {kRowWidth, kRowHeight}, social, {0.5f, 1});
    dialog.btnFacebook = facebook.button;
    dialog.imgBtnFacebook = facebook.face;
    dialog.txtBtnFacebook = facebook.caption;
    // Both faces are handed over with the button's image, so the dialog can swap them itself;
    // until then the button wears the red one set above.
    dialog.sprBtnGreen = art.buttonPrimary;
    dialog.sprBtnRed = art.buttonDanger;
    // Over the title while the dialog waits for the social network or the back-end.
    GameObject& loader = At(engine, panel, "Loader", {0.5f, 1}, {0, -130}, {640, 56}, {0.5f, 1});
    Localize(Label(engine, loader, "txtLoading", {40, Palette::UiGreyDark}), "loading");
    // Starts hidden. It covers -130 to -186, over the lower part of the title and just clear of
    // the name field at -190.
    loader.SetActive(false);
    dialog.Loader = &loader;
}

SettingsScene BuildSettings(engine::Engine& engine, const InterfaceScene& ui) {
    SettingsScene scene;
    scene.dialog = ui.Get<UI::Dialogs::DialogSettings>();
    GameObject& moduleObject = engine.CreateObject("SettingsModule");
    scene.settings = &moduleObject.AddComponent<Modules::ModuleSettings>();
    scene.settings->name = "Settings";
    // Order and flag are filled in before the function returns, so they are in place when the
    // modules are started later.
    scene.settings->initOrder = InitOrder::Settings;
    scene.settings->initOnStart = true;
    return scene;
}

}  // namespace Tessil::Scene
