/*
 * Polls the social module while the friends screen is shown and turns its answers into lines.
 * CR_Update asks for the invitations and the friends; the answers come back through SetInvites and
 * Set, which store them and call Redraw. Redraw destroys the old lines and builds new ones from
 * the stored friends, invitations and dismissed keys, so the list is changed by changing that
 * state and redrawing, not by editing lines. Awake wires the buttons and subscriptions, Show
 * starts the polling and Hide stops it.
 */
#include "UI/Views/ViewFriends.h"

#include <algorithm>
#include <ctime>

#include "engine/Core/Routine.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "UI/Views/Friends/ItemView.h"
#include "UI/Views/ViewContextMenu.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::UI::Views {

namespace Social = Modules::Social;
using Friends::LineKind;

ViewFriends::ViewFriends() : social(this), lang(this), network(this), menu(this), popup(this) {}

void ViewFriends::Awake() {
    // The social network's half of the game answers these two (its sign-in screen, the share sheet);
    // a button nothing answers yet says so rather than doing nothing.
    const auto raiseOrSaySoon = [this](engine::Event<>& event) {
        // Listeners are counted at the tap, not when the button is wired, so one that subscribes
        // after Awake is still found.
        if (event.Count() > 0) event.Raise();
        else if (popup && lang) popup->Show(lang->GetLocal("coming_soon"), 0.25f, 1, 1);
    };
    if (btnFacebook)
        Extensions::SetClickAction(*btnFacebook, [this, raiseOrSaySoon] { raiseOrSaySoon(OnFacebookClicked); });
    if (btnInviteFriends)
        Extensions::SetClickAction(*btnInviteFriends, [this, raiseOrSaySoon] { raiseOrSaySoon(OnInviteFriendsClicked); });
    // The failed state is cleared before the refresh starts, so a failure found by its first pass
    // is not wiped out here.
    if (btnRetry) Extensions::SetClickAction(*btnRetry, [this] {
        if (failed) failed->SetActive(false);
        failed_ = false;
        SetLoading(true);
        StartUpdate();
    });
    if (friendRequests) friendRequests->SetActive(false);
    if (txtMoreFriends) txtMoreFriends->SetActive(false);
    if (failed) failed->SetActive(false);
    View::Awake();
    SetLoading(true);
    if (social) {
        // Lists are taken even while the screen is hidden, as Set has no visibility check; a
        // failed sign-in counts only while it is visible.
        social->OnFriendsLoaded.Subscribe([this](const Social::FriendList& list) { Set(list); }, this);
        social->OnFriendsLoadFailed.Subscribe([this] { SetFailed(); }, this);
        if (network) network->OnPreAuthFailed.Subscribe([this] {
            if (IsVisible()) SetFailed();
        }, this);
        // Connected now: the button goes and the list is read again, with the network's friends.
        social->OnFacebookConnected.Subscribe([this](bool connected) {
            ShowConnectButton(!connected);
            if (connected && IsVisible()) StartUpdate();
        }, this);
    }
}

void ViewFriends::Show() {
    // StartUpdate starts nothing unless IsVisible() holds, so the base call comes first.
    View::Show();
    if (social) ShowConnectButton(!social->IsFacebookConnected());
    StartUpdate();
}

void ViewFriends::SetFailed() {
    // Nothing sets listShown_ back to false: once a first list has arrived, even an empty one,
    // later failures change nothing, also after the screen was hidden and shown again.
    if (listShown_) return;
    failed_ = true;
    SetLoading(false);
    if (txtMoreFriends) txtMoreFriends->SetActive(false);
    if (failed) failed->SetActive(true);
}

void ViewFriends::ShowConnectButton(bool show) {
    if (btnFacebook) btnFacebook->gameObject().SetActive(show);
    // Alone, the invitation takes the middle.
    if (auto* invite = btnInviteFriends ? btnInviteFriends->gameObject().GetComponent<engine::RectTransform>() : nullptr) {
        // The scene's x is kept once, before the next line can overwrite it. From a scene x of
        // 200, hiding the connect button moves the invitation to 0 and showing it restores 200;
        // reading x anew would give 0.
        if (!inviteX_) inviteX_ = invite->anchoredPosition.x;
        invite->anchoredPosition.x = show ? *inviteX_ : 0;
    }
}

void ViewFriends::Hide() {
    StopUpdate();
    if (menu) menu->HideImmediately();
    View::Hide();
}

void ViewFriends::StartUpdate() {
    // Stopping first keeps a retry or a new connection from leaving two loops running.
    StopUpdate();
    if (IsVisible()) coUpdate_ = StartRoutine(CR_Update(updateTime));
}

void ViewFriends::StopUpdate() {
    if (coUpdate_) StopRoutine(coUpdate_);
}

// Reads before its first wait and then loops until StopRoutine ends it. While a sign-in is under
// way neither branch runs, so the loading state stays and the next pass looks again.
engine::Routine ViewFriends::CR_Update(int seconds) {
    while (true) {
        if (network && social && network->IsPreAuthorized()) {
            social->GetFriendlyBattleInvites(true, [this](const auto& in, const auto& out) { SetInvites(in, out); });
            social->LoadFriends(true, nullptr);  // the list arrives through OnFriendsLoaded, or its failure
        } else if (!network || (!network->IsLoggingIn() && network->IsConnectionKnownLost())) {
            SetFailed();  // the tries go on: the list shows once a sign-in gets through
        }
        co_await engine::wait::Seconds(seconds);
    }
}

void ViewFriends::Set(const Social::FriendList& list) {
    // The copy is kept because new invitations and dismissals redraw the lines without a new
    // friend list.
    friends_ = list;
    listShown_ = true;
    failed_ = false;
    if (failed) failed->SetActive(false);
    SetLoading(false);
    Redraw();
}

void ViewFriends::SetInvites(const std::optional<Social::FriendlyBattleInvite>& invitesIn,
                             const std::optional<Social::FriendlyBattleInvite>& invitesOut) {
    // A failed read carries no news: the lines shown stay as they are.
    if (!invitesIn && !invitesOut) return;
    // One present side is enough to replace both, so the side that came back empty loses its
    // lines.
    inviteIdsIn_ = invitesIn;
    inviteIdsOut_ = invitesOut;
    Redraw();
}

void ViewFriends::ClearLines() {
    for (auto* list : {&items_, &inviteItems_}) {
        for (const Friends::Item& item : *list)
            if (item.View) engine().Destroy(&item.View->gameObject());
        list->clear();
    }
}

namespace {

// Accepted friends, social-network friends, sent requests, received requests; each group by name.
int GroupOf(const Social::FriendEntry& entry) {
    const std::string tag = entry.FirstTag();
    if (tag == Social::kTagRequestFrom) return 3;
    if (tag == Social::kTagRequestTo) return 2;
    if (tag == Social::kTagFriendFb) return 1;
    // An unknown first tag also lands here, but Redraw gives such an entry no line.
    return 0;
}

// The time is part of the key so that a dismissal covers one invitation, not its sender: with
// "in:A@t1" dismissed, "in:A@t2" still shows.
std::string InviteKey(const char* direction, const Social::Invite& invite) {
    return std::string(direction) + ":" + invite.PlayFabId + "@" + invite.Time;
}

}  // namespace

void ViewFriends::Redraw() {
    ClearLines();
    std::vector<Social::FriendEntry> sorted;
    for (const Social::FriendEntry& entry : friends_)
        if (entry.Tags && !entry.Tags->empty()) sorted.push_back(entry);
    // The stable sort leaves players of the same group and name in the order of the list, so they
    // don't swap places between redraws.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Social::FriendEntry& a, const Social::FriendEntry& b) {
        const int ga = GroupOf(a), gb = GroupOf(b);
        return ga != gb ? ga < gb : a.Profile.DisplayName < b.Profile.DisplayName;
    });
    // The pointers lead into sorted, which must not change from here on.
    const auto entryOf = [&](const std::string& id) -> const Social::FriendEntry* {
        for (const Social::FriendEntry& entry : sorted)
            if (entry.FriendPlayerId == id) return &entry;
        return nullptr;
    };
    float y = 0;
    // Invitations first; only from players on the list, who then have no friend line of their own.
    std::set<std::string> invited;
    const auto addInvites = [&](const std::optional<Social::FriendlyBattleInvite>& invites, LineKind kind, const char* direction) {
        if (!invites) return;
        for (const Social::Invite& invite : invites->invites) {
            const Social::FriendEntry* entry = entryOf(invite.PlayFabId);
            // Received invitations are added first, so a player with one in each direction gets
            // the received line. A dismissed invitation does not enter invited, which gives the
            // player the ordinary friend line back.
            if (!entry || invited.count(invite.PlayFabId) || dismissedInvites_.count(InviteKey(direction, invite))) continue;
            invited.insert(invite.PlayFabId);
            Friends::ItemView* line = AddLine(kind, *entry, y);
            if (!line) continue;
            const std::string id = invite.PlayFabId;
            const std::string key = InviteKey(direction, invite);
            if (line->btnOk) {
                line->btnOk->gameObject().SetActive(kind == LineKind::InviteReceived);
                Extensions::SetClickAction(*line->btnOk, [this, id] { OnFriendlyBattleInviteAccepted.Raise(id); });
            }
            if (line->btnCancel)
                Extensions::SetClickAction(*line->btnCancel, [this, key] {
                    dismissedInvites_.insert(key);
                    Redraw();
                });
            inviteItems_.push_back({id, entry->Profile.DisplayName, line});
        }
    };
    addInvites(inviteIdsIn_, LineKind::InviteReceived, "in");
    addInvites(inviteIdsOut_, LineKind::InviteSent, "out");

    for (const Social::FriendEntry& entry : sorted) {
        if (invited.count(entry.FriendPlayerId)) continue;
        const std::string tag = entry.FirstTag();
        LineKind kind;
        if (tag == Social::kTagRequestFrom) kind = LineKind::RequestReceived;
        else if (tag == Social::kTagRequestTo) kind = LineKind::RequestSent;
        else if (tag == Social::kTagFriend || tag == Social::kTagFriendFb) kind = LineKind::Friend;
        else continue;
        Friends::ItemView* line = AddLine(kind, entry, y);
        if (!line) continue;
        const std::string id = entry.FriendPlayerId;
        // The list that answers a request goes through Set, so the lines change without waiting
        // for the next timed read.
        const auto reset = [this](const Social::FriendList& list) { Reset(list); };
        // The request buttons act at once and without a click: the redraw is their answer.
        if (kind == LineKind::RequestReceived && line->btnOk)
            line->btnOk->onClick.Subscribe([this, id, reset] { if (social) social->AcceptFriendRequest(id, reset); }, line);
        // Refusing a received request and withdrawing a sent one are the same call; a friend's
        // line gets no cancel action here.
        if (kind != LineKind::Friend && line->btnCancel)
            line->btnCancel->onClick.Subscribe([this, id, reset] { if (social) social->RemoveFriend(id, reset); }, line);
        if (kind == LineKind::Friend) {
            if (line->imgLinkedFriend) line->imgLinkedFriend->gameObject().SetActive(tag == Social::kTagFriendFb);
            if (line->btn) line->btn->onClick.Subscribe([this, id, line] { OpenMenu(id, *line); }, line);
        }
        items_.push_back({id, entry.Profile.DisplayName, line});
    }
    // y runs downwards from 0: four lines of 150 leave it at -600, which makes the content 600
    // high.
    if (content) content->sizeDelta.y = -y;
    if (txtMoreFriends) txtMoreFriends->SetActive(sorted.empty());
}

// Places the line with its top at y and moves y down by one line. When no line can be made it
// returns null and leaves y alone, so no gap appears.
Friends::ItemView* ViewFriends::AddLine(LineKind kind, const Social::FriendEntry& entry, float& y) {
    if (!makeLine || !content) return nullptr;
    Friends::ItemView* line = makeLine(content->gameObject(), kind);
    if (!line) return nullptr;
    line->gameObject().SetActive(true);
    if (auto* rect = line->gameObject().GetComponent<engine::RectTransform>()) {
        // Anchored to both upper corners, the line takes the parent's width, so its own width
        // delta stays 0.
        rect->SetAnchors({0, 1}, {1, 1});
        rect->pivot = {0.5f, 1};
        rect->anchoredPosition = {0, y};
        rect->sizeDelta = {0, itemHeight};
    }
    y -= itemHeight;
    line->SetData(entry.Profile.DisplayName);
    bool online = false;
    std::string status;
    // Only a friend's line can come out online; the others describe their request or invitation
    // and leave the flag false.
    switch (kind) {
    case LineKind::Friend: status = LastSeenText(entry.Profile.LastLoginAt, online); break;
    case LineKind::RequestReceived: status = lang ? lang->GetLocal("lbl_friends_request_received") : ""; break;
    case LineKind::RequestSent: status = lang ? lang->GetLocal("lbl_friends_request_sent") : ""; break;
    case LineKind::InviteReceived: status = lang ? lang->GetLocal("lbl_friends_invite_received") : ""; break;
    case LineKind::InviteSent: status = lang ? lang->GetLocal("lbl_friends_invite_sent") : ""; break;
    }
    line->SetStatus(status, online);
    if (social) {
        // The picture may arrive after a redraw has destroyed this line; the handle then gives
        // null and the picture is dropped.
        engine::Handle<Friends::ItemView> alive(line);
        social->LoadIcon(entry.Profile.AvatarUrl, [alive](const engine::SpritePtr& image) {
            if (auto* view = alive.Get()) view->SetAvatar(image);
        });
    }
    return line;
}

std::string ViewFriends::LastSeenText(int64_t unixSeconds, bool& online) {
    online = false;
    if (unixSeconds <= 0) return "";
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // With the default 1800 seconds, a sign-in 1799 seconds ago reads as online and one 1800
    // seconds ago shows its date. A time ahead of the device's clock gives a negative difference
    // and counts as online too.
    if (now - unixSeconds < onlineSeconds) {
        online = true;
        return lang ? lang->GetLocal("online") : "online";
    }
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    // The date is shown in UTC, not in the player's time zone.
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc);
    return (lang ? lang->GetLocal("lbl_friends_last_seen") : "") + " " + text;
}

void ViewFriends::OpenMenu(const std::string& playerId, Friends::ItemView& line) {
    // The profile entry reads this field when it is tapped, so it must be set before the menu
    // opens.
    selectedPlayerId_ = playerId;
    if (!menu || !lang) return;
    std::vector<ContextMenu::Item> data(2);
    data[0].Label = lang->GetLocal("view_profile");
    data[0].Height = 150;
    data[0].OnClick = [this] {
        if (social) social->OpenProfile(selectedPlayerId_);
    };
    data[1].Label = lang->GetLocal("friendly_battle");
    data[1].Height = 150;
    data[1].OnClick = [this] {
        if (popup && lang) popup->Show(lang->GetLocal("coming_soon"), 0.25f, 1, 1);
    };
    engine::Vec2 at{0, 0};
    // The menu expects a screen point, so the line's origin is converted; a line without a rect
    // leaves it at 0, 0.
    if (auto* rect = line.gameObject().GetComponent<engine::RectTransform>()) at = rect->Frame().toScreen.Apply({0, 0});
    menu->Show(at, 55, data);
}

}  // namespace Tessil::UI::Views
