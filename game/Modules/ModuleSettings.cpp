/*
 * Connects the settings dialog's events to the audio, language, social, network and tutorial
 * modules, and brings their answers back into the dialog. The wiring is done once in OnInit; after
 * that everything runs from events, and the handlers that touch the dialog fetch it again and skip
 * it when there is none. A sign-in stores the player's id, which then decides whether the name can
 * be edited and is what the copy and the support mail use. Renaming and social linking are
 * two-step: the control is locked or the wait shown first, then an event is raised, and a later
 * answer from the social or network module releases it.
 */
#include "Modules/ModuleSettings.h"

#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Toggle.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleAudio.h"
#include "Modules/ModuleTutorial.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Clipboard.h"
#include "platform/OutsideWorld.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::Modules {

namespace {

// Mail programs read a space in a link as its end.
std::string EscapeSpaces(const std::string& text) {
    std::string out;
    // Only spaces change, so escapes already in the text survive: "a b%0A" becomes "a%20b%0A".
    for (char c : text) out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
}

}  // namespace

ModuleSettings::ModuleSettings() : audio(this), network(this), social(this), popup(this), language(this), tutorial(this) {}

void ModuleSettings::OnInit() {
    // A replay action set beforehand wins over the default. This has to come before the tutorial
    // button is set up below, which is shown or hidden by whether playTutorial holds anything.
    if (!playTutorial && tutorial) playTutorial = [this] { tutorial->PlayTutorial(); };
    if (UI::Dialogs::DialogSettings* dialog = View()) {
        dialog->OnSfxChanged.Subscribe([this](bool on) { SetSFX(on); }, this);
        dialog->OnMusicChanged.Subscribe([this](bool on) { SetMusic(on); }, this);
        dialog->OnLanguageClicked.Subscribe([this] { ChangeLanguage(); }, this);
        // The id is read at the click, not at wiring time, so a mail sent before sign-in carries
        // an empty id.
        dialog->OnSupportClicked.Subscribe([this] { ContactSupport("reason_other", "", signedInPlayerId); }, this);
        dialog->OnNameChanged.Subscribe([this](const std::string& requested) { RequestRename(requested); }, this);
        dialog->OnPlayerIdClicked.Subscribe([this] { CopyPlayerId(); }, this);
        // Nobody can be renamed before a sign-in.
        dialog->SetNameEditable(false);
        // The identity module has taken the sign-in's name by the time this runs (it starts earlier).
        if (network && social)
            network->OnPreAuth.Subscribe([this] { ShowSignedInPlayer(social->Nickname(), network->PlayerID()); }, this);
        if (social) {
            social->OnNameSet.Subscribe([this](const std::string& nickname) {
                if (UI::Dialogs::DialogSettings* shown = View()) {
                    shown->SetNameEditable(!signedInPlayerId.empty());
                    shown->SetNickname(nickname);
                }
            }, this);
            social->OnRenameFailed.Subscribe([this] {
                Error("Rename failed");
                if (popup && language) popup->Show(language->GetLocal("warning_rename_failed"), 0.25f, 2.5f, 1);
                if (UI::Dialogs::DialogSettings* shown = View()) {
                    shown->SetNameEditable(true);
                    shown->SetNickname(social->Nickname());
                    // SetNickname leaves an unchanged name alone; the field still shows the refused one.
                    if (shown->inpName) shown->inpName->SetTextWithoutNotify(social->Nickname());
                }
            }, this);
        }
        dialog->OnFacebookClicked.Subscribe([this] { LinkSocialNetwork(); }, this);
        if (social) {
            social->OnFacebookConnected.Subscribe([this](bool connected) {
                UI::Dialogs::DialogSettings* shown = View();
                if (!shown) return;
                // A successful connection alone does not end the wait unless the network already
                // counts the account as linked. Otherwise the loading stays up until one of the
                // three network events below arrives: sign-in done, sign-in failed or link
                // settled.
                if (!connected || (network && network->IsFacebookLinked())) shown->SetUnskippableLoading(false);
                shown->SetFacebookButtonState(connected);
            }, this);
            dialog->SetFacebookButtonState(social->IsFacebookConnected());
        }
        if (network) {
            network->OnPreAuth.Subscribe([this] {
                if (UI::Dialogs::DialogSettings* shown = View()) shown->SetUnskippableLoading(false);
            }, this);
            network->OnPreAuthFailed.Subscribe([this] {
                if (UI::Dialogs::DialogSettings* shown = View()) shown->SetUnskippableLoading(false);
            }, this);
            network->OnFacebookLinkSettled.Subscribe([this] {
                if (UI::Dialogs::DialogSettings* shown = View()) shown->SetUnskippableLoading(false);
            }, this);
        }
        if (dialog->btnTutorial) {
            dialog->btnTutorial->gameObject().SetActive(static_cast<bool>(playTutorial));
            dialog->OnTutorialClicked.Subscribe([this] {
                if (!playTutorial) return;
                if (UI::Dialogs::DialogSettings* shown = View()) shown->Hide();
                playTutorial();
            }, this);
        }
        if (audio) {
            dialog->SetLabelMusic(audio->UseMusic());
            dialog->SetLabelSfx(audio->UseSfx());
        }
    }
}

void ModuleSettings::ShowSignedInPlayer(const std::string& nickname, const std::string& id) {
    // Stored before the dialog is looked up, so copying the id and the support mail work even
    // without a dialog.
    signedInPlayerId = id;
    UI::Dialogs::DialogSettings* dialog = View();
    if (!dialog) return;
    dialog->SetNickname(nickname);
    dialog->SetPlayerID(id);
    dialog->SetNameEditable(!id.empty());
}

void ModuleSettings::RequestRename(const std::string& requested) {
    UI::Dialogs::DialogSettings* dialog = View();
    // Locked before the event is raised: a handler may answer during Raise, and locking afterwards
    // would undo the unlock that came with its answer.
    if (dialog) dialog->SetNameEditable(false);
    OnRenameRequested.Raise(requested);
    // A request that never left (signed out, nothing admissible in it) has no answer to wait for.
    if (social && social->RenameInFlight()) return;
    if (!dialog) return;
    // No answer will come to unlock the field, so it is done here, and the typed text gives way to
    // the name the dialog holds.
    dialog->SetNameEditable(!signedInPlayerId.empty());
    if (dialog->inpName) dialog->inpName->SetTextWithoutNotify(dialog->Nickname());
}

void ModuleSettings::CopyPlayerId() {
    if (signedInPlayerId.empty()) return;
    engine().Get<platform::Clipboard>().Copy(signedInPlayerId);
    if (popup && language) popup->Show(language->GetLocal("copied"), 0.25f, 1.0f, 1);
}

void ModuleSettings::LinkSocialNetwork() {
    if (social && social->IsFacebookConnected()) return;
    // The wait goes up before the event, so an answer given during Raise can still take it down.
    if (UI::Dialogs::DialogSettings* dialog = View()) dialog->SetUnskippableLoading(true);
    OnFacebookClicked.Raise();
}

void ModuleSettings::SetSFX(bool on) {
    if (audio) audio->UseSfx(on);
}

void ModuleSettings::SetMusic(bool on) {
    if (audio) audio->UseMusic(on);
}

void ModuleSettings::ChangeLanguage() {
    // With an empty list the step below would select index 0, which does not exist.
    if (!language || language->languages.empty()) return;
    const int last = static_cast<int>(language->languages.size()) - 1;
    const int current = language->ActiveIndex();
    // With three languages last is 2: index 1 goes to 2, index 2 wraps to 0, and a negative index
    // (no active language in the list) also starts at 0.
    language->SetLanguage(current >= last || current < 0 ? 0 : current + 1);
}

std::string ModuleSettings::SupportLink(const std::string& reason, const std::string& message,
                                        const std::string& playerId) {
    const std::string localized = language ? language->GetLocal(reason) : std::string();
    const std::string subject = EscapeSpaces("subject=Support (" + reason + ") - " + localized + " ");
    // "%0A" is a line break already encoded for the link; two of them leave a blank line before
    // the id. Message "Hi there" with id "42" gives "body=Hi%20there%0A%0AID:42".
    const std::string body = EscapeSpaces("body=" + message + "%0A" + "%0A" + "ID:" + playerId);
    return "mailto:" + supportAddress + "?" + subject + "&" + body;
}

void ModuleSettings::ContactSupport(const std::string& reason, const std::string& message,
                                    const std::string& playerId) {
    const std::string link = SupportLink(reason, message, playerId);
    // A failure is only logged; the player gets no notice.
    if (!engine().Get<platform::OutsideWorld>().OpenLink(link)) Error("The mail application could not be opened");
}

}  // namespace Tessil::Modules
