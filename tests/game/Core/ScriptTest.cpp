/*
 * Checks the script language that drives the game and the command line options that start it.
 * ParseScript turns a whole text into a list of commands or reports the number of a bad line,
 * while ParseScriptLine does the same for a single line whose number the caller supplies.
 * ParseGameOptions returns either options or an error. The tests confirm success before they look
 * inside a result, since the options and the error line are absent otherwise.
 */
#include <gtest/gtest.h>

#include "App/GameOptions.h"
#include "App/Script.h"

namespace Tessil::Testing {
namespace {

using App::ScriptCommand;

TEST(ScriptTest, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
    const auto parsed = App::ParseScript("# a match\n\nwait 0.5\ntap 270 480\ncell 3,4\nkey escape\nscreenshot out.png\nstate\nquit\nback\n");
    ASSERT_FALSE(parsed.errorLine) << parsed.error;
    // Ten lines, less one comment and one blank, leave eight commands.
    ASSERT_EQ(parsed.commands.size(), 8u);
    // The word back has no kind of its own; it is read as a key press.
    EXPECT_EQ(parsed.commands[7].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(parsed.commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(parsed.commands[0].seconds, 0.5);
    EXPECT_EQ(parsed.commands[0].line, 3);
    EXPECT_EQ(parsed.commands[2].cellX, 3);
    EXPECT_EQ(parsed.commands[2].cellY, 4);
    EXPECT_EQ(parsed.commands[4].text, "out.png");

    const auto named = App::ParseScript("press DialogPause/btnHome\nuntil ViewHome 5\n");
    ASSERT_FALSE(named.errorLine) << named.error;
    EXPECT_EQ(named.commands[0].kind, ScriptCommand::Kind::Press);
    EXPECT_EQ(named.commands[0].text, "DialogPause/btnHome");
    EXPECT_EQ(named.commands[1].kind, ScriptCommand::Kind::Until);
    EXPECT_EQ(named.commands[1].text, "ViewHome");
    EXPECT_DOUBLE_EQ(named.commands[1].seconds, 5);

    // Typed text keeps its words, one space apart, and the keys that end or mend it.
    const auto typed = App::ParseScript("type  Mia   the Great\nkey enter\nkey backspace\n");
    ASSERT_FALSE(typed.errorLine) << typed.error;
    EXPECT_EQ(typed.commands[0].kind, ScriptCommand::Kind::Type);
    EXPECT_EQ(typed.commands[0].text, "Mia the Great");
    EXPECT_EQ(typed.commands[1].text, "enter");
    EXPECT_EQ(typed.commands[2].text, "backspace");
}

// The first word after the command is the name, the last is the time in seconds, and all between
// them is the value. So the last line here gives dialogs, [ "DialogCustom" ] and 2.5, with quotes
// and inner spaces kept.
TEST(ScriptTest, WaitStateKeepsItsValueAsWrittenSpacesIncluded) {
    const auto parsed = App::ParseScript("wait-state signedIn true 30\nwait-state turn \"Red\" 10\nwait-state dialogs [ \"DialogCustom\" ] 2.5\n");
    ASSERT_FALSE(parsed.errorLine) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 3u);
    EXPECT_EQ(parsed.commands[0].kind, ScriptCommand::Kind::WaitState);
    EXPECT_EQ(parsed.commands[0].text, "signedIn");
    EXPECT_EQ(parsed.commands[0].value, "true");
    EXPECT_DOUBLE_EQ(parsed.commands[0].seconds, 30);
    EXPECT_EQ(parsed.commands[1].value, "\"Red\"");
    EXPECT_EQ(parsed.commands[2].value, "[ \"DialogCustom\" ]");
    EXPECT_DOUBLE_EQ(parsed.commands[2].seconds, 2.5);

    // Lines that arrive one by one read the same, a Windows line end included.
    std::string error;
    const auto line = App::ParseScriptLine("wait-state signedIn true 30\r", 7, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->value, "true");
    EXPECT_EQ(line->line, 7);
    // An empty result has two meanings, and the error text tells them apart: it stays empty for a
    // comment and is filled for a line that cannot be read.
    EXPECT_FALSE(App::ParseScriptLine("# a comment", 8, error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(App::ParseScriptLine("fly away", 9, error));
    EXPECT_FALSE(error.empty());
}

TEST(ScriptTest, ABadLineIsReportedWithItsNumber) {
    // Each text is paired with the line to be blamed. In "wait 1\n\ncell x,1" that is 3, because
    // the blank line counts. Missing, surplus and malformed arguments are all refused, as are
    // negative waits.
    const std::pair<const char*, int> cases[] = {
        {"wait 1\nfly away", 2}, {"wait -1", 1}, {"wait", 1}, {"tap 1", 1}, {"cell 3;4", 1},
        {"key space", 1},        {"state now", 1}, {"screenshot", 1}, {"wait 1\n\ncell x,1", 3}, {"back now", 1},
        {"press", 1},            {"press a b", 1}, {"until ViewHome", 1}, {"until ViewHome soon", 1},
        {"monkey 10", 1},        {"monkey -1 2", 1}, {"monkey 10 x", 1}, {"wait-state signedIn 30", 1},
        {"wait-state signedIn true", 1}, {"wait-state signedIn true soon", 1}, {"wait-state turn Red -1", 1},
        {"type", 1}, {"key", 1}, {"key enter now", 1},
    };
    for (auto [text, line] : cases) {
        const auto parsed = App::ParseScript(text);
        // This must stop the test on failure, because the next line dereferences the number.
        ASSERT_TRUE(parsed.errorLine) << text;
        EXPECT_EQ(*parsed.errorLine, line) << text;
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(GameOptionsTest, FlagsAndErrors) {
    const auto ok = App::ParseGameOptions({"--map", "02_Cross", "--script", "s.txt", "--data-dir", "/tmp/d", "--size", "1080x1920"});
    ASSERT_TRUE(ok.options) << ok.error;
    EXPECT_EQ(ok.options->map, "02_Cross");
    // No --headless was passed; giving a script is enough to set it.
    EXPECT_TRUE(ok.options->headless) << "a script always runs headless";
    EXPECT_EQ(ok.options->width, 1080);
    EXPECT_EQ(App::ParseGameOptions({"--lang", "jpn"}).options->language, "jpn");
    // The list mixes unknown flags, flags without their value and values that are well formed but
    // not accepted, such as a size of 10x10 or port 0.
    for (auto args : {std::vector<std::string>{"--fast"}, {"--map"}, {"--size", "big"}, {"--size", "10x10"},
                      {"--lang", "en"}, {"--mode", "online"}, {"--ai-level", "9"}, {"--seed", "0"},
                      {"--server"}, {"--server", "host:0"}, {"--server", "ftp://host"}, {"--server-ca"}})
        EXPECT_FALSE(App::ParseGameOptions(args).options) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    const auto online = App::ParseGameOptions({"--server", "https://play.example.org", "--server-ca", "ca.pem"});
    ASSERT_TRUE(online.options) << online.error;
    // The address was given without a port, so 8780 is filled in, while the https scheme is kept.
    EXPECT_EQ(online.options->ServerAddress()->Url(), "https://play.example.org:8780");
    EXPECT_EQ(online.options->serverCa, "ca.pem");
    EXPECT_TRUE(App::ParseGameOptions({"--offline"}).options->offline);
    EXPECT_FALSE(App::ParseGameOptions({}).options->ServerAddress()) << "no --server: none";
}

}  // namespace
}  // namespace Tessil::Testing
