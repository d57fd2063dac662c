#include "UI/Dialogs/DialogSettings.h"

#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleAudio.h"
#include "Utils/TextCase.h"

namespace Tessil::UI::Dialogs {

namespace {

// The badge of a language in the art kit's order, found by its short code.
engine::SpritePtr BadgeOf(const Modules::Language& language) {
    static constexpr const char* kOrder[] = {"eng", "rus", "deu", "dut", "esp", "fra", "ita", "jpn", "chn"};
    for (size_t i = 0; i < std::size(kOrder); ++i)
        if (language.shortCode == kOrder[i]) return Art::DrawUiArt().languages[i];
    return Art::DrawUiArt().icons.language;
}

}  // namespace

DialogSettings::DialogSettings() : language(this), audio(this) {}

void DialogSettings::Awake() {
    if (language) language->OnLanguageSet.Subscribe([this](const Modules::Language&) {
        ShowLanguage();
        if (audio) {
            SetLabelSfx(audio->UseSfx());
            SetLabelMusic(audio->UseMusic());
        }
    }, this);
    // The label follows the switch at once; the settings module turns the switch into the preference.
    if (togSfx) Extensions::SetToggleAction(*togSfx, [this](bool on) {
        SetLabelSfx(on);
        OnSfxChanged.Raise(on);
    });
    if (togMusic) Extensions::SetToggleAction(*togMusic, [this](bool on) {
        SetLabelMusic(on);
        OnMusicChanged.Raise(on);
    });
    if (btnLanguage) Extensions::SetClickAction(*btnLanguage, [this] { OnLanguageClicked.Raise(); });
    if (btnTutorial) Extensions::SetClickAction(*btnTutorial, [this] { OnTutorialClicked.Raise(); });
    if (btnSupport) Extensions::SetClickAction(*btnSupport, [this] { OnSupportClicked.Raise(); });
    if (btnClose) Extensions::SetClickAction(*btnClose, [this] { Hide(); });
    Dialog::Awake();
}

void DialogSettings::Show() {
    Dialog::Show();
    ShowLanguage();
    if (audio) {
        SetLabelSfx(audio->UseSfx());
        SetLabelMusic(audio->UseMusic());
    }
}

void DialogSettings::ShowLanguage() {
    if (!language) return;
    const Modules::Language& active = language->ActiveLanguage();
    if (txtLang) txtLang->text = active.name;
    if (imgLang) imgLang->sprite = BadgeOf(active);
}

void DialogSettings::SetLabelSfx(bool isOn) { SetLabel(txtSfx, togSfx, knobSfx, isOn); }
void DialogSettings::SetLabelMusic(bool isOn) { SetLabel(txtMusic, togMusic, knobMusic, isOn); }

void DialogSettings::SetLabel(engine::Text* label, engine::Toggle* toggle, engine::RectTransform* knob, bool isOn) {
    if (knob) knob->anchoredPosition.x = isOn ? knobTravel : -knobTravel;
    if (label && language) label->text = Utils::ToUpper(language->GetLocal(isOn ? "on" : "off"));
    if (toggle) toggle->SetIsOnWithoutNotify(isOn);
}

}  // namespace Tessil::UI::Dialogs
