/*
 * Binds the settings controls once in Awake, turns the player's taps and edits into events, and
 * keeps the shown texts in step with the active language. The name, the id and the social-network
 * state are stored by their setters, so a change of language can redraw the texts from these
 * fields. The sound and music states are not stored here: they are read from the audio module when
 * the dialog opens or the language changes. Values that the code itself puts into the name field
 * or the switches go in without notice, so they are not reported as the player's doing.
 */
#include "UI/Dialogs/DialogSettings.h"

#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleAudio.h"
#include "Modules/Social/DisplayName.h"
#include "Utils/TextCase.h"

namespace Tessil::UI::Dialogs {

namespace {

// The badge of a language in the art kit's order, found by its short code.
engine::SpritePtr BadgeOf(const Modules::Language& language) {
    // The position in this list is the index into the kit's languages sprites, so both orders must
    // stay the same: "deu" at 2 takes languages[2]. A code that is not listed gets the general
    // icon instead.
    static constexpr const char* kOrder[] = {"eng", "rus", "deu", "dut", "esp", "fra", "ita", "jpn", "chn"};
    for (size_t i = 0; i < std::size(kOrder); ++i)
        if (language.shortCode == kOrder[i]) return Art::DrawUiArt().languages[i];
    return Art::DrawUiArt().icons.language;
}

}  // namespace

// "0123456789ABCDEF" becomes "0123-4567-89AB-CDEF". The length check also keeps substr in range,
// since substr(12, 4) throws on an id shorter than 12 characters.
std::string GroupedPlayerId(const std::string& id) {
    if (id.size() != 16) return id;
    return id.substr(0, 4) + "-" + id.substr(4, 4) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4);
}

DialogSettings::DialogSettings() : language(this), audio(this) {}

void DialogSettings::Awake() {
    if (language) language->OnLanguageSet.Subscribe([this](const Modules::Language&) {
        ShowLanguage();
        ShowPlayerId();
        ShowNameHint();
        // Passes the stored state back in: the connection is unchanged, only the caption needs the
        // new language.
        SetFacebookButtonState(facebookConnected);
        if (audio) {
            SetLabelSfx(audio->UseSfx());
            SetLabelMusic(audio->UseMusic());
        }
    }, this);
    if (inpName) {
        // Only what a display name can hold is typed at all; the rename trims and cuts the rest.
        inpName->characterFilter = [](char32_t c) { return Modules::Social::IsTypedNameCharacter(c); };
        inpName->characterLimit = static_cast<int>(Modules::Social::kMaxDisplayNameLength);
        inpName->onEndEdit.Subscribe([this](std::string typed) { OnNameEdited(typed); }, this);
    }
    if (btnPlayerId) Extensions::SetClickAction(*btnPlayerId, [this] { OnPlayerIdClicked.Raise(); });
    // Applies the stored flag, so a value set before Awake, or the initial false, reaches the
    // field and its hitbox.
    SetNameEditable(nameEditable);
    ShowPlayerId();
    ShowNameHint();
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
    if (btnFacebook) Extensions::SetClickAction(*btnFacebook, [this] { OnFacebookClicked.Raise(); });
    SetFacebookButtonState(facebookConnected);
    Dialog::Awake();
}

// The state is stored even when the button's parts are absent. Without a language module the key
// itself becomes the caption, so true reads "CONNECTED".
void DialogSettings::SetFacebookButtonState(bool isConnected) {
    facebookConnected = isConnected;
    if (imgBtnFacebook) imgBtnFacebook->sprite = isConnected ? sprBtnGreen : sprBtnRed;
    if (txtBtnFacebook)
        txtBtnFacebook->text = Utils::ToUpper(language ? language->GetLocal(isConnected ? "connected" : "disconnected")
                                                            : std::string(isConnected ? "connected" : "disconnected"));
}

// A single false makes the dialog skippable again, however many times true was passed before it.
void DialogSettings::SetUnskippableLoading(bool waiting) {
    unskippableLoading = waiting;
    SetLoading(waiting);
    Skippable = !waiting;
}

void DialogSettings::Show() {
    Dialog::Show();
    ShowLanguage();
    // Read again at each opening, so the switches are right even if the preferences changed while
    // the dialog was closed.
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

void DialogSettings::SetNameEditable(bool editable) {
    nameEditable = editable;
    if (inpName) inpName->interactable = editable;
    if (imgHitbox) imgHitbox->raycastTarget = editable;
}

void DialogSettings::SetNickname(const std::string& name) {
    // A known nickname can be replaced but not cleared here, which also keeps ShowNameHint from
    // putting the hint over it.
    if (name.empty()) return;
    nickname = name;
    if (txtNamePlaceholder) txtNamePlaceholder->text = name;
    if (inpName) inpName->SetTextWithoutNotify(name);
}

void DialogSettings::ShowNameHint() {
    // Until the player's name is known the empty field says what goes in it.
    if (nickname.empty() && txtNamePlaceholder && language) txtNamePlaceholder->text = language->GetLocal("lbl_settings_name");
}

// Trims spaces at both ends and keeps those inside: in "  Ann Lee " the first letter is at 2 and
// the last at 8, so 8 - 2 + 1 = 7 characters remain, "Ann Lee". A text of spaces alone finds no
// first letter and counts as empty.
void DialogSettings::OnNameEdited(const std::string& typed) {
    const size_t first = typed.find_first_not_of(' ');
    const std::string name = first == std::string::npos ? std::string() : typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    if (name.empty()) {
        // A blank entry is no rename, so the field goes back to the known nickname.
        if (inpName) inpName->SetTextWithoutNotify(nickname);
        return;
    }
    if (name == nickname) return;
    // The nickname field is not touched here; it takes the new name only when SetNickname is
    // called.
    OnNameChanged.Raise(name);
}

void DialogSettings::SetPlayerID(const std::string& id) {
    playerId = id;
    ShowPlayerId();
}

// An empty id hides both the line and its button. The localized prefix and the id are joined
// directly, so a space between them has to come from the localized text.
void DialogSettings::ShowPlayerId() {
    const bool shown = !playerId.empty();
    if (txtPlayerId) {
        txtPlayerId->gameObject().SetActive(shown);
        if (shown && language) txtPlayerId->text = language->GetLocal("player_id") + GroupedPlayerId(playerId);
    }
    if (btnPlayerId) btnPlayerId->gameObject().SetActive(shown);
}

void DialogSettings::SetLabelSfx(bool isOn) { SetLabel(txtSfx, togSfx, knobSfx, isOn); }
void DialogSettings::SetLabelMusic(bool isOn) { SetLabel(txtMusic, togMusic, knobMusic, isOn); }

// With the default knobTravel of 50 the knob sits at x = 50 while on and at -50 while off. The
// toggle is set without notice because this also runs from the toggle's own action, which a notice
// would start again.
void DialogSettings::SetLabel(engine::Text* label, engine::Toggle* toggle, engine::RectTransform* knob, bool isOn) {
    if (knob) knob->anchoredPosition.x = isOn ? knobTravel : -knobTravel;
    if (label && language) label->text = Utils::ToUpper(language->GetLocal(isOn ? "on" : "off"));
    if (toggle) toggle->SetIsOnWithoutNotify(isOn);
}

}  // namespace Tessil::UI::Dialogs
