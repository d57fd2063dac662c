#include "Scene/BuildSettings.h"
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

constexpr float kPanelWidth = 920;
constexpr float kPanelHeight = 1180;
constexpr float kMargin = 56;
constexpr float kRowHeight = 150;
using Kit::kCentre;

// One row of the panel: an icon and a label on the left; what the row controls goes on the right.
GameObject& Row(engine::Engine& engine, GameObject& panel, const std::string& name, float y,
                const engine::SpritePtr& icon, const std::string& labelId) {
    GameObject& row = At(engine, panel, name, {0.5f, 1}, {0, y}, {kPanelWidth - 2 * kMargin, kRowHeight}, {0.5f, 1});
    Image(row, Art::DrawUiArt().listItem, true);
    Image(At(engine, row, "imgIcon", {0, 0.5f}, {76, 0}, {88, 88}), icon, false, false, Palette::UiInk);
    engine::Text& label = Label(engine, row, "txtLabel", {56, Palette::UiInk, engine::TextAlignment::Left});
    Place(label.gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {140, 0}, {300, 100});
    Localize(label, labelId);
    return row;
}

// A switch: the off track with its knob, the on track over it while on, and On/Off beside it.
engine::Toggle& Switch(engine::Engine& engine, GameObject& row, engine::Text*& state, RectTransform*& knob) {
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& object = At(engine, row, "tog", {1, 0.5f}, {-30, 0}, {190, 96}, {1, 0.5f});
    Image(object, art.toggleOff, true, true);
    auto& toggle = object.AddComponent<engine::Toggle>();
    GameObject& on = At(engine, object, "imgOn", kCentre, {0, 0}, {190, 96});
    toggle.graphic = &Image(on, art.toggleOn, true);
    GameObject& knobObject = At(engine, object, "knob", kCentre, {50, 0}, {84, 84});
    Image(knobObject, art.toggleKnob, false);
    knob = knobObject.GetComponent<RectTransform>();
    state = &Label(engine, row, "txtState", {48, Palette::UiGreyDark, engine::TextAlignment::Right});
    Place(state->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-240, 0}, {170, 90});
    return toggle;
}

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
    return *Kit::MakeButton(engine, panel, name, {0.5f, 1}, {0, y}, {kPanelWidth - 2 * kMargin, kRowHeight}, style,
                            {0.5f, 1})
                .button;
}

}  // namespace

void BuildSettingsDialog(const ScreenContext& context, UI::View& view) {
    engine::Engine& engine = context.engine;
    auto& dialog = static_cast<UI::Dialogs::DialogSettings&>(view);
    GameObject& root = dialog.gameObject();
    const Art::UiArt& art = Art::DrawUiArt();

    GameObject& panel = At(engine, root, "content", kCentre, {0, 0}, {kPanelWidth, kPanelHeight});
    Image(panel, art.panel, true, true);  // takes its own taps, so they never reach the dim layer
    dialog.content = panel.GetComponent<RectTransform>();

    engine::Text& title = Label(engine, panel, "txtTitle", {76, Palette::UiInk});
    Place(title.gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kMargin}, {540, 120});  // clear of the close button
    Localize(title, "lbl_settings_title");

    Kit::ButtonStyle closeStyle;
    closeStyle.face = art.buttonRound;
    closeStyle.icon = art.icons.close;
    closeStyle.iconSize = 76;
    closeStyle.iconLift = 3;
    dialog.btnClose = Kit::MakeButton(engine, panel, "btnClose", {1, 1}, {-36, -36}, {120, 120}, closeStyle, {1, 1}).button;

    float y = -210;
    GameObject& languageRow = Row(engine, panel, "rowLanguage", y, art.icons.language, "lbl_settings_language");
    GameObject& languageButton = At(engine, languageRow, "btnLanguage", {1, 0.5f}, {-20, 0}, {340, 120}, {1, 0.5f});
    Image(languageButton, art.buttonNeutral, true, true);
    dialog.btnLanguage = &languageButton.AddComponent<engine::Button>();
    dialog.imgLang = &Image(At(engine, languageButton, "imgLang", {0, 0.5f}, {62, 4}, {80, 80}), nullptr, false);
    dialog.txtLang = &Label(engine, languageButton, "txtLang", {48, Palette::UiInk});
    Place(dialog.txtLang->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {112, 4}, {210, 90});

    y -= kRowHeight + 30;
    GameObject& sfxRow = Row(engine, panel, "rowSfx", y, art.icons.soundOn, "lbl_settings_sound");
    dialog.togSfx = &Switch(engine, sfxRow, dialog.txtSfx, dialog.knobSfx);
    y -= kRowHeight + 30;
    GameObject& musicRow = Row(engine, panel, "rowMusic", y, art.icons.musicOn, "lbl_settings_music");
    dialog.togMusic = &Switch(engine, musicRow, dialog.txtMusic, dialog.knobMusic);

    y -= kRowHeight + 70;
    dialog.btnTutorial = &WideButton(engine, panel, "btnTutorial", y, art.buttonSecondary, art.icons.tutorial,
                                     "lbl_settings_tutorial", Palette::UiWhite);
    y -= kRowHeight + 36;
    dialog.btnSupport = &WideButton(engine, panel, "btnSupport", y, art.buttonNeutral, art.icons.mail,
                                    "lbl_settings_support", Palette::UiInk);
}

SettingsScene BuildSettings(engine::Engine& engine, const InterfaceScene& ui) {
    SettingsScene scene;
    scene.dialog = ui.Get<UI::Dialogs::DialogSettings>();
    GameObject& moduleObject = engine.CreateObject("SettingsModule");
    scene.settings = &moduleObject.AddComponent<Modules::ModuleSettings>();
    scene.settings->name = "Settings";
    scene.settings->initOrder = InitOrder::Settings;
    scene.settings->initOnStart = true;
    return scene;
}

}  // namespace Tessil::Scene
