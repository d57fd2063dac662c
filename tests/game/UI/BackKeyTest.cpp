// The phone's back key (Escape): the first rule of its table that matches acts.
#include <functional>
#include <string>
#include <vector>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "game/UI/InterfaceFixture.h"
#include "UI/Dialog.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Views/ViewChat.h"
#include "UI/Views/ViewFriends.h"
#include "UI/Views/ViewGameFinder.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewLeaderboard.h"
#include "UI/Views/ViewMaps.h"
#include "UI/Views/ViewOverlay.h"
#include "UI/Views/ViewStore.h"

namespace Tessil::Testing::back_key_test {
namespace {

// The table test puts one scene through a row at a time: back to home with no dialogs, the row's
// arrangement, then a direct call of OnBackKey, whose returned rule name, resulting screen and
// open dialogs are compared. The other tests send Escape through the input and run frames, so they
// also cover how a press is delivered and when it ends. dialogA gives the stack a second dialog
// next to the scene's message box.
class BackKeyTest : public InterfaceFixture {
public:
    // SetUp calls this after BuildInterface has filled ui and before the Startup object exists, so
    // ui.dialogs can be the parent and the dialog is in place when start-up runs.
    void AddToScene() override {
        auto& object = engine->CreateObject("DialogA", &ui.dialogs->gameObject());
        object.AddComponent<engine::RectTransform>().Stretch();
        // Switched off before the Dialog component goes on, so the dialog is not showing when a
        // test begins.
        object.SetActive(false);
        dialogA = &object.AddComponent<UI::Dialog>();
    }
    void ShowMessageBox() { ui.dialogCustom->Show("Title", "Message", nullptr, nullptr, nullptr); }
    std::vector<UI::View*> OpenDialogs() {
        return {dialogs().VisibleDialogs().begin(), dialogs().VisibleDialogs().end()};
    }

    UI::Dialog* dialogA = nullptr;
};

// The expectations are functions of the fixture, evaluated after the press, so rows can share
// helpers such as Home and None.
struct Case {
    const char* name;
    std::function<void(BackKeyTest&)> arrange;
    const char* rule;  // the rule that acts; "" for none
    std::function<UI::View*(BackKeyTest&)> screenAfter;
    std::function<std::vector<UI::View*>(BackKeyTest&)> dialogsAfter;
};

UI::View* Home(BackKeyTest& t) { return t.ui.home; }
std::vector<UI::View*> None(BackKeyTest&) { return {}; }
std::vector<UI::View*> OnlyA(BackKeyTest& t) { return {t.dialogA}; }
std::vector<UI::View*> OnlyMessageBox(BackKeyTest& t) { return {t.ui.dialogCustom}; }

TEST_F(BackKeyTest, TheFirstMatchingRuleActs) {
    const std::vector<Case> cases = {
        {"message box on home", [](BackKeyTest& t) { t.ShowMessageBox(); }, "close DialogCustom", Home, None},
        {"message box over another dialog",
         [](BackKeyTest& t) {
             // The order matters: dialogA goes up first, so the message box lies over it and one
             // press must leave dialogA open.
             t.dialogA->Show();
             t.ShowMessageBox();
         },
         "close DialogCustom", Home, OnlyA},
        // No search is under way, so nothing refuses the withdrawal: home.
        {"game finder", [](BackKeyTest& t) { t.views().ShowView(t.ui.gameFinder); }, "stop ViewGameFinder", Home, None},
        {"map picker", [](BackKeyTest& t) { t.views().ShowView(t.ui.maps); }, "ViewMaps to home", Home, None},
        {"map picker under a dialog: the picker goes first",
         [](BackKeyTest& t) {
             // Two rules could match here, the picker's and the one for the top dialog. The
             // picker's comes earlier, so dialogA is still open once home is back.
             t.views().ShowView(t.ui.maps);
             t.dialogA->Show();
         },
         "ViewMaps to home", Home, OnlyA},
        {"skippable dialog on home", [](BackKeyTest& t) { t.dialogA->Show(); }, "close top dialog", Home, None},
        {"unskippable dialog in a match: taken, but the dialog stays",
         [](BackKeyTest& t) {
             t.views().ShowView(t.ui.overlay);
             // The rule still reports that it took the press, which keeps later rules from acting,
             // yet dialogA stays visible.
             t.dialogA->Skippable = false;
             t.dialogA->Show();
         },
         "close top dialog", [](BackKeyTest& t) -> UI::View* { return t.ui.overlay; }, OnlyA},
        {"home alone", [](BackKeyTest&) {}, "ask to quit", Home, OnlyMessageBox},
        {"in a match", [](BackKeyTest& t) { t.views().ShowView(t.ui.overlay); }, "",
         [](BackKeyTest& t) -> UI::View* { return t.ui.overlay; }, None},
        {"game over", [](BackKeyTest& t) { t.views().ShowView(t.ui.gameover); }, "",
         [](BackKeyTest& t) -> UI::View* { return t.ui.gameover; }, None},
        {"store", [](BackKeyTest& t) { t.views().ShowView(t.ui.store); }, "",
         [](BackKeyTest& t) -> UI::View* { return t.ui.store; }, None},
        {"leaderboard", [](BackKeyTest& t) { t.views().ShowView(t.ui.leaderboard); }, "",
         [](BackKeyTest& t) -> UI::View* { return t.ui.leaderboard; }, None},
        {"chat", [](BackKeyTest& t) { t.views().ShowView(t.ui.chat); }, "",
         [](BackKeyTest& t) -> UI::View* { return t.ui.chat; }, None},
        {"friends", [](BackKeyTest& t) { t.views().ShowView(t.ui.friends); }, "",
         [](BackKeyTest& t) -> UI::View* { return t.ui.friends; }, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one scene, so whatever the last row left open or changed is undone before
        // the next is arranged.
        dialogs().HideAll(true);
        // The unskippable row sets this to false, and it would otherwise carry over to the rows
        // after it.
        dialogA->Skippable = true;
        views().ShowView(ui.home);
        c.arrange(*this);
        EXPECT_EQ(ui.ui->OnBackKey(), c.rule);
        EXPECT_EQ(views().lastView(), c.screenAfter(*this));
        EXPECT_EQ(OpenDialogs(), c.dialogsAfter(*this));
        // No row quits by itself: even "ask to quit" only opens the question.
        EXPECT_FALSE(engine->QuitRequested());
    }
}

TEST_F(BackKeyTest, OnHomeAPressClosesTheDialogFirstAndTheNextAsksToQuit) {
    dialogA->Show();
    PressBack();
    EXPECT_FALSE(dialogA->IsVisible());
    // The first press is used up by the dialog and must not fall through to the quit question.
    EXPECT_FALSE(ui.dialogCustom->IsVisible());
    PressBack();
    ASSERT_TRUE(ui.dialogCustom->IsVisible());
    EXPECT_EQ(ui.dialogCustom->txtTitle->text, "Are you sure?");
    EXPECT_EQ(ui.dialogCustom->txtMessage->text, "Leave the game?");
    EXPECT_TRUE(ui.dialogCustom->btnCancel->gameObject().activeSelf());
    EXPECT_FALSE(engine->QuitRequested());
}

TEST_F(BackKeyTest, TheQuitQuestionQuitsOnOkAndClosesOnCancelOrBack) {
    PressBack();
    // Raises the button's event directly, with no pointer involved; the OK button below gets a
    // real tap.
    ui.dialogCustom->btnCancel->onClick.Raise();
    EXPECT_FALSE(ui.dialogCustom->IsVisible());
    EXPECT_FALSE(engine->QuitRequested());

    PressBack();
    PressBack();  // the back key closes the question too
    EXPECT_FALSE(ui.dialogCustom->IsVisible());

    PressBack();
    // Half a second is 30 frames at 60 a second, run before the button's place on the screen is
    // read for the tap.
    Wait(0.5);
    Tap(ui.dialogCustom->btnOk->gameObject());
    EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(BackKeyTest, OnePressActsOnce) {
    views().ShowView(ui.maps);
    // Home is where the quit rule matches, so handling the same press a second time would open the
    // question.
    PressBack();  // maps -> home; must not also ask to quit in the same frame
    EXPECT_EQ(views().lastView(), ui.home);
    EXPECT_FALSE(ui.dialogCustom->IsVisible());
    Frames(3);
    EXPECT_FALSE(ui.dialogCustom->IsVisible()) << "a key press counts in its own frame only";
}

}  // namespace
}  // namespace Tessil::Testing::back_key_test
