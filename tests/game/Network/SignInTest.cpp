// The sign-in module in the whole game scene against the real back-end on a
// loopback port: one request however often Login() is called, the 1001 and
// 1002 paths, the retry that finds a back-end started after the game, and the
// title data the sign-in loads for everyone who asked.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "TestBackend.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "game/Lobby/LobbyFixture.h"
#include "Modules/ModuleMain.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/UI/ModuleDialog.h"
#include "platform/Backend/BackendClient.h"
#include "services/embedded/EmbeddedServices.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Views/ViewHome.h"

namespace Tessil::Testing {
namespace {

using services::testing::Storage;
using services::testing::TestBackend;

// The fixture behind these tests. SetUp() starts nothing; a test takes Backend(), calls
// StartThenPoint() and then Login(), or sets beforeScene and calls Start() itself. The event
// subscriptions fill the counters below, and RunUntil() drives frames until an expected state
// shows.
class SignInTest : public LobbyFixture {
protected:
    // Left empty so that each test chooses when the game starts, after its back-end or its
    // beforeScene hook is in place.
    void SetUp() override {}
    // The game and its kept-alive connections go before the test's back-end, which would wait them out.
    void TearDown() override { engine.reset(); }

    platform::BackendClient& Client() { return engine->Get<platform::BackendClient>(); }
    // Looked up through the scene at each call, since a test may reset the engine and start
    // another; a reference kept across that would dangle.
    Modules::ModuleNetwork& Network() { return *scene.network; }

    // Needs a started engine. The 5 s timeout is well below the 20 s of RunUntil(), so one stalled
    // request does not use up the whole wait.
    void Point(int port) {
        platform::BackendConfig config;
        config.baseUrl = "http://127.0.0.1:" + std::to_string(port);
        config.timeout = std::chrono::seconds(5);
        engine->Get<platform::BackendClient>().Configure(config);
    }

    // The game started offline, then pointed at the test's back-end, as a later Login() finds it.
    void StartThenPoint(TestBackend& backend) {
        Start();
        Point(backend.port());
        // Subscribed after Start(), so nothing raised during the start is counted. The counters
        // are not cleared here: a second start in the same test goes on from the old values.
        Network().OnPreAuth.Subscribe([this] { ++preAuths; });
        Network().OnPreAuthFailed.Subscribe([this] { ++preAuthFailures; });
        Network().OnOnlineModeAvailable.Subscribe([this](bool open) { onlineMode.push_back(open); });
        Network().OnNetworkNotCompatible.Subscribe([this] { ++notCompatible; });
    }

    // Frames, each giving the back-end's answers real time, until done() or 20 s of real time.
    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            // Checked only after done() was false, so a condition that holds is reported as true
            // even when the limit has passed.
            if (std::chrono::steady_clock::now() > limit) return false;
            Client().WaitForAnswer(std::chrono::milliseconds(20));
            Frames(1);
        }
        return true;
    }
    bool SignedIn() { return RunUntil([&] { return Network().IsLoggedIn(); }); }
    // Being signed in is not enough to read title data, which may still be on its way; this waits
    // until no request is left. The result is dropped, so a timeout shows only in the expectations
    // that follow.
    void Settle() { RunUntil([&] { return Client().InFlight() == 0; }); }

    // Deleting first makes a second call for the same key replace its row, and a null value leaves
    // the key absent. Both statements share one transaction, so no reader sees the key missing in
    // between.
    void SetTitle(TestBackend& backend, const std::string& key, const std::string* value) {
        backend.db().InTransaction([&](soci::session& sql) {
            sql << "DELETE FROM title_data WHERE name = :k", soci::use(key);
            if (value) sql << "INSERT INTO title_data (name, value) VALUES (:k, :v)", soci::use(key), soci::use(*value);
        });
    }
    // A sign-in again, as after a ticket the back-end refused.
    void SignInAgain() {
        // Signing out has to come first, because Login() sends nothing for a player who is signed
        // in. The event is raised by hand so that its listeners hear of the sign-out before the
        // new sign-in starts.
        Client().SignOut();
        Client().OnSignedOut.Raise();
        Network().Login();
        ASSERT_TRUE(SignedIn());
        Settle();
    }

    // Made at the first call and then kept for the whole test, so a restarted game meets the same
    // accounts.
    TestBackend& Backend() {
        if (!server) server = std::make_unique<TestBackend>(Storage::Sqlite);
        return *server;
    }

    // Destroyed before the base class's members, hence the engine reset in TearDown().
    std::unique_ptr<TestBackend> server;
    int preAuths = 0;
    int preAuthFailures = 0;
    int notCompatible = 0;
    // Each value in the order it was raised, so comparing the whole vector also catches an event
    // raised twice.
    std::vector<bool> onlineMode;
};

TEST_F(SignInTest, LoginSendsOneRequestAndSignsTheDeviceInAsOnePlayerAcrossRuns) {
    TestBackend& backend = Backend();
    StartThenPoint(backend);
    Network().Login();
    Network().Login();
    EXPECT_TRUE(Network().IsLoggingIn());
    EXPECT_EQ(Client().InFlight(), 1u);
    EXPECT_FALSE(Network().IsPreAuthorized()) << "reading it while a sign-in is in flight sends no other";
    EXPECT_EQ(Client().InFlight(), 1u);
    ASSERT_TRUE(SignedIn());
    Settle();
    EXPECT_EQ(preAuths, 1);
    EXPECT_FALSE(Network().IsLoggingIn());
    EXPECT_TRUE(Network().IsPreAuthorized());
    EXPECT_EQ(Network().PlayerID(), Client().PlayerId());
    EXPECT_FALSE(Network().RoomServiceToken().empty());
    // rfind with position 0 can match only at the start, so it is a prefix test: "Player7" gives
    // 0, "MyPlayer" gives npos.
    EXPECT_EQ(Network().LoginDisplayName().rfind("Player", 0), 0u) << Network().LoginDisplayName();
    EXPECT_EQ(onlineMode, std::vector<bool>{true});
    EXPECT_TRUE(errors.empty()) << errors.front();
    Network().Login();
    EXPECT_EQ(Client().InFlight(), 0u) << "a signed-in player is not signed in again";

    // The same data folder is the same device, and so the same player.
    const std::string first = Network().PlayerID();
    engine.reset();
    StartThenPoint(backend);
    Network().Login();
    ASSERT_TRUE(SignedIn());
    EXPECT_EQ(Network().PlayerID(), first);
}

TEST_F(SignInTest, AnUnknownAccountIsLoggedAndABannedOneGetsTheBanDialogWithoutAnErrorLine) {
    TestBackend& backend = Backend();
    StartThenPoint(backend);
    // With account creation off, a device the back-end has never seen is refused with 1001 instead
    // of getting a new account.
    Network().createAccount = false;
    Network().Login();
    ASSERT_TRUE(RunUntil([&] { return preAuthFailures > 0; }));
    EXPECT_FALSE(Network().IsLoggedIn());
    EXPECT_FALSE(Network().IsLoggingIn());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "[Network] Account not found.");
    EXPECT_EQ(errors[1].rfind("[Network] Back-end login failure. Error: 1001", 0), 0u) << errors[1];

    errors.clear();
    // Signs the same device in directly at the back-end, which gives it an account to ban; the
    // game itself has none yet.
    const std::string player = backend.SignIn(Network().DeviceID()).playerId;
    backend.db().InTransaction([&](soci::session& sql) {
        sql << "UPDATE accounts SET banned = 1 WHERE player_id = :p", soci::use(player);
    });
    Network().createAccount = true;
    Network().Login();
    // The counter still holds the first failure, so the ban is the one that takes it past 1.
    ASSERT_TRUE(RunUntil([&] { return preAuthFailures > 1; }));
    EXPECT_TRUE(Network().IsPlayerBanned());
    EXPECT_TRUE(errors.empty()) << errors.front();
    auto* dialog = scene.interface.dialogCustom;
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->txtTitle->text, scene.language->GetLocal("Oops"));
    EXPECT_EQ(dialog->txtMessage->text, scene.language->GetLocal("warning_ban"));
    // A single false after two failures: the unknown account raised no online-mode event, only the
    // ban did.
    EXPECT_EQ(onlineMode, std::vector<bool>{false});
    EXPECT_FALSE(scene.interface.home->btnOnline->interactable);
}

// A port that nothing listens on, for now.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and bind lets the system pick a free port; getsockname then reads
    // back which one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order. On a little-endian machine 8080 (0x1F90) would
    // read as 36895 (0x901F) without the conversion.
    return ntohs(address.sin_port);
}

TEST_F(SignInTest, ABackendThatComesUpLateIsFoundByTheRetryAndOnlyOneFailureIsLogged) {
    const int port = FreePort();
    // Runs before the scene exists, so even the game's first sign-in goes to the port where
    // nothing listens.
    beforeScene = [&] { Point(port); };
    Start();
    Network().OnPreAuthFailed.Subscribe([this] { ++preAuthFailures; });
    Network().OnPreAuth.Subscribe([this] { ++preAuths; });
    ASSERT_TRUE(RunUntil([&] { return preAuthFailures >= 3; })) << "a failed sign-in is retried each second";
    EXPECT_EQ(errors.size(), 1u) << "the same failure again is not logged again";
    Wait(0.5);
    EXPECT_LE(Client().InFlight(), 1u);

    TempDir serverData;
    std::string why;
    // Takes the very port the client was pointed at, so the next retry reaches it without any new
    // configuration or Login() call.
    auto services = services::embedded::Start(serverData.path().string(), services::embedded::Ports{port}, &why);
    ASSERT_TRUE(services) << why;
    ASSERT_TRUE(SignedIn());
    Settle();
    EXPECT_EQ(preAuths, 1);

    // Signed in once, the game no longer retries: losing the back-end and regaining focus sends nothing.
    services.reset();
    engine->OnFocusChanged.Raise(false);
    engine->OnFocusChanged.Raise(true);
    // Longer than the one-second retry interval, so a retry still running would have had time to
    // fire.
    Wait(2);
    EXPECT_EQ(Client().InFlight(), 0u);
    EXPECT_EQ(preAuths, 1);
}

TEST_F(SignInTest, TitleDataReachesThoseWhoAskedBeforeItCameAndIsReloadedAtEverySignIn) {
    TestBackend& backend = Backend();
    StartThenPoint(backend);
    std::vector<std::string> answers;
    // Records one entry per answer, so the vector shows both how many callers were served and what
    // each was given.
    const auto ask = [&] {
        scene.main->GetTitleData([&](const Modules::ModuleMain::TitleData& data) {
            answers.push_back(data.count("entry_price") ? data.at("entry_price") : "absent");
        });
    };
    ask();
    ask();
    Wait(0.5);
    EXPECT_TRUE(answers.empty()) << "nothing answers before the sign-in";
    Network().Login();
    ASSERT_TRUE(SignedIn());
    Settle();
    EXPECT_EQ(answers, (std::vector<std::string>{"40", "40"}));
    // No frame runs between this call and the check, so the callback must be called inside
    // GetTitleData() itself.
    ask();
    EXPECT_EQ(answers.size(), 3u) << "the cache answers at once";

    const std::string price = "55";
    SetTitle(backend, "entry_price", &price);
    SignInAgain();
    ask();
    EXPECT_EQ(answers.back(), "55");
}

TEST_F(SignInTest, ABadTitleDataKeyKeepsWhatWasInForceAndIsLoggedOnceByName) {
    TestBackend& backend = Backend();
    StartThenPoint(backend);
    Network().Login();
    ASSERT_TRUE(SignedIn());
    Settle();
    ASSERT_EQ(onlineMode, std::vector<bool>{true});

    const std::string maybe = "maybe", later = "99.0", garbled = "1.x", lowerCase = "FALSE", old = "0.9";
    // Each row changes one key against a baseline of online "true" and min_version "1.0". An empty
    // onlineMode means no event at all, as when "online" is missing; "99.0" is above the game's
    // version and gives one false and one incompatibility event.
    const struct {
        const char* what;
        const char* key;
        const std::string* value;  // null: removed
        const char* logged;        // the one error line's start; null: none
        std::vector<bool> onlineMode;
        int notCompatible;
    } cases[] = {
        {"online not a boolean", "online", &maybe, "[Network] Title data \"online\" is not true or false", {}, 0},
        {"online missing", "online", nullptr, "[Network] Title data has no \"online\"", {}, 0},
        {"online in capitals", "online", &lowerCase, nullptr, {false}, 0},
        {"a version too old", "min_version", &later, nullptr, {false}, 1},
        {"a version that is none", "min_version", &garbled, "[Network] Title data \"min_version\" is not a version", {true}, 0},
        {"an older minimum", "min_version", &old, nullptr, {true}, 0},
    };
    const std::string yes = "true", minimum = "1.0";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The baseline is written again for each row, so a bad value from the row before does not
        // linger in the back-end; the row's own key goes last to override it.
        SetTitle(backend, "online", &yes);
        SetTitle(backend, "min_version", &minimum);
        SetTitle(backend, c.key, c.value);
        // Cleared right before the sign-in, so the checks see only what this row caused.
        errors.clear();
        onlineMode.clear();
        notCompatible = 0;
        SignInAgain();
        if (c.logged) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind(c.logged, 0), 0u) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
        EXPECT_EQ(onlineMode, c.onlineMode);
        EXPECT_EQ(notCompatible, c.notCompatible);
        // Without an event the button keeps its earlier state, so there is nothing to compare, and
        // back() on an empty vector is undefined.
        if (!c.onlineMode.empty()) {
            EXPECT_EQ(scene.interface.home->btnOnline->interactable, c.onlineMode.back());
        }
    }
}

TEST_F(SignInTest, AnOfflineRunSaysSoOnceAndNeverAsks) {
    std::vector<std::string> infos;
    // Subscribed before the scene is built, so a line logged during the start is counted too.
    beforeScene = [&] {
        engine->log().OnMessage.Subscribe([&](engine::LogLevel level, std::string text) {
            if (level == engine::LogLevel::Info && text.find("[Network]") != std::string::npos) infos.push_back(text);
        });
    };
    Start();
    Network().Login();
    engine->OnFocusChanged.Raise(true);
    // Long enough for several one-second retries, had the login, the regained focus or a timer
    // started any.
    Wait(3);
    EXPECT_EQ(infos.size(), 1u);
    EXPECT_EQ(Client().InFlight(), 0u);
    EXPECT_FALSE(Network().IsLoggingIn());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace Tessil::Testing
