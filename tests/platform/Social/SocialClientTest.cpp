// The game's social-network client against the real stand-in on a loopback
// port: the sign-in goes through the game's screen (the presenter), whose
// refusals leave it open and whose cancel ends it; the token reads the graph,
// is refreshed, survives a restart in a file only its owner reads, and is
// gone after signing out.
#include "platform/Social/SocialClient.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "TestBackend.h"
#include "TestSocial.h"

namespace platform {
namespace {

using services::testing::Storage;
using services::testing::TestBackend;
using services::testing::TestSocial;

// Signs in, reads the graph, refreshes and signs out with a real client talking to a local social
// service. The fixture plays the login screen: its presenter only notes that it was asked, and the
// tests submit or cancel in its place. Answers arrive while frames run, so most tests clear a
// result, make a call and step RunUntil until the result is filled. A second engine pointed at the
// same token file stands for the next run of the game.
class SocialClientTest : public ::testing::Test {
protected:
    // The members build on one another: social needs backend, and Make needs both for the address
    // and the folder. Make also runs before prompts and asked are initialised, so nothing in it
    // may cause the presenter to be called.
    SocialClientTest()
        : backend(Storage::Sqlite), social(backend), engine(engine::Engine::CreateManual()), client(Make(*engine)) {}

    // Sets up a client the way a starting game would. Calling it for a second engine gives a
    // client with the same address and token file, which is how the restart is tested.
    SocialClient& Make(engine::Engine& e) {
        SocialClient& made = e.Get<SocialClient>();
        SocialConfig config;
        config.baseUrl = social.url();
        config.tokenFile = backend.folder() + "/social-token.json";
        made.Configure(config);
        made.Init(nullptr);
        made.SetLoginPresenter([this](const SocialLoginPrompt& prompt) {
            ++prompts;
            asked = prompt.permissions;
        });
        return made;
    }

    // Takes the engine and client as arguments so that a test can drive a pair other than the
    // fixture's. The limit is real time, because the engine's clock is manual.
    bool RunUntil(engine::Engine& e, SocialClient& c, const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            c.WaitForAnswer(std::chrono::milliseconds(20));
            e.RunFrames(1);
        }
        return true;
    }
    bool RunUntil(const std::function<bool()>& done) { return RunUntil(*engine, client, done); }

    // Starts a sign-in and submits name and password; the answer in result.
    void SignIn(const std::string& name, const std::string& password, bool create) {
        // Only result is cleared. A test that waits for a second refusal has to empty problem
        // itself, or its wait would end at once on the old text.
        result.reset();
        client.LogInWithReadPermissions({"public_profile", "user_friends", "user_likes"},
                                        [this](const SocialLoginResult& r) { result = r; });
        // Follows the login call, since a name and password can only be submitted to a sign-in
        // that is pending. A refusal goes to problem and leaves result empty; success fills
        // result.
        client.SubmitLogin(name, password, create, [this](const std::string& why) { problem = why; });
    }

    TestBackend backend;
    TestSocial social;
    std::unique_ptr<engine::Engine> engine;
    SocialClient& client;
    int prompts = 0;
    std::vector<std::string> asked;
    std::optional<SocialLoginResult> result;
    std::string problem;
};

TEST_F(SocialClientTest, SignInGoesThroughTheScreenWhichMayRetryOrCancel) {
    social.MakeAccount("Alice", "password1");
    SignIn("Alice", "wrong-password", false);
    ASSERT_TRUE(RunUntil([&] { return !problem.empty(); }));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"public_profile", "user_friends", "user_likes"}));
    EXPECT_TRUE(client.LoginPending()) << "a refusal leaves the screen up to try again";
    EXPECT_FALSE(result);

    // Submits again to the same pending sign-in; no new login call is made, so the callback given
    // to the first one delivers the result.
    client.SubmitLogin("Alice", "password1", false, [this](const std::string& why) { problem = why; });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->cancelled);
    EXPECT_EQ(result->error, "");
    EXPECT_FALSE(result->accessToken.Empty());
    EXPECT_EQ(result->accessToken.permissions.size(), 3u);
    EXPECT_GT(result->accessToken.expiresAt, 0);
    EXPECT_TRUE(client.IsLoggedIn());

    // A second sign-in, cancelled on the screen.
    client.LogInWithReadPermissions({"public_profile"}, [this](const SocialLoginResult& r) { result = r; });
    client.CancelLogin();
    // No frame runs between the cancel and this check, so the answer must come from within
    // CancelLogin. As result still held the earlier success, it is the cancelled flag that proves
    // a new answer came.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->cancelled);
    EXPECT_FALSE(client.LoginPending());
}

TEST_F(SocialClientTest, MakingAnAccountSignsInAndATakenNameIsSaidOnTheScreen) {
    SignIn("Newcomer", "password1", true);
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->accessToken.Empty());
    problem.clear();
    // Differs from the first name only in its capital letter and has another password: names are
    // taken regardless of case.
    SignIn("newcomer", "password2", true);
    ASSERT_TRUE(RunUntil([&] { return !problem.empty(); }));
    EXPECT_NE(problem.find("name"), std::string::npos) << problem;
}

TEST_F(SocialClientTest, TheTokenReadsTheGraphIsRefreshedAndOutlivesARestartUntilSignOut) {
    const std::string alice = social.MakeAccount("Alice", "password1");
    SignIn("Alice", "password1", false);
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    const std::string first = result->accessToken.token;

    std::optional<SocialGraphResult> graph;
    client.GraphGet(std::string("/me/likes/") + services::testing::kGamePageId, [&](const SocialGraphResult& r) { graph = r; });
    ASSERT_TRUE(RunUntil([&] { return graph.has_value(); }));
    EXPECT_EQ(graph->error, "");
    EXPECT_TRUE(graph->result["data"].empty());
    // Liked with the first token, which is why this happens before the refresh replaces it.
    social.Like(first);
    // Without the reset the next wait would end immediately on the empty answer from before the
    // like.
    graph.reset();
    client.GraphGet(std::string("/me/likes/") + services::testing::kGamePageId, [&](const SocialGraphResult& r) { graph = r; });
    ASSERT_TRUE(RunUntil([&] { return graph.has_value(); }));
    EXPECT_EQ(graph->result["data"].size(), 1u);

    std::optional<SocialAccessToken> refreshed;
    client.RefreshCurrentAccessToken([&](const SocialAccessToken& t, const std::string&) { refreshed = t; });
    ASSERT_TRUE(RunUntil([&] { return refreshed.has_value(); }));
    EXPECT_FALSE(refreshed->Empty());
    EXPECT_NE(refreshed->token, first);
    EXPECT_EQ(refreshed->userId, alice);

    const std::string file = backend.folder() + "/social-token.json";
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask strips the file type from the mode, leaving the permission bits: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The next run of the game finds the person signed in.
    auto later = engine::Engine::CreateManual();
    SocialClient& again = Make(*later);
    // Checked without running a frame, so the token has to be read from the file during Make. It
    // must be the refreshed one, which shows that a refresh rewrites the file.
    EXPECT_TRUE(again.IsLoggedIn());
    EXPECT_EQ(again.CurrentAccessToken().token, refreshed->token);

    again.LogOut();
    EXPECT_FALSE(again.IsLoggedIn());
    // Also checked with no frame in between: signing out removes the file before LogOut returns.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SocialClientTest, WithoutANetworkEveryCallStillAnswersOnce) {
    auto offline = engine::Engine::CreateManual();
    // Left without Configure or Init, so there is no address to call, and each request still owes
    // its caller an error.
    SocialClient& lonely = offline->Get<SocialClient>();
    int answers = 0;
    lonely.LogInWithReadPermissions({"public_profile"}, [&](const SocialLoginResult& r) {
        ++answers;
        EXPECT_FALSE(r.error.empty());
    });
    lonely.GraphGet("/me", [&](const SocialGraphResult& r) {
        ++answers;
        EXPECT_FALSE(r.error.empty());
    });
    lonely.RefreshCurrentAccessToken([&](const SocialAccessToken& t, const std::string&) {
        ++answers;
        EXPECT_TRUE(t.Empty());
    });
    ASSERT_TRUE(RunUntil(*offline, lonely, [&] { return answers == 3; }));
    // Runs on after the third answer, so that a late second answer to one of the calls would push
    // the count past three.
    offline->RunFrames(3);
    EXPECT_EQ(answers, 3);
}

}  // namespace
}  // namespace platform
