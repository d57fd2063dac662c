// The social-network sign-in as players meet it, in game processes against a
// real bacteria-server (back-end and social network): the settings' button
// opens the network's sign-in screen; a new identity is linked to the account
// signed in without a word of moving; on another device, where the same
// identity already has that account, the game warns that it will move, the
// warning's Cancel leaves everything as it was, and OK moves the device to
// the identity's account. Screenshots of the screens in English and Japanese.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "Process.h"
#include "game/Match/GameFixture.h"
#include "game/Network/GameProcess.h"

namespace Tessil::Testing::social_sign_in_run_test {
namespace {

using services::testing::ServerProcess;

constexpr auto kLineLimit = std::chrono::seconds(60);

class Game {
public:
    Game(const std::filesystem::path& folder, const std::string& label, const std::string& server, const std::string& lang)
        : errPath_((folder / (label + ".err")).string()) {
        process_ = std::make_unique<GameProcess>(
            std::vector<std::string>{"--server", server, "--script", "-", "--data-dir", (folder / label).string(),
                                     "--lang", lang},
            folder.string(), errPath_);
    }
    nlohmann::json StateAfter(const std::vector<std::string>& commands) { return process_->StateAfter(commands, kLineLimit); }
    int Finish() { return process_->Finish(std::chrono::seconds(30)); }
    std::string Log() const { return services::testing::ReadFile(errPath_); }

private:
    std::string errPath_;
    std::unique_ptr<GameProcess> process_;
};

// The settings' social-network button, then the network's screen filled in and sent.
std::vector<std::string> SignInWithTheNetwork(const std::string& name, bool create, const std::string& shot) {
    // A first run opens the tutorial; the player skips it.
    std::vector<std::string> commands = {"until ViewOverlay 6", "wait 3", "press DialogCustom/btnOk", "wait 1",
                                         "press btnSkipTutorial", "until ViewHome 3", "wait 0.5",
                                         "wait-state signedIn true 30", "press btnSettings", "wait 0.5",
                                         "press DialogSettings/btnFacebook", "wait 0.5", "press DialogSocialSignIn/inpName",
                                         "type " + name, "key enter", "press DialogSocialSignIn/inpPassword",
                                         "type secret-word", "key enter"};
    if (!shot.empty()) commands.push_back("screenshot " + shot);
    commands.push_back(create ? "press DialogSocialSignIn/btnCreate" : "press DialogSocialSignIn/btnSignIn");
    return commands;
}

TEST(SocialSignInRunTest, ANewIdentityIsLinkedAndAnotherDeviceMovesToItOnlyAfterTheWarning) {
    TempDir folder;
    // The server runs its social network beside the back-end, on a free port its title data announces.
    const std::string serverData = (folder.path() / "server").string();
    ServerProcess server({"--data-dir", serverData, "--port", "0"}, (folder.path() / "server.log").string());
    const std::string prefix = "backend listening on http://127.0.0.1:";
    ASSERT_EQ(server.firstLine().rfind(prefix, 0), 0u) << server.firstLine();
    const std::string address = "127.0.0.1:" + std::to_string(std::atoi(server.firstLine().c_str() + prefix.size()));
    const std::filesystem::path shots = std::filesystem::current_path() / "social-out";
    std::filesystem::create_directories(shots);

    // The first device makes the identity on the network's screen: it is linked to its account.
    Game first(folder.path(), "first", address, "eng");
    nlohmann::json state = first.StateAfter(SignInWithTheNetwork("Alice", true, (shots / "signin-eng.png").string()));
    const std::string firstPlayer = state.value("playerId", "");
    ASSERT_FALSE(firstPlayer.empty()) << state;
    // The identity is new: it joins this account, with no warning, and the settings stop waiting.
    state = first.StateAfter({"wait-state socialLinked true 30", "wait 0.5", "screenshot " + (shots / "linked-eng.png").string()});
    EXPECT_EQ(state["socialConnected"], true) << state;
    EXPECT_FALSE(state.contains("message")) << state;
    EXPECT_EQ(state["settingsLoading"], false) << state;
    EXPECT_EQ(state["playerId"], firstPlayer);
    EXPECT_EQ(first.Finish(), 0) << first.Log();

    // A second device, in Japanese: the same identity belongs to the first account, so it warns.
    Game second(folder.path(), "second", address, "jpn");
    state = second.StateAfter(SignInWithTheNetwork("Alice", false, (shots / "signin-jpn.png").string()));
    const std::string secondPlayer = state.value("playerId", "");
    ASSERT_FALSE(secondPlayer.empty());
    ASSERT_NE(secondPlayer, firstPlayer);
    state = second.StateAfter({"wait-state message warning_acc_transfer 20", "wait 1", "screenshot " + (shots / "move-warning-jpn.png").string()});
    ASSERT_EQ(state["message"], "warning_acc_transfer") << state;
    // Cancel: the network is disconnected and the account stays.
    state = second.StateAfter({"press DialogCustom/btnCancel", "wait 0.5"});
    EXPECT_EQ(state["socialConnected"], false) << state;
    EXPECT_EQ(state["settingsLoading"], false) << state;
    EXPECT_EQ(state["playerId"], secondPlayer);
    // Again, and OK: the device moves to the identity's account.
    state = second.StateAfter({"press btnClose", "wait 0.3", "press btnSettings", "wait 0.5",
                               // The screen remembers the name; the password is asked again.
                               "press DialogSettings/btnFacebook", "wait 0.5", "press DialogSocialSignIn/inpPassword", "type secret-word",
                               "key enter", "press DialogSocialSignIn/btnSignIn", "wait-state message warning_acc_transfer 20", "wait 1",
                               "press DialogCustom/btnOk",
                               "wait-state playerId " + firstPlayer + " 30", "wait-state socialLinked true 30"});
    EXPECT_EQ(state["playerId"], firstPlayer) << state;
    EXPECT_EQ(second.Finish(), 0) << second.Log();

    // The second device now signs in to the identity's account by itself.
    Game again(folder.path(), "second", address, "eng");
    state = again.StateAfter({"wait-state signedIn true 30"});
    EXPECT_EQ(state["playerId"], firstPlayer) << state;
    EXPECT_EQ(again.Finish(), 0) << again.Log();
    // The game's own error lines start with "error:" (the sound library's complaints do not).
    const std::string log = "\n" + again.Log();
    EXPECT_EQ(log.find("\nerror:"), std::string::npos) << log;
}

}  // namespace
}  // namespace Tessil::Testing::social_sign_in_run_test
