// The friends screen when the back-end is not there: it says the list cannot
// be had, with a button to try again, instead of loading for good, and shows
// the list once the back-end answers again.
#include "engine/UI/Button.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/UI/ModuleView.h"
#include "UI/Views/ViewFriends.h"

namespace Tessil::Testing {
namespace {

class FriendsServerGoneTest : public SignedInFixture {
protected:
    UI::Views::ViewFriends& Friends() { return *scene.interface.friends; }
    bool FailedShown() { return Friends().failed && Friends().failed->activeInHierarchy(); }
};

TEST_F(FriendsServerGoneTest, DownAtTheStartTheScreenSaysSoAndTheListComesWhenTheBackEndIsBack) {
    server->StopServing();
    StartPointed();
    scene.interface.views->ShowView(&Friends());
    // Showing signs in (loading meanwhile), which gets no answer.
    ASSERT_TRUE(RunUntil([&] { return Friends().Failed(); }));
    EXPECT_TRUE(FailedShown());
    EXPECT_FALSE(Friends().Loading());

    // The screen's refresh signs in again; once that gets through, the list shows by itself.
    server->ResumeServing();
    ASSERT_TRUE(RunUntil([&] { return !Friends().Failed(); }));
    Settle();
    EXPECT_FALSE(FailedShown());
    EXPECT_FALSE(Friends().Loading());
}

TEST_F(FriendsServerGoneTest, ItsRetryButtonSignsInAndReadsTheList) {
    server->StopServing();
    StartPointed();
    scene.interface.views->ShowView(&Friends());
    ASSERT_TRUE(RunUntil([&] { return Friends().Failed(); }));

    server->ResumeServing();
    Tap(Friends().btnRetry->gameObject());
    EXPECT_FALSE(FailedShown()) << "the retry asks again at once";
    ASSERT_TRUE(RunUntil([&] { return !Friends().Loading(); }));
    Settle();
    EXPECT_FALSE(Friends().Failed());
    EXPECT_FALSE(FailedShown());
    EXPECT_FALSE(Friends().Loading());
}

}  // namespace
}  // namespace Tessil::Testing
