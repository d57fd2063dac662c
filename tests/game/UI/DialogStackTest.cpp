// The stack of open dialogs and the dim layer behind them.
#include <string>
#include <vector>

#include "engine/UI/UIImage.h"
#include "game/UI/InterfaceFixture.h"
#include "Scene/Screens.h"
#include "UI/Dialog.h"
#include "UI/Dialogs/DialogCustom.h"

namespace Tessil::Testing {
namespace {

// Checks the order of open dialogs and the dim layer they share. Tests show and hide dialogs, then
// compare the list of open ones, the topmost one, and the dim's opacity and whether it catches
// touches. The dim reaches half opacity while a dialog is open and fades out after the last has
// closed, so tests let time pass before they check a final value.
class DialogStackTest : public InterfaceFixture {
protected:
    // Two plain dialogs beside the message box, each with a panel that takes its own taps.
    void AddToScene() override {
        a = &AddDialog("DialogA");
        b = &AddDialog("DialogB");
    }
    // Builds an inactive dialog under the dialogs' object. AddToScene uses it for the two standing
    // dialogs, and one test calls it later, with the scene already running.
    UI::Dialog& AddDialog(const std::string& name) {
        auto& object = engine->CreateObject(name, &ui.dialogs->gameObject());
        object.AddComponent<engine::RectTransform>().Stretch();
        object.SetActive(false);
        auto& panel = engine->CreateObject("content", &object);
        auto& rect = panel.AddComponent<engine::RectTransform>();
        rect.sizeDelta = {600, 400};
        // The image gives the panel something to be hit by a tap; otherwise the tap would go
        // through to the dim.
        panel.AddComponent<engine::UIImage>();
        auto& dialog = object.AddComponent<UI::Dialog>();
        dialog.content = &rect;
        return dialog;
    }

    float DimAlpha() { return dialogs().imgFade->color.a; }
    bool DimCatchesTouches() { return dialogs().imgFade->raycastTarget; }
    std::vector<UI::Dialog*> Open() { return dialogs().VisibleDialogs(); }
    // A tap in the top left corner: outside every dialog panel, so on the dim layer when it is up.
    void TapDim() { Tap(engine::Vec2{20, 20}); }

    UI::Dialog* a = nullptr;
    UI::Dialog* b = nullptr;
};

TEST_F(DialogStackTest, StartsWithNoDialogAndNoDim) {
    // Counted from the table of screens, so a dialog added to the game needs no change here.
    size_t ofTheGame = 0;
    for (const Scene::ScreenRow& row : Scene::Screens()) ofTheGame += row.info.dialog ? 1 : 0;
    EXPECT_EQ(dialogs().Dialogs().size(), ofTheGame + 2) << "the game's dialogs and the two of the test";
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(DimAlpha(), 0);
    EXPECT_FALSE(DimCatchesTouches());
    // As the first child, the dim is drawn behind the dialogs.
    EXPECT_EQ(dialogs().gameObject().children().front(), &dialogs().imgFade->gameObject());
}

TEST_F(DialogStackTest, ADialogAddedAfterStartUpStillShowsOverTheDim) {
    UI::Dialog& late = AddDialog("DialogLate");
    late.Show();
    EXPECT_EQ(Open(), (std::vector<UI::Dialog*>{&late}));
    Wait(0.3);
    EXPECT_GT(DimAlpha(), 0.45f);
    late.Hide();
    late.Show();  // taken in once: one entry in the stack
    EXPECT_EQ(Open(), (std::vector<UI::Dialog*>{&late}));
    late.Hide();
    Wait(0.3);
    EXPECT_EQ(DimAlpha(), 0);
}

TEST_F(DialogStackTest, DialogsStackInShowOrderAndTheDimFadesInOverAQuarterSecond) {
    a->Show();
    b->Show();
    EXPECT_EQ(Open(), (std::vector<UI::Dialog*>{a, b}));
    EXPECT_EQ(dialogs().GetMostVisible(), b);
    EXPECT_TRUE(DimCatchesTouches());
    // Halfway through, the opacity must lie between 0 and 0.5. The wide bounds catch a jump to the
    // end or a fade that never starts, without fixing the exact curve.
    Frames(8);  // about half of 0.25 s
    EXPECT_GT(DimAlpha(), 0.1f);
    EXPECT_LT(DimAlpha(), 0.45f);
    Wait(0.25);
    EXPECT_FLOAT_EQ(DimAlpha(), 0.5f);
}

TEST_F(DialogStackTest, ReopeningAnOpenDialogBringsItToTopWithoutAddingItTwice) {
    a->Show();
    b->Show();
    Wait(0.5);
    a->Show();
    // The last entry of the list is therefore not necessarily the dialog on top: here the list
    // ends with b while a covers it. Ask GetMostVisible for the top one.
    EXPECT_EQ(Open(), (std::vector<UI::Dialog*>{a, b})) << "listed once, in first-show order";
    EXPECT_EQ(dialogs().GetMostVisible(), a);
    Frames(1);
    EXPECT_FLOAT_EQ(DimAlpha(), 0.5f) << "the dim does not fade again";
}

TEST_F(DialogStackTest, HidingTheTopShowsTheOneBelowAndTheLastHideFadesTheDimOut) {
    a->Show();
    b->Show();
    Wait(0.5);
    b->Hide();
    EXPECT_EQ(Open(), std::vector<UI::Dialog*>{a});
    EXPECT_EQ(dialogs().GetMostVisible(), a);
    // Index 0 is the dim itself. A hidden dialog moves down to 1, so those still open stay above
    // it.
    EXPECT_EQ(b->gameObject().SiblingIndex(), 1u) << "hidden dialogs collect just above the dim layer";
    Wait(0.5);
    // One dialog is still open, so the dim must not have begun to fade.
    EXPECT_FLOAT_EQ(DimAlpha(), 0.5f);
    a->Hide();
    EXPECT_TRUE(Open().empty());
    // The dim can still be seen for a moment, but taps already reach the screen behind it.
    EXPECT_FALSE(DimCatchesTouches()) << "at once, before the fade ends";
    Wait(0.5);
    EXPECT_EQ(DimAlpha(), 0);
}

TEST_F(DialogStackTest, ATapOnTheDimClosesOnlyTheTopSkippableDialog) {
    a->Show();
    b->Show();
    Wait(0.5);
    TapDim();
    EXPECT_EQ(Open(), std::vector<UI::Dialog*>{a});
    TapDim();
    EXPECT_TRUE(Open().empty());
    TapDim();  // nothing left to close, and nothing breaks
    EXPECT_TRUE(Open().empty());
}

TEST_F(DialogStackTest, ATapOnTheDimUnderAnUnskippableTopLeavesEveryDialogOpen) {
    a->Show();
    b->Skippable = false;
    b->Show();
    Wait(0.5);
    TapDim();
    // The dialog below could be skipped, but the tap is not passed on to it: only the top one is
    // asked.
    EXPECT_EQ(Open(), (std::vector<UI::Dialog*>{a, b}));
}

TEST_F(DialogStackTest, ATapOnAPanelDoesNotReachTheDim) {
    a->Show();
    Wait(0.5);
    Tap(a->content->gameObject());
    EXPECT_EQ(Open(), std::vector<UI::Dialog*>{a});
}

TEST_F(DialogStackTest, HideMostVisibleWithNothingOpenChangesNothing) {
    std::vector<std::string> events;
    // Listens to all dialogs, since a wrong call could hide one that is not open.
    for (UI::Dialog* d : dialogs().Dialogs()) d->OnHide.Subscribe([&] { events.push_back("hide"); });
    a->Show();
    a->Hide();
    // Drops the event from a's own Hide, so that only HideMostVisible is judged.
    events.clear();
    dialogs().HideMostVisible();
    EXPECT_TRUE(events.empty());
}

TEST_F(DialogStackTest, HideAllViewsClosesEveryDialogAndFadesTheDimOut) {
    a->Show();
    b->Show();
    Wait(0.5);
    views().HideAllViews();
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_TRUE(Open().empty());
    // Two frames are far shorter than the fade, so some of the dim must be left.
    Frames(2);
    EXPECT_GT(DimAlpha(), 0) << "fades, not at once";
    Wait(0.5);
    EXPECT_EQ(DimAlpha(), 0);
}

TEST_F(DialogStackTest, HideAllCanDropTheDimAtOnce) {
    a->Show();
    Wait(0.5);
    dialogs().HideAll(true);
    // Checked with no time passed: the true argument skips the fade that HideAllViews shows.
    EXPECT_EQ(DimAlpha(), 0);
    EXPECT_TRUE(Open().empty());
}

}  // namespace
}  // namespace Tessil::Testing
