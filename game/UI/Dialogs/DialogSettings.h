#pragma once
// The settings dialog: the player's name, which the player may edit once
// signed in, the player id with a button that copies it, the language button
// with the active language's badge and name, the sound-effect and music
// switches with their On/Off labels, a button that replays the tutorial and
// one that writes to support.
//
// The dialog binds its own controls (each tap clicks) and reports what the
// player asked for through its events; ModuleSettings acts on them.
//
// The social-network button reads "connected" on green or "disconnected" on
// red. Not here yet: the support form.
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"
#include "Injection/Inject.h"
#include "UI/Dialog.h"

namespace engine {
class Button;
class InputField;
class RectTransform;
class Text;
class Toggle;
class UIImage;
}

namespace Tessil::Modules {
class ModuleAudio;
class ModuleLanguage;
struct Language;
}

namespace Tessil::UI::Dialogs {

class DialogSettings : public Dialog {
public:
    DialogSettings();

    // Scene settings.
    engine::UIImage* imgLang = nullptr;
    engine::Text* txtLang = nullptr;
    engine::Text* txtSfx = nullptr;
    engine::Text* txtMusic = nullptr;
    engine::Toggle* togSfx = nullptr;
    engine::Toggle* togMusic = nullptr;
    engine::RectTransform* knobSfx = nullptr;    // the switches' knobs, at the right end while on
    engine::RectTransform* knobMusic = nullptr;
    float knobTravel = 50;                       // from the track's middle to either end
    engine::Button* btnLanguage = nullptr;
    engine::Button* btnTutorial = nullptr;
    engine::Button* btnSupport = nullptr;
    engine::Button* btnClose = nullptr;
    engine::InputField* inpName = nullptr;
    engine::Text* txtNamePlaceholder = nullptr;
    engine::UIImage* imgHitbox = nullptr;  // over the name field; takes touches only while the name is editable
    engine::Text* txtPlayerId = nullptr;
    engine::Button* btnPlayerId = nullptr;  // copies the id
    engine::Button* btnFacebook = nullptr;  // links the social network
    engine::UIImage* imgBtnFacebook = nullptr;
    engine::Text* txtBtnFacebook = nullptr;
    engine::SpritePtr sprBtnGreen, sprBtnRed;

    // What the player asked for; the settings module acts on them.
    engine::Event<bool> OnSfxChanged;
    engine::Event<bool> OnMusicChanged;
    engine::Event<> OnLanguageClicked;
    engine::Event<> OnTutorialClicked;
    engine::Event<> OnSupportClicked;
    engine::Event<const std::string&> OnNameChanged;  // a trimmed, changed, non-empty name
    engine::Event<> OnPlayerIdClicked;
    engine::Event<> OnFacebookClicked;

    void Show() override;

    // The label reads the localized On or Off, in upper case; the switch is set to isOn without notice.
    void SetLabelSfx(bool isOn);
    void SetLabelMusic(bool isOn);
    // The language button: the active language's name and badge.
    void ShowLanguage();

    void SetNameEditable(bool editable);
    bool NameEditable() const { return nameEditable; }
    // Both the field and its placeholder show nickname; ignored when empty.
    void SetNickname(const std::string& nickname);
    const std::string& Nickname() const { return nickname; }
    // The id line, shown only for a non-empty id; a 16-character id reads in groups of four.
    void SetPlayerID(const std::string& id);
    void SetFacebookButtonState(bool isConnected);
    bool FacebookButtonConnected() const { return facebookConnected; }
    // Waiting for the back-end or the social network: the loading look, and no closing it.
    void SetUnskippableLoading(bool waiting);
    bool UnskippableLoading() const { return unskippableLoading; }

protected:
    void Awake() override;

private:
    void OnNameEdited(const std::string& typed);
    void ShowPlayerId();
    void ShowNameHint();
    void SetLabel(engine::Text* label, engine::Toggle* toggle, engine::RectTransform* knob, bool isOn);

    Injection::Inject<Modules::ModuleLanguage> language;
    Injection::Inject<Modules::ModuleAudio> audio;

    std::string nickname;
    std::string playerId;
    bool nameEditable = false;
    bool facebookConnected = false;
    bool unskippableLoading = false;
};

// A 16-character id in four groups of four joined by hyphens; any other id unchanged.
std::string GroupedPlayerId(const std::string& id);

}  // namespace Tessil::UI::Dialogs
