/*
 * Fills the profile window from answers that arrive later. Show stores the wanted player in
 * lastProfileID_, opens the window and requests the record; its callback fills the labels, then
 * starts the loads for icon, worn hat, friendship state and, for the local player, the hat row.
 * Callbacks hold an engine handle instead of a bare pointer, and those that fill the window
 * compare the id they were started for with lastProfileID_, so a late answer cannot overwrite
 * another player's profile. The row's toggles are kept in hats_, which LoadHats builds and
 * ClearHats destroys.
 */
#include "UI/Dialogs/DialogProfile.h"

#include <ctime>

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/LocalPlayerFiles.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Backend/BackendClient.h"
#include "Modules/Store/ModuleStore.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Dialogs/DialogItemPicker.h"
#include "UI/Dialogs/ItemPicker/ItemView.h"
#include "UI/Dialogs/ItemPicker/OwnedItems.h"
#include "UI/Views/ViewFriends.h"
#include "UI/Views/ViewGameover.h"

namespace Tessil::UI::Dialogs {

namespace {

// The last login as the date and time it was, in UTC.
std::string DateTimeOf(int64_t ticks) {
    const std::time_t time = static_cast<std::time_t>(Modules::Social::UnixSecondsFromTicks(ticks));
    std::tm utc{};
    // The reentrant form writes into the local struct instead of the C library's shared buffer.
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    return text;
}

void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

void SetActive(engine::Button* button, bool on) {
    if (button) button->gameObject().SetActive(on);
}

}  // namespace

DialogProfile::DialogProfile()
    : network(this), store(this, Injection::Optional), social(this), lang(this), friends(this, Injection::Optional),
      gameover(this, Injection::Optional), itemPicker(this, Injection::Optional), customDialog(this) {}

void DialogProfile::Awake() {
    // A profile left open across a new authorization is requested again; a hidden one keeps its id
    // but is not reopened.
    if (network) network->OnPreAuth.Subscribe([this] {
        if (IsVisible() && !lastProfileID_.empty()) Show(lastProfileID_);
    }, this);
    if (social) {
        social->OnNameSet.Subscribe([this](const std::string& name) {
            if (IsLocalPlayer()) SetText(txtName, name);
        }, this);
        social->OnLocalPlayerDataLoaded.Subscribe([this](const Player& player) {
            // The local player's icon is updated even while the window is hidden, whereas the full
            // record below needs it visible and showing that same player.
            if (IsLocalPlayer() && engine().Get<platform::BackendClient>().IsSignedIn()) SetIcon(player.Icon);
            if (IsVisible() && player.ID == lastProfileID_) SetData(player);
        }, this);
        // A hat chosen in the row shows on the icon above it at once.
        social->OnLocalHatChanged.Subscribe([this] {
            if (IsVisible() && IsLocalPlayer()) ShowHat(lastProfileID_);
        }, this);
    }
    if (btnIcon) Extensions::SetClickAction(*btnIcon, [this] { ToggleIconPicker(); });
    if (btnAdd) Extensions::SetClickAction(*btnAdd, [this] { AddFriend(); });
    if (btnRemove) Extensions::SetClickAction(*btnRemove, [this] { AskToRemoveFriend(); });
    if (btnClose) Extensions::SetClickAction(*btnClose, [this] { Hide(); });
    Dialog::Awake();
    // The window starts in the loading state, which the record callback in Show clears.
    SetLoading(true);
}

// The empty check matters before the first Show: an empty lastProfileID_ would otherwise equal a
// still empty PlayerID and count as the local player.
bool DialogProfile::IsLocalPlayer() const {
    return social && !lastProfileID_.empty() && lastProfileID_ == social->PlayerID();
}

void DialogProfile::ShowPlayerProfile() {
    if (social) Show(social->PlayerID());
}

void DialogProfile::Show(const std::string& playerId) {
    SetLoading(true);
    // Leaving here keeps lastProfileID_ as it was and does not open the window.
    if (!network || !network->IsPreAuthorized() || playerId.empty()) return;
    // Re-showing the same player keeps the toggles; LoadHats replaces them once the new list is
    // there.
    if (playerId != lastProfileID_) ClearHats();
    // The OnPreAuth handler passes lastProfileID_ itself as playerId, so this can be a
    // self-assignment, which std::string permits.
    lastProfileID_ = playerId;
    // What the last player shown left must not pass for this one's while the record comes.
    SetActive(btnAdd, false);
    SetActive(btnRemove, false);
    if (goHats) goHats->SetActive(false);
    if (imgHat) imgHat->gameObject().SetActive(false);
    // Opening comes before the request because LoadHats discards its list when the window is not
    // visible.
    Dialog::Show();
    engine::Handle<DialogProfile> alive(this);
    social->GetPlayerData(playerId, true, [alive, playerId](const Player& data) {
        DialogProfile* self = alive.Get();
        if (!self || self->lastProfileID_ != playerId) return;  // a later Show won
        self->SetLoading(false);
        self->SetData(data);
        self->ShowHat(playerId);
        const bool local = self->IsLocalPlayer();
        // The hat row needs the local player, an initialized store and a completed login; if one
        // is lacking, the row stays hidden.
        if (local && self->store && self->store->IsInitialized() && self->network->IsLoggedIn()) self->LoadHats();
        else if (self->goHats) self->goHats->SetActive(false);
        // AddFriend and RemoveFriend disable their button when tapped, so a newly loaded profile
        // has to enable both again.
        for (engine::Button* button : {self->btnAdd, self->btnRemove})
            if (button) button->interactable = true;
        if (local) return;
        // The relation as the back-end has it now: a request may have come since the list was read.
        // Until it is known (or when it cannot be), neither button shows.
        self->social->LoadFriends(true, [alive, playerId](const Modules::Social::FriendList&) {
            DialogProfile* dialog = alive.Get();
            if (!dialog || dialog->lastProfileID_ != playerId) return;
            // Asked only from inside the LoadFriends callback, so the answer rests on the list
            // just loaded.
            dialog->social->IsFriend(playerId, [alive, playerId](bool isFriend, const std::string& tag) {
                DialogProfile* shown = alive.Get();
                if (!shown || shown->lastProfileID_ != playerId) return;
                // A stranger gives add on and remove off; a friend or a sent request gives the
                // reverse; isFriend with another tag turns both off.
                SetActive(shown->btnAdd, !isFriend);
                SetActive(shown->btnRemove,
                          isFriend && (tag == Modules::Social::kTagFriend || tag == Modules::Social::kTagRequestTo));
            });
        });
    });
}

// Runs for the answer to Show and again when the local player's data is reloaded, so it must be
// repeatable. The record's own icon is set first and stands until the picture behind iconUrl
// arrives.
void DialogProfile::SetData(const Player& data) {
    SetIcon(data.Icon);
    SetText(txtName, data.Nickname);
    SetText(txtRank, std::to_string(data.Rank));
    SetText(txtPlace, std::to_string(data.Place + 1));  // the stored place counts from 0
    SetText(txtWins, std::to_string(data.Wins));
    SetText(txtLoses, std::to_string(data.Loses));
    SetText(txtGamesLeft, std::to_string(data.GamesLeft));
    engine::Handle<DialogProfile> alive(this);
    // Copied because lastProfileID_ may name another player by the time the picture arrives.
    const std::string shown = lastProfileID_;
    social->LoadIcon(data.iconUrl, [alive, shown](const engine::SpritePtr& image) {
        if (DialogProfile* self = alive.Get(); self && self->lastProfileID_ == shown) self->SetIcon(image);
    });
    const bool local = IsLocalPlayer();
    if (btnIcon) btnIcon->interactable = local;
    if (pickIcon) pickIcon->SetActive(local);
    // Without a positive LastSeen the line is hidden and no date is formatted.
    if (goLastSeen) goLastSeen->SetActive(data.LastSeen > 0);
    if (data.LastSeen > 0) SetText(txtLastSeen, DateTimeOf(data.LastSeen));
}

// A null image, such as a picture that could not be had, falls back to the default icon.
void DialogProfile::SetIcon(const engine::SpritePtr& image) {
    if (imgIcon) imgIcon->sprite = image ? image : texIconDefault;
}

void DialogProfile::ShowHat(const std::string& playerId) {
    if (!imgHat) return;
    // Hidden until the answer comes, so the previous hat is not seen on this player's icon.
    imgHat->gameObject().SetActive(false);
    engine::Handle<DialogProfile> alive(this);
    social->LoadHat(playerId, [alive, playerId](engine::SpritePtr hat, engine::Vec2 offset) {
        DialogProfile* self = alive.Get();
        if (!self || self->lastProfileID_ != playerId || !self->imgHat) return;
        self->imgHat->gameObject().SetActive(hat != nullptr);
        if (!hat) return;
        self->imgHat->sprite = hat;
        // As wide as the icon, its centre offset from the icon's by offset icon widths.
        if (auto* rect = self->imgHat->gameObject().GetComponent<engine::RectTransform>()) {
            // Both axes scale by the width: at width 200 an offset of (0.1, 0.5) places the hat at
            // (20, 100).
            const float width = rect->sizeDelta.x;
            rect->anchoredPosition = {offset.x * width, offset.y * width};
        }
    });
}

void DialogProfile::ToggleIconPicker() {
    if (!itemPicker) return;
    if (itemPicker->IsVisible()) itemPicker->Hide();
    else itemPicker->Show(lang ? lang->GetLocal("Icons") : "Icons", "Icons");
}

void DialogProfile::AddFriend() {
    // Disabled until the answer comes, so a second tap cannot send the request twice.
    if (btnAdd) btnAdd->interactable = false;
    engine::Handle<DialogProfile> alive(this);
    const std::string playerId = lastProfileID_;
    social->SendFriendRequest(playerId, [alive, playerId](const Modules::Social::FriendList&) {
        DialogProfile* self = alive.Get();
        if (!self) return;
        // The friends screen is refreshed whichever profile is shown by now; only the buttons
        // below depend on the player.
        self->social->LoadFriends(false, [alive](const Modules::Social::FriendList& list) {
            if (DialogProfile* dialog = alive.Get(); dialog && dialog->friends) dialog->friends->Reset(list);
        });
        // The request went out (or was refused): the dialog shows what the list now says.
        if (self->IsVisible() && self->lastProfileID_ == playerId)
            self->social->IsFriend(playerId, [alive, playerId](bool isFriend, const std::string& tag) {
                DialogProfile* dialog = alive.Get();
                if (!dialog || dialog->lastProfileID_ != playerId) return;
                SetActive(dialog->btnAdd, !isFriend);
                // Enabled again even after a refusal, where the button is still shown and the
                // player can retry.
                if (dialog->btnAdd) dialog->btnAdd->interactable = true;
                SetActive(dialog->btnRemove, isFriend && (tag == Modules::Social::kTagFriend ||
                                                          tag == Modules::Social::kTagRequestTo));
            });
    });
}

void DialogProfile::AskToRemoveFriend() {
    if (!customDialog || !lang) return;
    // The box stays open on OK when it is given an action, so RemoveFriend hides it itself.
    customDialog->Show(lang->GetLocal("are_you_sure"), lang->GetLocal("confirm_remove_friend"), nullptr,
                       [this] { RemoveFriend(); }, [this] { customDialog->Hide(); });
}

// Closes the box and the profile without waiting for the answer; the callback only refreshes the
// friends screen, so it needs no id check.
void DialogProfile::RemoveFriend() {
    if (btnRemove) btnRemove->interactable = false;
    engine::Handle<DialogProfile> alive(this);
    social->RemoveFriend(lastProfileID_, [alive](const Modules::Social::FriendList&) {
        DialogProfile* self = alive.Get();
        if (!self) return;
        self->social->LoadFriends(false, [alive](const Modules::Social::FriendList& list) {
            if (DialogProfile* dialog = alive.Get(); dialog && dialog->friends) dialog->friends->Reset(list);
        });
    });
    if (customDialog) customDialog->Hide();
    Hide();
}

void DialogProfile::LoadHats() {
    if (!store) return;
    engine::Handle<DialogProfile> alive(this);
    const std::string shown = lastProfileID_;
    ItemPicker::LoadOwnedItems(*this, *store, "Hats",
        [alive, shown](std::optional<std::vector<ItemPicker::OwnedItem>> owned) {
            DialogProfile* self = alive.Get();
            // No value means there is no list to show and leaves the row alone; an empty list goes
            // on and still yields the entry for no hat.
            if (!self || !owned || !self->IsVisible() || self->lastProfileID_ != shown) return;
            // The game-over screen has no room for the row.
            if (self->goHats) self->goHats->SetActive(!(self->gameover && self->gameover->IsVisible()));
            // Cleared when the list arrives rather than when it is requested, so two overlapping
            // loads leave one row, not two.
            self->ClearHats();
            const std::string worn = self->social->HatId();
            const std::string languageCode = self->lang ? self->lang->ActiveLanguage().shortCode : "eng";
            const auto add = [self](const std::string& itemId, const std::string& title, bool on) -> ItemPicker::ItemView* {
                if (!self->refItemHat || !self->hatsContent) return nullptr;
                ItemPicker::ItemView* hat = self->refItemHat(self->hatsContent->gameObject());
                if (!hat) return nullptr;
                hat->gameObject().SetActive(true);
                hat->itemId = itemId;
                if (auto* rect = hat->gameObject().GetComponent<engine::RectTransform>()) {
                    rect->SetAnchors({0, 0.5f}, {0, 0.5f});
                    rect->pivot = {0, 0.5f};
                    // hats_.size() is this entry's index because the push comes later: with
                    // hatWidth 170 the entries start at 0, 170 and 340.
                    rect->anchoredPosition = {self->hatWidth * static_cast<float>(self->hats_.size()), 0};
                }
                // Set without notice, so building the row does not count as a pick.
                if (hat->tog) hat->tog->SetIsOnWithoutNotify(on);
                self->hats_.push_back(hat);
                // In the row's group a switch turns the old hat off first: it reports its own id,
                // which the module ignores as the hat already worn, then the new one reports.
                hat->Set(title, [self, itemId](bool isOn) {
                    // Going from hat A to hat B raises A, then B. The entry for no hat stays
                    // silent when turned off, since its empty id would read as taking the hat off.
                    if (isOn || !itemId.empty()) self->OnHatPicked.Raise(itemId);
                });
                return hat;
            };
            if (auto* none = add("", self->lang ? self->lang->GetLocal("empty") : "", worn.empty()))
                none->SetPreview(self->texIconDefault, 1);
            for (const ItemPicker::OwnedItem& item : *owned) {
                ItemPicker::ItemView* hat = add(item.itemId, ItemPicker::TitleOf(item, languageCode), item.itemId == worn);
                if (!hat) continue;
                // The row may be rebuilt while pictures load, so each callback holds a handle to
                // its own toggle.
                engine::Handle<ItemPicker::ItemView> hatAlive(hat);
                self->social->LoadIcon(item.imageKey, [hatAlive](const engine::SpritePtr& image) {
                    if (auto* view = hatAlive.Get()) view->SetPreview(image, 1.3f);
                });
            }
        });
}

void DialogProfile::ClearHats() {
    for (ItemPicker::ItemView* hat : hats_) {
        // Listeners go first, so a toggle that changes while being destroyed raises no pick.
        if (hat->tog) hat->tog->onValueChanged.Clear();
        engine().Destroy(&hat->gameObject());
    }
    // Drops the pointers to destroyed toggles and lets the next row start at position 0.
    hats_.clear();
}

void DialogProfile::Hide() {
    Dialog::Hide();
    ClearHats();
}

}  // namespace Tessil::UI::Dialogs
