// The friends half of the social module, the friends screen and the profile
// dialog, signed in to a real back-end on loopback. Other players are played
// through the back-end's API; what is tested is the game's handling: the
// cache's change at once, both sides of a relation afterwards, the
// invitations' lines, the refresh while the screen is shown, and what the
// profile offers for each kind of relation.
#include <map>
#include <string>
#include <vector>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/UI/ModuleDialog.h"
#include "Modules/UI/ModuleUI.h"
#include "Modules/ModuleLeaderboard.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Dialogs/DialogItemPicker.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/Views/Friends/ItemView.h"
#include "UI/Views/Leaderboard/ItemView.h"
#include "UI/Views/ViewFriends.h"
#include "UI/Views/ViewLeaderboard.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::Testing {
namespace {

using services::testing::SignedIn;
using FriendList = Modules::Social::FriendList;

class FriendsBackendTest : public SignedInFixture {
protected:
    Modules::ModuleSocial& Social() { return *scene.social.social; }
    UI::Views::ViewFriends& Friends() { return *scene.interface.friends; }
    UI::Dialogs::DialogProfile& Profile() { return *scene.interface.Get<UI::Dialogs::DialogProfile>(); }

    // The game's own account, made from its device before it signs in, so the test can play it too.
    void StartSignedIn() {
        StartSignedInAsMia();
    }
    // What the server says each side of player's relations is, by the other's id.
    std::map<std::string, std::string> ServerTags(const SignedIn& player) {
        std::map<std::string, std::string> tags;
        const auto answer = server->Call("GetFriendsList", nlohmann::json::object(), player.ticket);
        for (const auto& entry : answer.data()["friends"])
            tags[entry["friendPlayerId"]] = entry["tags"].empty() ? "" : entry["tags"][0].get<std::string>();
        return tags;
    }
    // The game's cached list the same way.
    std::map<std::string, std::string> CachedTags() {
        std::map<std::string, std::string> tags;
        if (const FriendList* list = Social().CachedFriends())
            for (const auto& entry : *list) tags[entry.FriendPlayerId] = entry.FirstTag();
        return tags;
    }
    void BeFriends(const SignedIn& a, const SignedIn& b) {
        Script(a, "SendFriendRequest", {{"receiver", b.playerId}});
        Script(b, "AcceptFriendRequest", {{"userId", a.playerId}});
    }
    std::vector<std::string> Names(const std::vector<UI::Views::Friends::Item>& items) {
        std::vector<std::string> names;
        for (const auto& item : items) names.push_back(item.View->txtNickname->text);
        return names;
    }
    bool Shown(engine::Button* button) { return button && button->gameObject().activeInHierarchy(); }

};

TEST_F(FriendsBackendTest, RequestsBothWaysChangeTheCacheAtOnceAndBothSidesOnTheServer) {
    const SignedIn ana = Player(1, "Ana", 0);
    const SignedIn bo = Player(2, "Bo", 0);
    StartSignedIn();
    std::vector<int> counts;
    Social().OnFriendRequestsLoaded.Subscribe([&](int amount) { counts.push_back(amount); });
    Social().LoadFriends(true, nullptr);
    Social().GetPlayerData(ana.playerId, true, nullptr);
    Settle();
    ASSERT_NE(Social().CachedFriends(), nullptr);

    int calls = 0;
    Social().SendFriendRequest(ana.playerId, [&](const FriendList&) { ++calls; });
    EXPECT_EQ(CachedTags()[ana.playerId], "request_to") << "the screen shows the request before the answer";
    Settle();
    EXPECT_EQ(calls, 2) << "once for the local change, once for the answer";
    EXPECT_EQ(ServerTags(mia)[ana.playerId], "request_to");
    EXPECT_EQ(ServerTags(ana)[mia.playerId], "request_from");
    bool found = false;
    std::string tag;
    Social().IsFriend(ana.playerId, [&](bool isFriend, const std::string& first) { found = isFriend, tag = first; });
    EXPECT_TRUE(found);
    EXPECT_EQ(tag, "request_to");

    // The other way: Bo asks, the game reads it, accepts, and the count drops before any answer.
    Script(bo, "SendFriendRequest", {{"receiver", mia.playerId}});
    Social().LoadFriends(true, nullptr);
    Settle();
    EXPECT_EQ(CachedTags()[bo.playerId], "request_from");
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), 1);
    Social().AcceptFriendRequest(bo.playerId, nullptr);
    EXPECT_EQ(CachedTags()[bo.playerId], "friend");
    EXPECT_EQ(counts.back(), 0);
    Settle();
    EXPECT_EQ(ServerTags(mia)[bo.playerId], "friend");
    EXPECT_EQ(ServerTags(bo)[mia.playerId], "friend");
    EXPECT_EQ(CachedTags()[bo.playerId], "friend") << "the reload after the acceptance agrees";

    // A refused request (a second one) changes nothing and still calls back, so the screen redraws.
    calls = 0;
    Social().SendFriendRequest(ana.playerId, [&](const FriendList&) { ++calls; });
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ServerTags(ana)[mia.playerId], "request_from");

    // Cy accepts before the game has handled the answer to its request: the game's side must
    // not be stamped back to a waiting request afterwards.
    const SignedIn cy = Player(3, "Cy", 0);
    Social().SendFriendRequest(cy.playerId, nullptr);
    Client().WaitForAnswer(std::chrono::seconds(5));
    Script(cy, "AcceptFriendRequest", {{"userId", mia.playerId}});
    Settle();
    EXPECT_EQ(ServerTags(mia)[cy.playerId], "friend");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FriendsBackendTest, TheTabsBadgeCountsWaitingRequestsFromTheSignIn) {
    StartPointed();
    mia = server->SignIn(Network().DeviceID());
    for (int seed : {1, 2}) Script(Player(seed, "P" + std::to_string(seed), 0), "SendFriendRequest", {{"receiver", mia.playerId}});
    SignIn();
    Settle();
    EXPECT_TRUE(scene.interface.ui->friendRequests->activeSelf()) << "the friends screen was never opened";
    EXPECT_EQ(scene.interface.ui->txtFriendRequests->text, "2");

    // Requests that arrive later reach the badge within a few seconds, on whatever screen the
    // player is, the friends screen still unopened.
    const struct {
        UI::View* screen;
        int seed;
        const char* count;
    } later[] = {{scene.interface.home, 3, "3"}, {scene.interface.leaderboard, 4, "4"}};
    for (const auto& arrival : later) {
        SCOPED_TRACE(arrival.screen->Name());
        scene.interface.views->ShowView(arrival.screen);
        Script(Player(arrival.seed, "P" + std::to_string(arrival.seed), 0), "SendFriendRequest", {{"receiver", mia.playerId}});
        EXPECT_TRUE(RunUntil([&] { return scene.interface.ui->txtFriendRequests->text == arrival.count; }));
    }
}

TEST_F(FriendsBackendTest, RemovalEndsTheRelationOnBothSidesEvenWhenTheCacheDoesNotHoldIt) {
    const SignedIn ana = Player(1, "Ana", 0);
    const SignedIn bo = Player(2, "Bo", 0);
    StartSignedIn();
    BeFriends(mia, ana);
    Social().LoadFriends(true, nullptr);
    Settle();
    ASSERT_EQ(CachedTags()[ana.playerId], "friend");

    int calls = 0;
    Social().RemoveFriend(ana.playerId, [&](const FriendList&) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(CachedTags().count(ana.playerId));
    Settle();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(ServerTags(mia).empty());
    EXPECT_TRUE(ServerTags(ana).empty());

    // Bo's request arrived after the last load: withdrawing it still reaches the server.
    Script(bo, "SendFriendRequest", {{"receiver", mia.playerId}});
    calls = 0;
    Social().RemoveFriend(bo.playerId, [&](const FriendList&) { ++calls; });
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ServerTags(bo).empty());
}

TEST_F(FriendsBackendTest, TheScreenListsInvitationsThenFriendsThenRequestsAndRefreshesOnlyWhileShown) {
    const SignedIn bo = Player(1, "Bo", 0);
    const SignedIn cy = Player(2, "Cy", 0);
    const SignedIn zed = Player(3, "Zed", 0);
    const SignedIn dan = Player(4, "Dan", 0);
    const SignedIn eve = Player(5, "Eve", 0);
    StartSignedIn();
    for (const SignedIn* other : {&bo, &cy, &zed, &dan}) BeFriends(mia, *other);
    Script(bo, "SendFriendlyBattleRequest", {{"friendId", mia.playerId}});
    Social().SendFriendlyBattleInvite(cy.playerId);
    Script(mia, "SendFriendRequest", {{"receiver", eve.playerId}});
    Settle();

    scene.interface.views->ShowView(&Friends());
    EXPECT_TRUE(Friends().Updating());
    Settle();
    EXPECT_FALSE(Friends().Loading());
    EXPECT_EQ(Names(Friends().InviteItems()), (std::vector<std::string>{"Bo", "Cy"})) << "received first, then sent";
    EXPECT_EQ(Names(Friends().Items()), (std::vector<std::string>{"Dan", "Zed", "Eve"}))
        << "invited friends have no second line; friends by name, then sent requests";
    const auto* received = Friends().InviteItems()[0].View;
    EXPECT_TRUE(Shown(received->btnOk));
    EXPECT_FALSE(Shown(Friends().InviteItems()[1].View->btnOk)) << "a sent invitation cannot be accepted";

    // Accepting starts no match (there is none to start): the player is told so and stays here.
    Wait(0.5);
    Tap(received->btnOk->gameObject());
    EXPECT_EQ(CurrentView(), &Friends());
    EXPECT_TRUE(scene.interface.popup->IsVisible());
    // Cancel dismisses the line; the friend is listed as a friend again.
    Tap(received->btnCancel->gameObject());
    Frames(1);
    EXPECT_EQ(Names(Friends().InviteItems()), (std::vector<std::string>{"Cy"}));
    EXPECT_EQ(Names(Friends().Items()), (std::vector<std::string>{"Bo", "Dan", "Zed", "Eve"}));

    // A request made while the screen is shown shows up with the next refresh, ten seconds on.
    const SignedIn ana = Player(6, "Ana", 0);
    Script(ana, "SendFriendRequest", {{"receiver", mia.playerId}});
    Wait(5);
    Settle();
    EXPECT_EQ(Friends().Items().size(), 4u);
    Wait(5.1);
    Settle();
    EXPECT_EQ(Names(Friends().Items()).back(), "Ana") << "received requests come last";

    // Hidden, the screen reads nothing.
    scene.interface.views->ShowView(scene.interface.home);
    EXPECT_FALSE(Friends().Updating());
    Script(dan, "RemoveFriend", {{"userId", mia.playerId}});
    Wait(11);
    Settle();
    EXPECT_TRUE(CachedTags().count(dan.playerId));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FriendsBackendTest, TheProfileOffersWhatTheRelationAllows) {
    const SignedIn stranger = Player(1, "Ana", 2);
    const SignedIn buddy = Player(2, "Bo", 0);
    const SignedIn asked = Player(3, "Cy", 0);
    const SignedIn asking = Player(4, "Di", 0);
    StartSignedIn();
    BeFriends(mia, buddy);
    Script(mia, "SendFriendRequest", {{"receiver", asked.playerId}});
    Script(asking, "SendFriendRequest", {{"receiver", mia.playerId}});

    struct Case {
        const SignedIn* player;
        bool add, remove;
    };
    const Case cases[] = {{&stranger, true, false}, {&buddy, false, true}, {&asked, false, true}, {&asking, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player->playerId);
        Social().OpenProfile(c.player->playerId);
        Settle();
        ASSERT_TRUE(Profile().IsVisible());
        EXPECT_FALSE(Profile().Loading());
        EXPECT_EQ(Shown(Profile().btnAdd), c.add);
        EXPECT_EQ(Shown(Profile().btnRemove), c.remove);
        EXPECT_FALSE(Profile().pickIcon->activeInHierarchy()) << "only the player's own icon opens the picker";
        EXPECT_FALSE(Profile().goHats->activeInHierarchy());
        Profile().Hide();
    }

    // The statistics of the record; the place counts from 1 on the screen.
    Social().OpenProfile(stranger.playerId);
    Settle();
    EXPECT_EQ(Profile().txtName->text, "Ana");
    EXPECT_EQ(Profile().txtWins->text, "2");
    EXPECT_EQ(Profile().txtRank->text, "16");
    EXPECT_EQ(Profile().txtPlace->text, "1");
    EXPECT_TRUE(Profile().goLastSeen->activeInHierarchy());

    // Two quick openings: the later one is what shows.
    Social().OpenProfile(Player(5, "Eve", 0).playerId);
    Social().OpenProfile(buddy.playerId);
    Settle();
    EXPECT_EQ(Profile().txtName->text, "Bo");

    // The player's own: the picker's mark and the hat row, no friend buttons.
    Social().OpenProfile(mia.playerId);
    Settle();
    EXPECT_TRUE(Profile().pickIcon->activeInHierarchy());
    EXPECT_TRUE(Profile().goHats->activeInHierarchy());
    EXPECT_FALSE(Shown(Profile().btnAdd) || Shown(Profile().btnRemove));
    ASSERT_EQ(Profile().Hats().size(), 1u) << "owning no hat, only the choice of none";
    Wait(0.5);
    Tap(Profile().btnIcon->gameObject());
    Settle();
    auto& picker = *scene.interface.Get<UI::Dialogs::DialogItemPicker>();
    EXPECT_TRUE(picker.IsVisible());
    EXPECT_TRUE(picker.Filled());
    EXPECT_TRUE(picker.noItems->activeSelf()) << "no icon owned: the notice, no entries";
    EXPECT_TRUE(picker.Items().empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FriendsBackendTest, AddAndRemoveFromTheProfileReachTheServerAndTheLeaderboardOpensIt) {
    const SignedIn ana = Player(1, "Ana", 3);
    StartSignedIn();
    scene.interface.views->ShowView(scene.interface.leaderboard);
    Settle();
    auto& board = *scene.interface.leaderboard;
    ASSERT_FALSE(board.Items().empty());
    Tap(board.Items()[0]->btnProfile->gameObject());
    Settle();
    ASSERT_TRUE(Profile().IsVisible());
    EXPECT_EQ(Profile().LastProfileID(), ana.playerId) << "the top line is Ana's";

    Wait(0.5);
    Tap(Profile().btnAdd->gameObject());
    Settle();
    EXPECT_EQ(ServerTags(ana)[mia.playerId], "request_from");
    EXPECT_TRUE(Shown(Profile().btnRemove)) << "a sent request can be withdrawn from here";
    EXPECT_FALSE(Shown(Profile().btnAdd));

    // Removing asks first; OK removes on both sides and closes the profile.
    Tap(Profile().btnRemove->gameObject());
    auto& box = *scene.interface.dialogCustom;
    ASSERT_TRUE(box.IsVisible());
    Wait(0.5);
    Tap(box.btnOk->gameObject());
    Settle();
    EXPECT_FALSE(box.IsVisible());
    EXPECT_FALSE(Profile().IsVisible());
    EXPECT_TRUE(ServerTags(ana).empty());
    EXPECT_TRUE(ServerTags(mia).empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace Tessil::Testing
