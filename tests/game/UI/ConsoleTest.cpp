// The development console: log lines as entries, only in development builds.
#include <thread>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "game/UI/InterfaceFixture.h"
#include "Modules/Console/ModuleConsole.h"
#include "UI/Views/Console/ConsoleMessage.h"
#include "UI/Views/Console/ViewConsole.h"

namespace Tessil::Testing {
namespace {

using Modules::Console::MessageTypes;

// Checks the log panel in both kinds of build, chosen by the fixture: this one keeps the base
// setting, the other overrides DevelopmentBuild. In a development build, lines written to the
// engine's log become entries in the order they come, whether or not the panel is open. A line
// from the main thread is there at once; one from another thread waits for the next frame.
class ReleaseConsoleTest : public InterfaceFixture {};

class DevelopmentConsoleTest : public InterfaceFixture {
protected:
    // Without this override the console would stay inactive, as in the release test.
    bool DevelopmentBuild() const override { return true; }
    UI::Views::ViewConsole& console() { return *ui.viewConsole; }
    bool PanelOpen() { return console().content->gameObject().activeSelf(); }
};

TEST_F(ReleaseConsoleTest, IsInactiveAndCapturesNothing) {
    EXPECT_FALSE(ui.viewConsole->gameObject().activeSelf());
    engine->log().Error("something broke");
    EXPECT_TRUE(ui.viewConsole->Items().empty());
    EXPECT_FALSE(ui.console->IsInitialized());
}

TEST_F(DevelopmentConsoleTest, StartsAsTheBareButton) {
    EXPECT_TRUE(console().gameObject().activeSelf());
    EXPECT_TRUE(console().btnShow->gameObject().activeSelf());
    EXPECT_FALSE(PanelOpen());
}

TEST_F(DevelopmentConsoleTest, EveryLogLineBecomesAnEntryWithItsKind) {
    // Starting up may already have logged something, so the test counts from here.
    const size_t before = console().Items().size();
    engine->log().Info("info line");
    engine->log().Warning("warning line");
    engine->log().Error("error line");
    const auto& items = console().Items();
    ASSERT_EQ(items.size(), before + 3);
    EXPECT_EQ(items[before]->Message(), "info line");
    EXPECT_EQ(items[before]->txt->text, "info line");
    EXPECT_EQ(items[before]->Type(), MessageTypes::Message);
    EXPECT_EQ(items[before + 1]->Type(), MessageTypes::Warning);
    EXPECT_EQ(items[before + 2]->Type(), MessageTypes::Error);
}

TEST_F(DevelopmentConsoleTest, TappingAnEntryTwiceExpandsAndCollapsesIt) {
    engine->log().Error("tap me");
    // The panel must be open before an entry can be tapped; its button hides meanwhile.
    Tap(console().btnShow->gameObject());
    ASSERT_TRUE(PanelOpen());
    EXPECT_FALSE(console().btnShow->gameObject().activeSelf());
    UI::Views::Console::ConsoleMessage* entry = console().Items().back();
    Tap(entry->gameObject());
    EXPECT_TRUE(entry->IsExpanded());
    EXPECT_EQ(entry->txt->text, "tap me\n\n");
    Tap(entry->gameObject());
    EXPECT_FALSE(entry->IsExpanded());
    EXPECT_EQ(entry->txt->text, "tap me");
}

TEST_F(DevelopmentConsoleTest, HideAndClear) {
    engine->log().Warning("one");
    console().Show();
    console().Clear();
    EXPECT_TRUE(console().Items().empty());
    // Clear empties the list at once, but the entries' objects may need a frame to leave the
    // scene.
    Frames(1);
    EXPECT_TRUE(console().content->gameObject().children().size() <= 2u) << "only the close and clear buttons";
    console().Hide();
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(console().btnShow->gameObject().activeSelf());
    EXPECT_TRUE(console().gameObject().activeSelf()) << "the view itself stays";
    // Closing the panel does not stop the capture. The count is 1 because Clear removed what came
    // before.
    engine->log().Warning("after");
    EXPECT_EQ(console().Items().size(), 1u);
}

TEST_F(DevelopmentConsoleTest, ALineFromAWorkerThreadArrivesOnTheMainThread) {
    const size_t before = console().Items().size();
    // The join makes sure that the line has been logged before the count is read. An unchanged
    // count then shows that the entry was put off, not that the thread was slow.
    std::thread([this] { engine->log().Warning("from a worker"); }).join();
    EXPECT_EQ(console().Items().size(), before) << "no scene object is made off the main thread";
    Frames(1);
    ASSERT_EQ(console().Items().size(), before + 1);
    EXPECT_EQ(console().Items().back()->Message(), "from a worker");
}

TEST_F(DevelopmentConsoleTest, HidingEveryScreenLeavesTheConsoleButton) {
    // The console is a view too, but must be spared here, or its button would be gone.
    views().HideAllViews();
    EXPECT_TRUE(console().gameObject().activeSelf());
    EXPECT_TRUE(console().btnShow->gameObject().activeSelf());
}

}  // namespace
}  // namespace Tessil::Testing
