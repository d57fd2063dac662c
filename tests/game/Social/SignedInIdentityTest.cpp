// The player's identity against the real back-end on a loopback port: the
// sign-in's name everywhere, a new account without a name given a default
// one that the back-end keeps too, renames accepted and refused, the news
// item shown after sign-in, and analytics held until the sign-in.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "App/GameState.h"
#include "TestBackend.h"
#include "engine/Storage/PrefsFile.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "game/Lobby/LobbyFixture.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/DisplayName.h"
#include "Modules/Social/LocalPlayerFiles.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Analytics.h"
#include "platform/Backend/BackendClient.h"
#include "UI/Dialogs/DialogCustom.h"

namespace Tessil::Testing {
namespace {

using services::testing::Storage;
using services::testing::TestBackend;

// The engine is started by each test and not by SetUp, so a test can first prepare the database,
// the preferences and the content folder. It can also reset the engine and start again on the same
// data folder and back-end, which acts as the next launch of the same device.
class SignedInIdentity : public LobbyFixture {
protected:
    void SetUp() override {
        // A returning player, so the news may show.
        std::ofstream(dataDir.path() / "prefs.json") << engine::prefs_file::Write({{"GameLaunches", 3}});
    }
    // The game and its kept-alive connections go before the test's back-end, which would wait them out.
    void TearDown() override { engine.reset(); }

    // Goes through the game's own login instead of faking a signed-in state, so the requests that
    // follow a sign-in run as well. Tests that need rows or files in place at sign-in must write
    // them before calling this.
    void StartSignedIn() {
        Start();
        platform::BackendConfig config;
        // The port is known only from the running test back-end, so the address is built here, and
        // it has to be configured before Login sends anything.
        config.baseUrl = "http://127.0.0.1:" + std::to_string(backend.port());
        config.timeout = std::chrono::seconds(5);
        Client().Configure(config);
        scene.network->Login();
        ASSERT_TRUE(RunUntil([&] { return scene.network->IsLoggedIn(); }));
        // Being logged in does not mean that the requests after the sign-in are answered; most
        // tests read their results straight away.
        Settle();
    }

    platform::BackendClient& Client() { return engine->Get<platform::BackendClient>(); }
    Modules::ModuleSocial& Social() { return *scene.social.social; }
    UI::Dialogs::DialogSettings& Dialog() { return *settings.dialog; }

    // Alternates between waiting for the network and running a frame, so that answers arrive and
    // the game acts on them. The condition is tested first, so one that already holds costs no
    // frame. After 20 seconds it gives up and returns false, which callers assert on.
    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // Answers come in real time over a socket; the short wait keeps the loop from racing
            // through frames while nothing has arrived.
            Client().WaitForAnswer(std::chrono::milliseconds(20));
            Frames(1);
        }
        return true;
    }
    // The result of RunUntil is dropped, so running into the time limit is no failure here; the
    // checks after the call have to notice it.
    void Settle() { RunUntil([&] { return Client().InFlight() == 0; }); }

    // Reads the account row directly, past the client, so it gives what the back-end has stored
    // and not what the game believes.
    std::string ServerName() {
        std::string name;
        backend.db().InTransaction([&](soci::session& sql) {
            sql << "SELECT display_name FROM accounts WHERE player_id = :p", soci::use(scene.network->PlayerID()), soci::into(name);
        });
        return name;
    }

    // Types into the settings' name field and ends the edit, as the player does.
    void TypeName(const std::string& typed) {
        // The old name is cleared first and the new one enters as keyboard input, so the field's
        // own character filter applies. The frame in between lets the field take the text before
        // the edit ends, and ending the edit is what sends the rename.
        Dialog().inpName->ActivateInputField();
        Dialog().inpName->SetText("");
        engine->Get<engine::Input>().TextInput(typed);
        Frames(1);
        Dialog().inpName->DeactivateInputField();
    }

    // Whether some active label reads text.
    bool Showing(const std::string& text) {
        // The text must match exactly, and labels under an inactive parent do not count, so a
        // message in a hidden dialog is not taken for one on the screen.
        for (const engine::Text* label : engine->FindObjectsOfType<engine::Text>())
            if (label->gameObject().activeInHierarchy() && label->text == text) return true;
        return false;
    }

    // Members of this class are destroyed before those of the base class, which include the
    // engine. That is why TearDown has to reset the engine first.
    TestBackend backend{Storage::Sqlite};
};

TEST_F(SignedInIdentity, TheSignInsNameShowsEverywhereAndIsKeptOnTheDevice) {
    StartSignedIn();
    const std::string name = Social().Nickname();
    // A search from the end that may only match at position 0 is a test for the prefix.
    EXPECT_EQ(name.rfind("Player", 0), 0u) << name;
    EXPECT_EQ(name, ServerName());
    EXPECT_EQ(scene.interface.home->txtName->text, name);
    EXPECT_EQ(nlohmann::json::parse(App::DescribeState(scene))["nickname"], name);
    EXPECT_TRUE(Dialog().inpName->interactable);
    EXPECT_EQ(Dialog().inpName->text(), name);
    // The dialog shows the id in groups, so the grouped form is searched for, not the raw id.
    EXPECT_NE(Dialog().txtPlayerId->text.find(UI::Dialogs::GroupedPlayerId(scene.network->PlayerID())), std::string::npos);

    const auto files = Modules::Social::LoadLocalPlayerFiles(dataDir.path());
    ASSERT_TRUE(files.record);
    EXPECT_EQ(files.record->ID, scene.network->PlayerID());
    EXPECT_EQ(files.record->Nickname, name);
    EXPECT_TRUE(files.avatar) << "the default icon is kept too";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SignedInIdentity, AnAccountWithoutANameGetsADefaultNameTheBackEndKeeps) {
    // The account exists already, with its name gone (an operator's clean-up).
    StartSignedIn();
    // A copy, because the network module goes away with the engine below while the id is still
    // needed.
    const std::string playerId = scene.network->PlayerID();
    backend.db().InTransaction([&](soci::session& sql) {
        sql << "UPDATE accounts SET display_name = '' WHERE player_id = :p", soci::use(playerId);
    });
    engine.reset();
    // The record still holds the old name, so it is removed while no engine runs; otherwise the
    // device could supply the name that the account has lost.
    std::filesystem::remove(dataDir.path() / Modules::Social::kRecordFile);
    StartSignedIn();
    // The second launch must land on the emptied account and not on a new one, or the name checked
    // below would prove nothing.
    ASSERT_EQ(scene.network->PlayerID(), playerId);
    const std::string name = Social().Nickname();
    // Four digits and at least one character before them. The check also keeps size() - 4 from
    // wrapping around in the next line.
    ASSERT_GE(name.size(), 5u) << name;
    const int number = std::stoi(name.substr(name.size() - 4));
    EXPECT_GE(number, 1000);
    EXPECT_LE(number, 9998);
    EXPECT_TRUE(Modules::Social::IsValidDisplayName(name));
    // The name has to reach the account as well; one made up only on the device would leave this
    // empty.
    EXPECT_EQ(ServerName(), name);
}

TEST_F(SignedInIdentity, ARenameIsAcceptedAsTheBackEndKeepsIt) {
    StartSignedIn();
    Dialog().Show();
    TypeName("  Bob-1 (x)  ");
    // Checked before another frame runs, while the answer cannot have been handled yet.
    EXPECT_FALSE(Dialog().inpName->interactable) << "locked while the rename is out";
    ASSERT_TRUE(RunUntil([&] { return !Social().RenameInFlight(); }));
    // The typed text loses its brackets in the field and its outer spaces on the way, so "  Bob-1
    // (x)  " ends as "Bob-1 x" in the game, on the server and in the local record.
    EXPECT_EQ(Social().Nickname(), "Bob-1 x");  // the field drops "(" and ")" as they are typed
    EXPECT_EQ(ServerName(), "Bob-1 x");
    EXPECT_EQ(scene.interface.home->txtName->text, "Bob-1 x");
    EXPECT_TRUE(Dialog().inpName->interactable);
    EXPECT_EQ(Modules::Social::LoadLocalPlayerFiles(dataDir.path()).record->Nickname, "Bob-1 x");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SignedInIdentity, ARefusedRenameKeepsTheOldNameAndTellsThePlayer) {
    StartSignedIn();
    const std::string before = Social().Nickname();
    Dialog().Show();
    // The session ends on the server (its tickets are forgotten), so the rename is refused.
    backend.db().InTransaction([&](soci::session& sql) { sql << "DELETE FROM sessions"; });
    // Typed only after the sessions are gone; the game still takes itself for signed in and sends
    // the rename with its old ticket.
    TypeName("Alice");
    ASSERT_TRUE(RunUntil([&] { return !Social().RenameInFlight(); }));
    EXPECT_EQ(Social().Nickname(), before);
    EXPECT_EQ(ServerName(), before);
    EXPECT_EQ(Dialog().inpName->text(), before) << "the field shows the old name again";
    EXPECT_TRUE(Dialog().inpName->interactable);
    EXPECT_TRUE(Showing("This name cannot be used.")) << "a notice says why";
    // One refusal gives one line in the log, with no second one from the layers below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[Settings] Rename failed");
}

TEST_F(SignedInIdentity, TheNewestNewsItemShowsAfterSignInOnce) {
    // Inserted before the start, because the news is asked for as part of signing in.
    backend.db().InTransaction([&](soci::session& sql) {
        sql << "INSERT INTO title_news (news_id, title, body, published_at) VALUES "
               "('n2', 'Season two', '{\"English\":\"New maps!\",\"Japanese\":\"新しいマップ！\"}', 100)";
    });
    StartSignedIn();
    UI::Dialogs::DialogCustom& box = *scene.interface.dialogCustom;
    ASSERT_TRUE(box.IsVisible());
    EXPECT_EQ(box.txtTitle->text, "Season two");
    EXPECT_EQ(box.txtMessage->text, "New maps!");
    // The stored id is what keeps the item from showing again at the next sign-in.
    EXPECT_EQ(engine->FindService<engine::Prefs>()->GetString("lastShownNewsId", ""), "n2");
}

TEST_F(SignedInIdentity, AContentKeyIconIsFetchedThroughItsAddressAndCachedUnderTheKey) {
    // The sides differ, so width 5 and height 7 identify this picture and would reveal swapped
    // dimensions.
    const std::string png = *engine::Image(5, 7, {9, 8, 7, 255}).EncodePNG();
    std::ofstream(backend.settings().contentDir + "/icon_test.png", std::ios::binary) << png;
    StartSignedIn();
    std::vector<engine::SpritePtr> got;
    // The callback runs twice for an icon not yet cached, first with the default and then with the
    // picture, so the list records both the count and the order.
    Social().LoadIcon("icon_test.png", [&](const engine::SpritePtr& icon) { got.push_back(icon); });
    ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0], Social().texIconDefault) << "the default icon while the picture comes";
    ASSERT_TRUE(got[1] && got[1]->image);
    EXPECT_EQ(got[1]->image->width(), 5);

    got.clear();
    Social().LoadIcon("icon_test.png", [&](const engine::SpritePtr& icon) { got.push_back(icon); });
    // Counted with no frame run since the call, so the callback must have come from inside
    // LoadIcon, and without the default icon before it.
    ASSERT_EQ(got.size(), 1u) << "from the cache, at once";
    EXPECT_EQ(got[0]->image->height(), 7);
    EXPECT_EQ(Client().InFlight(), 0u);

    got.clear();
    Social().LoadIcon("no_such_icon.png", [&](const engine::SpritePtr& icon) { got.push_back(icon); });
    Settle();
    // Exactly one entry: after the failed download the callback is not called a second time.
    EXPECT_EQ(got, std::vector<engine::SpritePtr>{Social().texIconDefault}) << "an unknown key keeps the default icon";
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("no_such_icon.png"), std::string::npos) << errors.back();
}

TEST_F(SignedInIdentity, TheProfilesAvatarAndStatisticsReachTheHomeScreenAndTheDevice) {
    const std::string png = *engine::Image(5, 7, {9, 8, 7, 255}).EncodePNG();
    std::ofstream(backend.settings().contentDir + "/icon_test.png", std::ios::binary) << png;
    StartSignedIn();
    const std::string playerId = scene.network->PlayerID();
    bool set = false;
    // Sent straight through the client and not through Social, so the next launch has to learn of
    // the avatar from the profile.
    Client().Call("UpdateAvatarUrl", {{"avatarUrl", "icon_test.png"}}, [&](const nlohmann::json&) { set = true; });
    ASSERT_TRUE(RunUntil([&] { return set; }));

    engine.reset();  // the next launch
    StartSignedIn();
    // Waits for the width of the test picture, since any sprite at all could still be the default
    // icon.
    ASSERT_TRUE(RunUntil([&] {
        const auto* icon = scene.interface.home->imgAvatar->sprite.get();
        return icon && icon->image && icon->image->width() == 5;
    })) << "the home screen shows the profile's icon";
    // The record also takes the statistics, so outstanding answers are let in before the files are
    // read.
    Settle();
    const auto files = Modules::Social::LoadLocalPlayerFiles(dataDir.path());
    ASSERT_TRUE(files.record && files.avatar);
    EXPECT_EQ(files.record->iconUrl, "icon_test.png");
    EXPECT_EQ(files.avatar->width(), 5) << "the device keeps the downloaded icon";

    // The statistics are the back-end's, as anybody reads them.
    const services::testing::SignedIn other = backend.SignIn("another-device-00000001");
    const auto stats = backend.Call("ExecuteScript", {{"functionName", "GetStats"}, {"functionParameter", {{"userId", playerId}}}},
                                    other.ticket);
    ASSERT_EQ(stats.code(), 0) << stats.body.dump();
    // Starts at -1 so that a missing rank statistic cannot pass for the record's default of 0.
    int rank = -1;
    for (const auto& entry : stats.data()["functionResult"]["Statistics"])
        if (entry["StatisticName"] == "rank") rank = entry["Value"].get<int>();
    EXPECT_EQ(files.record->Rank, rank);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SignedInIdentity, AnAppBelowTheMinimumVersionIsAskedToUpdate) {
    backend.db().InTransaction([&](soci::session& sql) { sql << "UPDATE title_data SET value = '99.0' WHERE name = 'min_version'"; });
    // With the news gone, no news message can take the place of the update message checked below.
    backend.db().InTransaction([&](soci::session& sql) { sql << "DELETE FROM title_news"; });
    StartSignedIn();
    const nlohmann::json state = nlohmann::json::parse(App::DescribeState(scene));
    EXPECT_EQ(state["message"], "update_msg");
    // The event is looked for among those still waiting on the device, not in the back-end's
    // table.
    const auto& pending = engine->Get<platform::Analytics>().Pending();
    EXPECT_NE(std::find_if(pending.begin(), pending.end(), [](const auto& e) { return e.name == "OnlineNotCompatible"; }),
              pending.end());
}

TEST_F(SignedInIdentity, AnalyticsWaitForTheSignInThenGoToTheEventsEndpoint) {
    // A separate account asks with an empty batch, so the probe adds no event to the player
    // counted at the end.
    const services::testing::SignedIn probe = backend.SignIn("analytics-probe-device-0001");
    if (backend.Call("WriteEvents", {{"events", nlohmann::json::array()}}, probe.ticket).code() == 1006)
        GTEST_SKIP() << "this back-end has no events endpoint";
    // Not StartSignedIn, because the first half needs a game that runs without being signed in.
    Start();
    platform::Analytics& analytics = engine->Get<platform::Analytics>();
    // With no interval to wait out, only the missing sign-in can hold the batch back during the 30
    // frames.
    analytics.flushInterval = 0;
    analytics.Send("TestEvent", {{"n", 1}});
    Frames(30);
    EXPECT_FALSE(analytics.BatchInFlight()) << "not signed in, nothing leaves";
    // At least one, as the game may have queued events of its own besides this one.
    EXPECT_GE(analytics.Queued(), 1u);

    platform::BackendConfig config;
    config.baseUrl = "http://127.0.0.1:" + std::to_string(backend.port());
    config.timeout = std::chrono::seconds(5);
    Client().Configure(config);
    scene.network->Login();
    ASSERT_TRUE(RunUntil([&] { return scene.network->IsLoggedIn(); }));
    // Waits for either outcome, so a dropped batch fails at once on the next line instead of using
    // up the time limit.
    ASSERT_TRUE(RunUntil([&] { return analytics.Delivered() > 0 || analytics.Dropped() > 0; }));
    EXPECT_EQ(analytics.Dropped(), 0u);
    long long stored = 0;
    backend.db().InTransaction([&](soci::session& sql) {
        sql << "SELECT COUNT(*) FROM events WHERE name = 'TestEvent' AND player_id = :p", soci::use(scene.network->PlayerID()),
            soci::into(stored);
    });
    // Exactly one row shows that the event held back before the sign-in was neither lost nor sent
    // twice, and that it was filed under the player who then signed in.
    EXPECT_EQ(stored, 1);
}

}  // namespace
}  // namespace Tessil::Testing
