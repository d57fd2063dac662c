// The chat screen driven by what the server sends: a table of received
// chunks and the lines, counts and sounds they make, a signed-in player's
// own lines, the coloured names of the title data, the cap of the list, and
// the keyboard's way to a sent message. No chat server here: chunks go to
// the module as the connection would hand them over.
#include <string>
#include <vector>

#include "engine/UI/Button.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/Chat/ChatText.h"
#include "Modules/Chat/ModuleChat.h"
#include "platform/Keyboard/ScreenKeyboard.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/Views/ContextMenu/ItemView.h"
#include "UI/Views/ViewChat.h"
#include "UI/Views/ViewContextMenu.h"

namespace Tessil::Testing {
namespace {

struct Line {
    std::string name, message;
    bool timed = true;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << line.name << "|" << line.message << (line.timed ? "|timed" : "");
}

class ChatScreenTest : public SignedInFixture {
protected:
    Modules::ModuleChat& Chat() { return *scene.chat.chat; }
    UI::Views::ViewChat& View() { return *scene.interface.chat; }
    std::string Local(const std::string& id) { return scene.language->GetLocal(id); }

    std::vector<Line> Lines() {
        std::vector<Line> lines;
        for (const auto* item : View().Items())
            lines.push_back({item->txtName->text, item->txtMessage->text, item->txtDateTime->gameObject().activeSelf()});
        return lines;
    }
    int ChatSounds() const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), "ChatMessage")); }

    // Signed in, on the chat screen, once the module has read the title data.
    void OpenSignedIn() {
        const std::string colors = R"({"data": [{"color": "FFC800", "users": ["gold-id"]}, {"color": "nonsense", "users": ["odd-id"]}]})";
        SetTitle("chat_colors", &colors);
        SetTitle("chat", nullptr);
        StartPointed();
        SignIn();
        scene.interface.views->ShowView(&View());
        ASSERT_TRUE(RunUntil([&] { return !Chat().GetColoredUsers().data.empty(); }));
        Frames(2);
    }
};

TEST_F(ChatScreenTest, ReceivedChunksMakeTheLinesTheProtocolDescribes) {
    OpenSignedIn();
    // No chat address in the title data: the screen says the chat cannot be reached.
    EXPECT_TRUE(View().Loading());
    EXPECT_EQ(View().txtStatus->text, Local("lbl_chat_unavailable"));
    EXPECT_FALSE(View().btnSend->interactable);
    const std::string me = Network().PlayerID();
    const std::string epoch = Modules::Chat::LocalTimeText(std::chrono::system_clock::time_point{});

    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<Line> lines;
        int online = -1;  // -1: not looked at
        int sounds = 0;
        std::string error = {};  // the start of an expected error line
    };
    const std::string greeting = Local("chat_grt"), system = Local("chat_sys_name");
    const std::vector<Case> cases = {
        {"the greeting before the count", {"[1:42][0]"}, {{system, greeting, false}}, 42, 1},
        {"a second greeting shows nothing", {"[0]"}, {}, 42, 0},
        {"a message unescaped", {"[2:p1:Bob:a&#93b&#91&#58c]"}, {{"Bob", "a[b]:c"}}, -1, 1},
        {"the player's own line", {"[2:" + me + ":Mia:hi]"}, {{"Mia (" + Local("you") + ")", "hi"}}, -1, 1},
        {"history at its time, silent", {"[3:p1:Bob:old:0]"}, {{"Bob", "old"}}, -1, 0},
        {"history keeps its order", {"[3:p1:A:one:1][3:p2:B:two:2]"}, {{"A", "one"}, {"B", "two"}}, -1, 0},
        {"a message split between reads", {"[2:p1:Bob:hel", "lo wor", "ld]"}, {{"Bob", "hello world"}}, -1, 1},
        {"the mute warning", {"[4]"}, {{Local("warning"), Local("warning_chat_mute_5"), false}}, -1, 0},
        {"an announcement as sent", {"[5:Restart at 5&#58""00]"}, {{system, "Restart at 5&#5800", false}}, -1, 1},
        {"a message with too few fields", {"[2:p1:Bob]"}, {}, -1, 0, "[Chat] Wrong message format: Message: p1:Bob"},
        {"history without its time", {"[3:p1:Bob:old]"}, {}, -1, 0, "[Chat] Wrong message format: OldMessage"},
        {"history with a time that is no time", {"[3:p1:Bob:old:soon]"}, {}, -1, 0, "[Chat] Wrong message time"},
        {"types beyond the protocol", {"[9][12:a:b:c]"}, {}, -1, 0},
        {"a count that is not a number", {"[1:many]"}, {}, 0, 0},
        {"a bare count", {"[1:7]", "[1]"}, {}, 0, 0},
        {"bytes that are not UTF-8", {"[2:p1:B\xff:x\xc3]"}, {{"B\xef\xbf\xbd", "x\xef\xbf\xbd"}}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View().ResetItems();
        sounds.clear();
        errors.clear();
        for (const std::string& chunk : c.chunks) Chat().ParseRawData(chunk);
        EXPECT_EQ(Lines(), c.lines);
        if (c.online >= 0) {
            EXPECT_EQ(View().LastOnlineAmount(), c.online);
            EXPECT_EQ(View().txtOnline->text, "Players online: " + std::to_string(c.online));
        }
        EXPECT_EQ(ChatSounds(), c.sounds);
        if (c.error.empty()) EXPECT_TRUE(errors.empty()) << errors.front();
        else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        }
    }

    // The line's time: history at its own (the epoch here), live lines now.
    View().ResetItems();
    Chat().ParseRawData("[3:p1:Bob:old:0][2:p1:Bob:new]");
    ASSERT_EQ(View().Items().size(), 2u);
    EXPECT_EQ(View().Items()[0]->txtDateTime->text, epoch);
    EXPECT_EQ(View().Items()[1]->txtDateTime->text, Modules::Chat::LocalTimeText(std::chrono::system_clock::now()));
}

TEST_F(ChatScreenTest, OwnLinesAndChosenPlayersTakeTheirColours) {
    OpenSignedIn();
    View().ResetItems();
    Chat().ParseRawData("[2:" + Network().PlayerID() + ":Mia:mine][2:gold-id:Gil:shiny][2:odd-id:Odd:x][2:p1:Bob:plain]");
    ASSERT_EQ(View().Items().size(), 4u);
    const auto* own = View().Items()[0];
    EXPECT_EQ(own->imgBackground->color, View().clrMyMessageBackground);
    EXPECT_EQ(own->txtMessage->color, View().clrMyMessageText);
    EXPECT_EQ(View().Items()[1]->txtName->color, (engine::Color{1, 200 / 255.0f, 0, 1}));
    // A colour that does not read leaves the name as every other.
    EXPECT_EQ(View().Items()[2]->txtName->color, View().clrNameDefault);
    EXPECT_EQ(View().Items()[3]->txtName->color, View().clrNameDefault);
    EXPECT_NE(View().Items()[3]->imgBackground->color, View().clrMyMessageBackground);

    // The list keeps its cap: 30 lines leave the newest 21 (the cap applies before a line is added).
    View().ResetItems();
    for (int i = 0; i < 30; ++i) Chat().ParseRawData("[3:p1:Bob:line " + std::to_string(i) + ":" + std::to_string(i) + "]");
    Frames(1);
    ASSERT_EQ(View().Items().size(), 21u);
    EXPECT_EQ(View().Items().front()->txtMessage->text, "line 9");
    EXPECT_EQ(View().Items().back()->txtMessage->text, "line 29");

    // Leaving the screen empties it and says so in the log only when something was wrong.
    scene.interface.views->ShowView(scene.interface.home);
    Frames(1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ChatScreenTest, TheKeyboardSendsWhatWasTypedAndNothingOnCancelOrEmpty) {
    OpenSignedIn();
    std::vector<std::string> asked;
    View().OnMessageSendAsk.Subscribe([&](const std::string& text) { asked.push_back(text); });
    View().SetSendInteractable(true);
    auto& input = engine->Get<engine::Input>();
    auto& keyboard = engine->Get<platform::ScreenKeyboard>();

    struct Case {
        const char* name;
        std::string typed;
        engine::Key end;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"typed and confirmed", "hello [you]", engine::Key::Enter, {"hello [you]"}},
        {"cancelled", "never mind", engine::Key::Escape, {}},
        {"confirmed empty", "", engine::Key::Enter, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        Tap(View().btnSend->gameObject());
        ASSERT_TRUE(keyboard.IsOpen());
        if (!c.typed.empty()) input.TextInput(c.typed);
        Frames(1);
        input.KeyDown(c.end);
        Frames(3);
        EXPECT_FALSE(keyboard.IsOpen());
        EXPECT_EQ(asked, c.sent);
    }
    // The OK button confirms like Enter.
    asked.clear();
    Tap(View().btnSend->gameObject());
    input.TextInput("by button");
    Frames(1);
    engine::GameObject* ok = engine->FindObject("btnKeyboardOk");
    ASSERT_NE(ok, nullptr);
    Tap(*ok);
    Frames(2);
    EXPECT_EQ(asked, std::vector<std::string>{"by button"});
}

TEST_F(ChatScreenTest, TheListFollowsNewLinesOnlyWhileThePlayerIsAtItsBottom) {
    OpenSignedIn();
    View().ResetItems();
    View().SetLoading(false);
    engine::ScrollRect& scroll = *View().scroll;
    for (int i = 0; i < 14; ++i) {  // well past what the list shows at once
        Chat().ParseRawData("[2:p1:Bob:line " + std::to_string(i) + "]");
        Wait(0.6);
    }
    ASSERT_GT(scroll.content->size().y, scroll.ViewRect()->size().y);
    EXPECT_LT(scroll.verticalNormalizedPosition(), 0.01f) << "the newest line is in view";

    // Reading older lines: a new one does not move the list.
    scroll.SetVerticalNormalizedPosition(0.6f);
    Chat().ParseRawData("[2:p1:Bob:one more]");
    Wait(0.6);
    EXPECT_GT(scroll.verticalNormalizedPosition(), 0.4f);
}

TEST_F(ChatScreenTest, APlayersLineOpensItsMenuWhoseEntryOpensTheWritersProfile) {
    OpenSignedIn();
    View().ResetItems();
    View().SetLoading(false);
    Chat().ParseRawData("[4][2:p1:Bob:hi]");
    Frames(2);
    ASSERT_EQ(View().Items().size(), 2u);
    auto& menu = *scene.interface.contextMenu;

    // A system line has no menu.
    Tap(View().Items()[0]->gameObject());
    Frames(10);
    EXPECT_FALSE(menu.IsVisible());

    Tap(View().Items()[1]->gameObject());
    Frames(15);
    ASSERT_TRUE(menu.IsVisible());
    ASSERT_EQ(menu.Items().size(), 1u);
    EXPECT_EQ(View().SelectedPlayerId(), "p1");
    Tap(menu.Items()[0]->gameObject());
    Frames(15);
    auto* profile = scene.interface.Get<UI::Dialogs::DialogProfile>();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->IsVisible());
    EXPECT_EQ(profile->LastProfileID(), "p1");
}

TEST(ChatTextTest, MessageLinesAreEscapedAndEmptyTextsSendNothing) {
    using namespace Modules::Chat;
    EXPECT_EQ(MessageLine("id1", "Bob", "a[b]:c"), "[2:id1:Bob:a&#93b&#91&#58c]");
    EXPECT_EQ(MessageLine("id1", "Bob", "  padded  "), "[2:id1:Bob:padded]");
    for (const char* blank : {"", "   ", "\t\n"}) EXPECT_EQ(MessageLine("id1", "Bob", blank), "") << blank;
}

}  // namespace
}  // namespace Tessil::Testing
