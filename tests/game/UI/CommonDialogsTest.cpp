// The message box, the floating notices and the context menu.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Platform/Window.h"
#include "engine/Render/Image.h"
#include "engine/Render/Sprite.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "game/UI/InterfaceFixture.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Views/ContextMenu/ItemView.h"
#include "UI/Views/ViewContextMenu.h"
#include "UI/Views/ViewPopup.h"

namespace Tessil::Testing {
namespace {

using UI::Views::ContextMenu::Item;

// Drives three shared pieces of the interface through their Show calls and checks what appears,
// what a tap does and when things go away. The message box is checked for its buttons, actions,
// picture and layout; the notices for their limit and timing; the context menu for its entries,
// position and closing. Tests wait for the opening animation before they tap or measure, because
// both go by the place on the screen, and raise a button's event directly where that does not
// matter.
class CommonDialogsTest : public InterfaceFixture {
protected:
    UI::Dialogs::DialogCustom& box() { return *ui.dialogCustom; }
    bool Active(engine::Button* button) { return button->gameObject().activeSelf(); }
    // Looks at the image's parent, since it is the frame that is switched on and off.
    bool PictureFrameShown() { return box().imgImage->gameObject().parent()->activeSelf(); }
    // Counts the notices still alive in the scene, as a check on the view's own ItemsVisible.
    // Destroyed objects can still be listed as children, so they are left out.
    int Notices() {
        int n = 0;
        for (engine::GameObject* child : ui.popup->gameObject().children()) n += child->IsDestroyed() ? 0 : 1;
        return n;
    }
    // A blank picture with unequal sides, so that swapped width and height would show in the size
    // check.
    static engine::SpritePtr Picture() {
        return engine::Sprite::FromImage(std::make_shared<engine::Image>(64, 32));
    }
};

TEST_F(CommonDialogsTest, MessageBoxWithoutActionsShowsOnlyOkAndOkCloses) {
    box().Show("Title", "Message", nullptr, nullptr, nullptr);
    EXPECT_EQ(box().txtTitle->text, "Title");
    EXPECT_EQ(box().txtMessage->text, "Message");
    EXPECT_EQ(box().txtBtnOk->text, "OK") << "from the language table";
    EXPECT_TRUE(Active(box().btnOk));
    EXPECT_FALSE(Active(box().btnCancel));
    Wait(0.5);
    // No OK action was given, so the tap falls back to closing the box.
    Tap(box().btnOk->gameObject());
    EXPECT_FALSE(box().IsVisible());
    EXPECT_TRUE(dialogs().VisibleDialogs().empty());
}

// Title, picture, message and buttons never overlap and stay on the panel, the panel on the screen,
// for short and long texts; a longer text makes a taller box rather than running over its neighbours.
TEST_F(CommonDialogsTest, MessageBoxPartsNeverOverlapWhateverTheTextLength) {
    const std::string hint = "Super Sprung! Ein Zug zwei Felder weit versetzt die Bakterie, ihr altes Feld wird frei.";
    const std::string longText = hint + " " + hint + " " + hint + " " + hint;
    struct Case {
        const char* name;
        std::string message;
        bool picture, cancel;
    };
    const Case cases[] = {
        {"short, picture", "Tap a cell.", true, false},    {"hint, picture", hint, true, false},
        {"long, picture", longText, true, false},          {"short, alone", "Sure?", false, true},
        {"long, alone, cancel", longText, false, true},   {"hint, alone", hint, false, false},
    };
    auto screenRect = [](const engine::Component& part) {
        return part.gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    };
    // Two parts overlap only if they share more than half a pixel on both axes, so rounding at a
    // common edge does not count. With a from 0 to 100, a neighbour starting at 99.6 passes (99.6
    // is not below 99.5), while one starting at 99 overlaps if their heights meet too.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
               b.y < a.y + a.height - 0.5f;
    };
    // The same half pixel is allowed outwards: on a screen 540 wide, a right edge at 540.4 is
    // still inside and one at 541 is not.
    auto inside = [](const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    };
    const engine::Vec2 screen = engine->Get<engine::Window>().ScreenSize();
    float shortHeight = 0, hintHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cancel action does nothing; it is passed only because the button appears when there
        // is an action.
        box().Show("So wird gespielt", c.message, c.picture ? Picture() : nullptr, nullptr,
                   c.cancel ? std::function<void()>([] {}) : nullptr);
        Wait(0.5);  // the scale-in is over
        const engine::Rect panel = box().content->ScreenRect();
        EXPECT_TRUE(inside(panel, {0, 0, screen.x, screen.y}));
        std::vector<std::pair<const char*, engine::Rect>> parts{{"title", screenRect(*box().txtTitle)},
                                                                {"message", screenRect(*box().txtMessage)},
                                                                {"ok", screenRect(*box().btnOk)}};
        // The frame is measured instead of the image, as it is the frame that takes up room in the
        // layout; the image is checked against it below.
        if (c.picture) parts.push_back({"picture frame", box().imgImage->gameObject().parent()->GetComponent<engine::RectTransform>()->ScreenRect()});
        if (c.cancel) parts.push_back({"cancel", screenRect(*box().btnCancel)});
        // Compares each pair once: three parts give three pairs, four parts give six.
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside(parts[i].second, panel)) << parts[i].first;
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlap(parts[i].second, parts[j].second)) << parts[i].first << " and " << parts[j].first;
        }
        if (c.picture) {
            // The frame is the last part only while no row has both a picture and a cancel button.
            // In such a row the cancel button would be last, and the frame would have to be found
            // another way.
            const engine::Rect frame = parts.back().second;
            EXPECT_TRUE(inside(screenRect(*box().imgImage), frame)) << "the picture stays in its frame";
        }
        // Both heights come from rows with a picture, so only the text makes the difference: "Tap
        // a cell." against four copies of the hint. The rows are found by name; if one is renamed
        // here and not there, its height stays 0.
        if (std::string(c.name) == "short, picture") shortHeight = panel.height;
        if (std::string(c.name) == "long, picture") hintHeight = panel.height;
        box().Hide();
    }
    EXPECT_GT(hintHeight, shortHeight) << "a long text grows the box";
}

TEST_F(CommonDialogsTest, MessageBoxWithBothActionsRunsThemAndStaysOpen) {
    std::vector<std::string> ran;
    box().Show("T", "M", nullptr, [&] { ran.push_back("ok"); }, [&] { ran.push_back("cancel"); });
    EXPECT_TRUE(Active(box().btnOk));
    EXPECT_TRUE(Active(box().btnCancel));
    Wait(0.5);
    Tap(box().btnOk->gameObject());
    // This tap can only land because the box is still open after OK. An action that should end the
    // question has to hide the box itself.
    Tap(box().btnCancel->gameObject());
    EXPECT_EQ(ran, (std::vector<std::string>{"ok", "cancel"}));
    EXPECT_TRUE(box().IsVisible()) << "neither button closes the box by itself";
}

TEST_F(CommonDialogsTest, ANewMessageReplacesTheActionsOfTheOneBefore) {
    int oldOk = 0, oldCancel = 0;
    box().Show("1", "first", nullptr, [&] { ++oldOk; }, [&] { ++oldCancel; });
    int newCancel = 0;
    box().Show("2", "second", nullptr, nullptr, [&] { ++newCancel; });
    // Cancel comes first because its action leaves the box open, while OK without an action closes
    // it.
    box().btnCancel->onClick.Raise();
    box().btnOk->onClick.Raise();  // no OK action: closes the box, never the old action
    EXPECT_EQ(oldOk, 0);
    EXPECT_EQ(oldCancel, 0);
    EXPECT_EQ(newCancel, 1);
    EXPECT_FALSE(box().IsVisible());
}

TEST_F(CommonDialogsTest, ThePictureFrameShowsOnlyWithAPicture) {
    box().Show("T", "M", Picture(), nullptr, nullptr);
    EXPECT_TRUE(PictureFrameShown());
    EXPECT_EQ(box().imgImage->rectTransform()->sizeDelta, (engine::Vec2{64, 32})) << "its native size";
    // Shown again without hiding, so the frame left over from the first message has to be switched
    // off.
    box().Show("T", "M", nullptr, nullptr, nullptr);
    EXPECT_FALSE(PictureFrameShown());
}

TEST_F(CommonDialogsTest, TheMessageBoxIgnoresTapsOnTheDim) {
    box().Show("T", "M", nullptr, nullptr, nullptr);
    EXPECT_FALSE(box().Skippable);
    Wait(0.5);
    // The top left corner lies beside the panel, so the tap meets the dim layer.
    Tap(engine::Vec2{20, 20});
    EXPECT_TRUE(box().IsVisible());
}

TEST_F(CommonDialogsTest, FiveNoticesInOneFrameShowFourAndTheViewHidesWhenAllHaveGone) {
    for (int i = 0; i < 5; ++i) ui.popup->Show("notice " + std::to_string(i));
    // The fifth notice is dropped, not queued: once the four have gone, none follows.
    EXPECT_EQ(ui.popup->ItemsVisible(), 4);
    EXPECT_EQ(Notices(), 4);
    EXPECT_TRUE(ui.popup->IsVisible());
    Wait(1.0);
    EXPECT_TRUE(ui.popup->IsVisible()) << "still drifting and shrinking";
    // 1.4 s have passed in all, beyond the 1.25 s a notice lasts by default.
    Wait(0.4);  // 1 s drift + 0.25 s shrink
    EXPECT_EQ(ui.popup->ItemsVisible(), 0);
    EXPECT_EQ(Notices(), 0);
    EXPECT_FALSE(ui.popup->IsVisible());
    ui.popup->Show("after");  // room again
    EXPECT_EQ(ui.popup->ItemsVisible(), 1);
}

TEST_F(CommonDialogsTest, ANoticePopsUpDriftsUpAndShrinksAway) {
    // Fades in over 0.25 s and drifts for 2.5 s over one world unit. The drift starts together
    // with the fade, so the shrink runs from 2.5 s to 2.75 s. The checks fall at 0.3 s, 2.6 s
    // (drift over, notice still there) and 2.9 s (gone).
    ui.popup->Show("hello", 0.25f, 2.5f, 1);
    // The newest notice is the last child.
    engine::GameObject* notice = ui.popup->gameObject().children().back();
    EXPECT_EQ(notice->localScale.x, 0);
    Wait(0.3);
    EXPECT_FLOAT_EQ(notice->localScale.x, 1) << "popped in after the fade";
    const float early = notice->localPosition.y;
    EXPECT_GT(early, 0);
    Wait(2.3);
    EXPECT_FLOAT_EQ(notice->localPosition.y, ui.popup->unitsPerWorldUnit) << "one world unit up";
    EXPECT_EQ(ui.popup->ItemsVisible(), 1) << "the shrink follows the drift";
    Wait(0.3);
    EXPECT_EQ(ui.popup->ItemsVisible(), 0);
}

TEST_F(CommonDialogsTest, AContextMenuEntryRunsItsActionAndClosesTheMenu) {
    std::vector<std::string> ran;
    // The menu takes a screen position in pixels, an offset upwards and the entries. An entry has
    // a label, a height in canvas units, whether it can be tapped, and an action.
    ui.contextMenu->Show({270, 480}, 55,
                         {Item{"Profile", 130, true, [&] { ran.push_back("profile"); }},
                          Item{"Report", 130, true, [&] { ran.push_back("report"); }}});
    ASSERT_EQ(ui.contextMenu->Items().size(), 2u);
    EXPECT_EQ(ui.contextMenu->Items()[0]->txtLabel->text, "Profile");
    Wait(0.5);
    EXPECT_FLOAT_EQ(ui.contextMenu->Content->gameObject().localScale.x, 1);
    Tap(ui.contextMenu->Items()[1]->gameObject());
    EXPECT_EQ(ran, std::vector<std::string>{"report"});
    EXPECT_FALSE(ui.contextMenu->IsVisible());
}

TEST_F(CommonDialogsTest, ADisabledEntryShowsButCannotBeTapped) {
    bool ran = false;
    ui.contextMenu->Show({270, 480}, 0, {Item{"Add friend", 130, false, [&] { ran = true; }}});
    Wait(0.5);
    Tap(ui.contextMenu->Items()[0]->gameObject());
    EXPECT_FALSE(ran);
    // A tap on a disabled entry does not count as a tap beside the menu, so the menu stays.
    EXPECT_TRUE(ui.contextMenu->IsVisible());
}

TEST_F(CommonDialogsTest, ATapBesideTheMenuClosesItWithoutRunningAnything) {
    bool ran = false;
    ui.contextMenu->Show({270, 300}, 0, {Item{"Profile", 130, true, [&] { ran = true; }}});
    Wait(0.5);
    // One entry of 130 units is 65 pixels high, so the menu reaches from 300 to 365 and this tap
    // is well below it.
    Tap(engine::Vec2{270, 900});
    EXPECT_FALSE(ran);
    EXPECT_FALSE(ui.contextMenu->IsVisible());
}

TEST_F(CommonDialogsTest, TheMenuOpensAtTheGivenHeightRaisedByTheOffset) {
    // The upper edge of the menu in screen pixels; y grows downwards.
    auto top = [&] { return ui.contextMenu->Content->ScreenRect().y; };
    const float scale = 0.5f;  // 540 pixels for 1080 canvas units
    ui.contextMenu->Show({270, 600}, 0, {Item{"A", 130, true, {}}});
    Wait(0.5);
    EXPECT_NEAR(top(), 600, 1);
    ui.contextMenu->Show({270, 300}, 55, {Item{"A", 130, true, {}}, Item{"B", 130, true, {}}});
    Wait(0.5);
    // The position is in pixels but the offset in canvas units: 55 units are 27.5 pixels, so the
    // menu starts at 272.5.
    EXPECT_NEAR(top(), 300 - 55 * scale, 1);
    EXPECT_EQ(ui.contextMenu->Items().size(), 2u) << "entries are rebuilt, not added";
    // Two entries of 130 each; entries left from the first Show would make it taller.
    EXPECT_FLOAT_EQ(ui.contextMenu->Content->sizeDelta.y, 260);
}

}  // namespace
}  // namespace Tessil::Testing
