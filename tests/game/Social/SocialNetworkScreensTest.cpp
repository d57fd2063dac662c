// What the screens show of the social network, against the real back-end and
// social network on loopback: the store's like button only for those who are
// not fans yet, the friends screen's connect button only until the network
// is connected, and then the network's friends who play in the list, read
// again as soon as the player connects.
#include "engine/UI/Button.h"
#include "game/Social/SocialNetworkFixture.h"
#include "Modules/UI/ModuleView.h"
#include "UI/Views/ViewFriends.h"
#include "UI/Views/ViewStore.h"

namespace Tessil::Testing {
namespace {

class SocialNetworkScreens : public SocialNetworkFixture {
protected:
    bool Shown(engine::Button* button) { return button && button->gameObject().activeInHierarchy(); }
    UI::Views::ViewFriends& Friends() { return *scene.interface.friends; }
    UI::Views::ViewStore& Store() { return *scene.home.store->View(); }
    // The first tag the game's cached list gives the player of this name, or "" when it lists none.
    std::string TagOf(const std::string& name) {
        if (const auto* list = Social().CachedFriends())
            for (const auto& entry : *list)
                if (entry.Profile.DisplayName == name) return entry.FirstTag();
        return "";
    }
};

TEST_F(SocialNetworkScreens, TheLikeButtonIsForThoseWhoAreNotFansYet) {
    MakeAccount();
    StartConnected();
    scene.interface.views->ShowView(&Store());
    Settle();
    EXPECT_TRUE(Shown(Store().btnLikeFB)) << "connected, not a fan";

    social.Like(token);
    Social().CheckIsFacebookFan();
    Settle();
    EXPECT_TRUE(Social().IsFacebookFan());
    EXPECT_FALSE(Shown(Store().btnLikeFB));

    Social().DisconnectFacebook();
    Frames(1);
    EXPECT_TRUE(Shown(Store().btnLikeFB)) << "the connection is gone: the fan state is not known";
}

TEST_F(SocialNetworkScreens, ConnectingHidesTheConnectButtonAndListsTheNetworksFriendsWhoPlay) {
    const std::string alice = social.MakeAccount("Alice");
    const std::string bob = social.MakeAccount("Bob");
    social.Befriend(alice, bob);
    // Bob plays too: his own account, linked to his identity.
    const auto bobPlayer = backend.SignIn(services::testing::DeviceId(77));
    ASSERT_EQ(backend.Call("UpdateDisplayName", {{"displayName", "Bob"}}, bobPlayer.ticket).status, 200);
    ASSERT_EQ(backend.Call("LinkFacebookAccount", {{"accessToken", social.SignIn("Bob")}}, bobPlayer.ticket).status, 200);

    StartSignedIn();
    scene.interface.views->ShowView(&Friends());
    Settle();
    EXPECT_TRUE(Shown(Friends().btnFacebook));
    EXPECT_EQ(TagOf("Bob"), "") << "not connected: no friends from the network";

    ConnectNetwork();
    EXPECT_FALSE(Shown(Friends().btnFacebook));
    EXPECT_TRUE(Shown(Friends().btnInviteFriends));
    EXPECT_EQ(TagOf("Bob"), "friend_fb") << "read again at the connection, with the network's friends";
    EXPECT_EQ(Friends().Items().size(), 1u);
}

}  // namespace
}  // namespace Tessil::Testing
