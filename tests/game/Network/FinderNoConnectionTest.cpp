// The home screen's online button when the back-end cannot be reached: it
// looks off and says there is no connection at once, instead of a search
// that waits out its limits and then blames the match-up; once a sign-in
// gets through it looks as it did.
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/UI/ModuleView.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::Testing {
namespace {

constexpr const char* kNoConnection = "No connection. Check your network and try again.";

class FinderNoConnectionTest : public SignedInFixture {
protected:
    engine::Button& Online() { return *scene.interface.home->btnOnline; }
    bool LooksOff() { return Online().normalColor == Online().disabledColor; }
    std::string LastNotice() {
        const auto& notices = scene.interface.popup->gameObject().children();
        return notices.empty() ? "" : notices.back()->GetComponentInChildren<engine::Text>()->text;
    }
};

TEST_F(FinderNoConnectionTest, DownBeforeTheSignInTheButtonLooksOffAndSaysSoWithoutASearch) {
    server->StopServing();
    StartPointed();
    Network().Login();
    RunUntil([&] { return !Network().IsLoggingIn(); });
    EXPECT_TRUE(LooksOff());

    Tap(Online().gameObject());
    Frames(2);
    EXPECT_EQ(LastNotice(), kNoConnection);
    EXPECT_FALSE(Network().IsOnlineMatchAsking());
    EXPECT_EQ(CurrentView(), scene.interface.home);

    server->ResumeServing();
    Network().Login();  // as the game's retry, every second, does
    ASSERT_TRUE(RunUntil([&] { return Network().IsLoggedIn(); }));
    EXPECT_FALSE(LooksOff());
}

TEST_F(FinderNoConnectionTest, GoneAfterTheSignInTheSearchEndsAtOnceWithTheNoConnectionNotice) {
    StartPointed();
    SignIn();
    server->StopServing();
    const double asked = engine->time().unscaledTime;
    Tap(Online().gameObject());
    ASSERT_TRUE(RunUntil([&] { return !Network().IsOnlineMatchAsking(); }));
    EXPECT_LT(engine->time().unscaledTime - asked, Network().requestLimit) << "not after waiting out a limit";
    Frames(2);
    EXPECT_EQ(LastNotice(), kNoConnection);
    EXPECT_EQ(CurrentView(), scene.interface.home);
}

}  // namespace
}  // namespace Tessil::Testing
