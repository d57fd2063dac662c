// The like of the game's page, against the real back-end and social network on
// loopback: the like button opens the page (recorded, as every link of a test
// run), and back in the game a new like is rewarded once; returning without a
// like, or as a fan already, asks for nothing.
#include "game/Social/SocialNetworkFixture.h"

namespace Tessil::Testing {
namespace {

using LikeRewardTest = SocialNetworkFixture;

TEST_F(LikeRewardTest, ANewLikeIsRewardedOnceAndOnlyAfterThePlayerLiked) {
    MakeAccount();
    StartConnected();
    const int before = Balance();

    // Back without liking: the page was opened, nothing is paid.
    Social().LikeFacebookPage();
    Settle();
    EXPECT_EQ(PageOpenings(), 1u);
    ComeBack();
    EXPECT_EQ(Balance(), before);
    EXPECT_FALSE(Social().IsFacebookFan());

    // Liked on the page this time: paid once.
    Social().LikeFacebookPage();
    Settle();
    EXPECT_EQ(PageOpenings(), 2u);
    social.Like(token);
    ComeBack();
    EXPECT_TRUE(Social().IsFacebookFan());
    EXPECT_EQ(Balance(), before + 100);

    // A fan's button does nothing: no page, no reward.
    Social().LikeFacebookPage();
    Settle();
    ComeBack();
    EXPECT_EQ(PageOpenings(), 2u);
    EXPECT_EQ(Balance(), before + 100);
}

}  // namespace
}  // namespace Tessil::Testing
