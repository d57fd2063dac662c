#pragma once
// One player's profile: icon (with the hat the player wears), name, rank,
// leaderboard place, wins, losses, games left and the last login. For
// another player it offers adding the friendship (a stranger) or removing it
// (a friend, or a request the local player sent); a player who sent the
// local player a request gets neither here, since accepting is the friends
// screen's. For the local player the icon opens the icon picker and a row of
// toggles chooses the hat among the hats the player owns.
//
// Shown only once signed in (the profile comes from the back-end); a later
// Show wins over an earlier one still loading. Every player's record comes
// through ModuleSocial's cache.
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"
#include "engine/Render/Sprite.h"
#include "Injection/Inject.h"
#include "Modules/Match/Player.h"
#include "UI/Dialog.h"

namespace engine {
class Button;
class RectTransform;
class Text;
class Toggle;
class UIImage;
}

namespace Tessil::Modules {
class ModuleLanguage;
class ModuleNetwork;
class ModuleSocial;
class ModuleStore;
}

namespace Tessil::UI::Views {
class ViewFriends;
class ViewGameover;
}

namespace Tessil::UI::Dialogs {

class DialogCustom;
class DialogItemPicker;

namespace ItemPicker {
class ItemView;
}

class DialogProfile : public Dialog {
public:
    DialogProfile();

    // Scene settings.
    std::function<ItemPicker::ItemView*(engine::GameObject& parent)> refItemHat;  // makes one hat toggle
    engine::GameObject* goLastSeen = nullptr;
    engine::GameObject* goHats = nullptr;       // the hat row
    engine::RectTransform* hatsContent = nullptr;  // the hat toggles' parent
    engine::GameObject* pickIcon = nullptr;     // the mark that the icon opens the picker
    engine::Button* btnAdd = nullptr;
    engine::Button* btnRemove = nullptr;
    engine::Button* btnIcon = nullptr;
    engine::Button* btnClose = nullptr;
    engine::UIImage* imgIcon = nullptr;
    engine::UIImage* imgHat = nullptr;          // over the icon; its rect's size is the icon's
    engine::Text* txtName = nullptr;
    engine::Text* txtRank = nullptr;
    engine::Text* txtPlace = nullptr;
    engine::Text* txtWins = nullptr;
    engine::Text* txtLoses = nullptr;
    engine::Text* txtGamesLeft = nullptr;
    engine::Text* txtLastSeen = nullptr;
    float hatWidth = 170;  // one hat toggle's width in the row
    engine::SpritePtr texIconDefault;

    // The hat the local player chose; empty: no hat.
    engine::Event<const std::string&> OnHatPicked;

    const std::string& LastProfileID() const { return lastProfileID_; }
    const std::vector<ItemPicker::ItemView*>& Hats() const { return hats_; }
    bool IsLocalPlayer() const;

    void Show(const std::string& playerId);
    // The local player's own profile.
    void ShowPlayerProfile();
    void Show() override { Dialog::Show(); }
    void Hide() override;

    void SetData(const Player& data);
    void SetIcon(const engine::SpritePtr& image);

protected:
    void Awake() override;

private:
    void LoadHats();
    void ClearHats();
    void ShowHat(const std::string& playerId);
    void AddFriend();
    void AskToRemoveFriend();
    void RemoveFriend();
    void ToggleIconPicker();

    Injection::Inject<Modules::ModuleNetwork> network;
    Injection::Inject<Modules::ModuleStore> store;
    Injection::Inject<Modules::ModuleSocial> social;
    Injection::Inject<Modules::ModuleLanguage> lang;
    Injection::Inject<Views::ViewFriends> friends;
    Injection::Inject<Views::ViewGameover> gameover;
    Injection::Inject<DialogItemPicker> itemPicker;
    Injection::Inject<DialogCustom> customDialog;

    std::string lastProfileID_;
    std::vector<ItemPicker::ItemView*> hats_;
};

}  // namespace Tessil::UI::Dialogs
