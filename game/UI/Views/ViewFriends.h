#pragma once
// The friends screen, one of the lobby screens: friendly-battle invitations
// first, then the friends (accepted ones, then those found through the
// social network), the requests the player sent and, last, the requests the
// player received, each group by name. While shown it reads the friend list
// and the invitations at once and then every 10 seconds; hidden, it stops.
//
// A friend's line opens a small menu (the profile; a friendly battle, which
// is not playable yet); a received request has OK (accept) and Cancel
// (refuse), a sent one Cancel (withdraw). An invitation has OK, which the
// social module answers, and Cancel, which dismisses its line for this run.
// Invitation lines follow the invitations of the last read: one that has
// gone from the back-end loses its line.
//
// The connect and invite buttons raise OnFacebookClicked and
// OnInviteFriendsClicked, which the social network's half of ModuleSocial
// answers (its sign-in screen, the share sheet); while nothing listens, a tap
// says the feature is coming soon.
//
// Until the first list arrives the screen is loading; when it cannot be had
// (no connection, no sign-in, the request failed) it says so with a button
// to try again instead. The connect button shows only while the social
// network is not connected.
//
// The screen only draws: ModuleSocial owns the data and the requests. Lines
// are made by makeLine (the engine does not clone objects); every redraw
// replaces them.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"
#include "Injection/Inject.h"
#include "Modules/Social/Friends.h"
#include "UI/View.h"
#include "UI/Views/ContextMenu/Item.h"
#include "UI/Views/Friends/Item.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}

namespace Tessil::Modules {
class ModuleLanguage;
class ModuleNetwork;
class ModuleSocial;
}

namespace Tessil::UI::Views {

class ViewContextMenu;
class ViewPopup;

class ViewFriends : public View {
public:
    ViewFriends();

    // Scene settings.
    std::function<Friends::ItemView*(engine::GameObject& parent, Friends::LineKind kind)> makeLine;
    engine::RectTransform* content = nullptr;  // the lines' parent
    float itemHeight = 150;
    engine::GameObject* friendRequests = nullptr;
    engine::Button* btnInviteFriends = nullptr;
    engine::Button* btnFacebook = nullptr;
    engine::GameObject* txtMoreFriends = nullptr;  // the hint shown while the list is empty
    engine::GameObject* failed = nullptr;          // the message and the retry button, shown in the failed state
    engine::Button* btnRetry = nullptr;
    static constexpr int updateTime = 10;           // seconds between refreshes
    // A friend counts as online this long after signing in.
    int onlineSeconds = 30 * 60;

    engine::Event<> OnFacebookClicked;
    engine::Event<> OnInviteFriendsClicked;
    engine::Event<const std::string&> OnFriendlyBattleInviteAccepted;

    const std::vector<Friends::Item>& Items() const { return items_; }
    const std::vector<Friends::Item>& InviteItems() const { return inviteItems_; }
    const std::string& SelectedPlayerId() const { return selectedPlayerId_; }
    bool Updating() const { return static_cast<bool>(coUpdate_); }
    bool Failed() const { return failed_; }
    // The list could not be had: shown only while no list is on the screen (a failed refresh
    // leaves the lines shown as they are).
    void SetFailed();
    void ShowConnectButton(bool show);

    void Show() override;
    void Hide() override;
    // Replaces the lines with those of the list (the callback of every request action).
    void Reset(const Modules::Social::FriendList& list) { Set(list); }
    void Set(const Modules::Social::FriendList& list);
    void SetInvites(const std::optional<Modules::Social::FriendlyBattleInvite>& invitesIn,
                    const std::optional<Modules::Social::FriendlyBattleInvite>& invitesOut);
    // Restarts the refresh, which reads at once.
    void StartUpdate();
    void StopUpdate();

protected:
    void Awake() override;

private:
    engine::Routine CR_Update(int seconds);
    void Redraw();
    void ClearLines();
    Friends::ItemView* AddLine(Friends::LineKind kind, const Modules::Social::FriendEntry& entry, float& y);
    void OpenMenu(const std::string& playerId, Friends::ItemView& line);
    std::string LastSeenText(int64_t unixSeconds, bool& online);

    Injection::Inject<Modules::ModuleSocial> social;
    Injection::Inject<Modules::ModuleLanguage> lang;
    Injection::Inject<Modules::ModuleNetwork> network;
    Injection::Inject<ViewContextMenu> menu;
    Injection::Inject<ViewPopup> popup;

    Modules::Social::FriendList friends_;
    std::optional<Modules::Social::FriendlyBattleInvite> inviteIdsIn_, inviteIdsOut_;
    std::set<std::string> dismissedInvites_;  // "in:ID" / "out:ID" with the time of the invitation
    std::vector<Friends::Item> items_;
    std::vector<Friends::Item> inviteItems_;
    std::string selectedPlayerId_;
    engine::RoutineHandle coUpdate_;
    bool failed_ = false;
    bool listShown_ = false;
    std::optional<float> inviteX_;  // the invitation's place beside the connect button
};

}  // namespace Tessil::UI::Views
