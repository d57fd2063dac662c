#include "Scene/BuildSettings.h"
#include "Scene/SceneKit.h"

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
using Kit::Localize;

constexpr int kOrderSettings = 24;  // after the interface's own modules
constexpr float kPanelWidth = 920;
constexpr float kPanelHeight = 1240;
constexpr float kMargin = 56;
constexpr float kRowHeight = 150;
constexpr Vec2 kCentre{0.5f, 0.5f};

engine::Text& Label(engine::Engine& engine, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                    Vec2 size, int fontSize, Color color, engine::TextAlignment alignment, Vec2 pivot = kCentre) {
    GameObject& object = At(engine, parent, name, anchor, position, size, pivot);
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.bold = true;
    text.color = color;
    text.alignment = alignment;
    text.bestFit = true;
    text.minFontSize = fontSize / 2;
    text.wrap = false;
    text.raycastTarget = false;
    return text;
}

// One row of the panel: an icon and a label on the left; what the row controls goes on the right.
GameObject& Row(engine::Engine& engine, GameObject& panel, const std::string& name, float y,
                const engine::SpritePtr& icon, const std::string& labelId) {
    GameObject& row = At(engine, panel, name, {0.5f, 1}, {0, y}, {kPanelWidth - 2 * kMargin, kRowHeight}, {0.5f, 1});
    Image(row, Art::DrawUiArt().listItem, true);
    Image(At(engine, row, "imgIcon", {0, 0.5f}, {76, 0}, {88, 88}), icon, false, false, Palette::UiInk);
    engine::Text& label = Label(engine, row, "txtLabel", {0, 0.5f}, {140, 0}, {300, 100}, 56, Palette::UiInk,
                                engine::TextAlignment::Left, {0, 0.5f});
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
    state = &Label(engine, row, "txtState", {1, 0.5f}, {-240, 0}, {170, 90}, 48, Palette::UiGreyDark,
                   engine::TextAlignment::Right, {1, 0.5f});
    return toggle;
}

engine::Button& WideButton(engine::Engine& engine, GameObject& panel, const std::string& name, float y,
                           const engine::SpritePtr& face, const engine::SpritePtr& icon, const std::string& labelId,
                           Color ink) {
    GameObject& object = At(engine, panel, name, {0.5f, 1}, {0, y}, {kPanelWidth - 2 * kMargin, kRowHeight}, {0.5f, 1});
    Image(object, face, true, true);
    auto& button = object.AddComponent<engine::Button>();
    Image(At(engine, object, "imgIcon", {0, 0.5f}, {90, 4}, {88, 88}), icon, false, false, ink);
    engine::Text& label = Label(engine, object, "txtLabel", kCentre, {40, 4}, {560, 100}, 60, ink,
                                engine::TextAlignment::Center);
    Localize(label, labelId, true);
    return button;
}

}  // namespace

SettingsScene BuildSettings(engine::Engine& engine, const InterfaceScene& ui) {
    SettingsScene scene;
    const Art::UiArt& art = Art::DrawUiArt();
    GameObject& dialogs = ui.dialogs ? ui.dialogs->gameObject() : engine.CreateObject("Dialogs");

    GameObject& root = engine.CreateObject("DialogSettings", &dialogs);
    root.AddComponent<RectTransform>().Stretch();
    root.SetActive(false);
    auto& dialog = root.AddComponent<UI::Dialogs::DialogSettings>();
    scene.dialog = &dialog;

    GameObject& panel = At(engine, root, "content", kCentre, {0, 0}, {kPanelWidth, kPanelHeight});
    Image(panel, art.panel, true, true);  // takes its own taps, so they never reach the dim layer
    dialog.content = panel.GetComponent<RectTransform>();

    engine::Text& title = Label(engine, panel, "txtTitle", {0.5f, 1}, {0, -kMargin}, {600, 120}, 76, Palette::UiInk,
                                engine::TextAlignment::Center, {0.5f, 1});
    Localize(title, "lbl_settings_title");

    GameObject& close = At(engine, panel, "btnClose", {1, 1}, {-36, -36}, {120, 120}, {1, 1});
    Image(close, art.buttonRound, true, true);
    Image(At(engine, close, "imgIcon", kCentre, {0, 3}, {76, 76}), art.icons.close, false, false, Palette::UiWhite);
    dialog.btnClose = &close.AddComponent<engine::Button>();

    float y = -210;
    GameObject& languageRow = Row(engine, panel, "rowLanguage", y, art.icons.language, "lbl_settings_language");
    GameObject& languageButton = At(engine, languageRow, "btnLanguage", {1, 0.5f}, {-20, 0}, {380, 120}, {1, 0.5f});
    Image(languageButton, art.buttonNeutral, true, true);
    dialog.btnLanguage = &languageButton.AddComponent<engine::Button>();
    dialog.imgLang = &Image(At(engine, languageButton, "imgLang", {0, 0.5f}, {62, 4}, {80, 80}), nullptr, false);
    dialog.txtLang = &Label(engine, languageButton, "txtLang", {0, 0.5f}, {112, 4}, {250, 90}, 48, Palette::UiInk,
                            engine::TextAlignment::Center, {0, 0.5f});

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

    GameObject& moduleObject = engine.CreateObject("SettingsModule");
    scene.settings = &moduleObject.AddComponent<Modules::ModuleSettings>();
    scene.settings->name = "Settings";
    scene.settings->initOrder = kOrderSettings;
    scene.settings->initOnStart = true;
    return scene;
}

}  // namespace Tessil::Scene
