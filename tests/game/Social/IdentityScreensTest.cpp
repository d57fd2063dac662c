// The player's identity in the running game without a back-end: the record
// kept on the device shows on the home screen at once, a new name rewrites
// it, the settings' name field filters and restores, and the message box
// shows the news (once) and the update notice (whose OK opens the store).
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "App/GameState.h"
#include "engine/Storage/Prefs.h"
#include "engine/Storage/PrefsFile.h"
#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "engine/UI/UIImage.h"
#include "engine/Web/LoopbackServer.h"
#include "game/Lobby/LobbyFixture.h"
#include "Modules/ModuleMain.h"
#include "Modules/Social/LocalPlayerFiles.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/UI/ModuleDialog.h"
#include "UI/Views/ViewOverlay.h"
#include "UI/Dialogs/DialogCustom.h"

namespace Tessil::Testing {
namespace {

using Modules::Social::NewsItem;

// Checks how the running lobby shows, stores and renames the player, with no sign-in taking place.
// The fixture fills the data folder first, with prefs and, unless switched off, the record built
// here, and only then starts the lobby over it. Tests then drive the social and settings modules
// or the dialogs directly, raising by hand the events an answer would raise. Results are read back
// from the widgets, the stored files, the prefs and the state description.
Player StoredPlayer() {
    Player player;
    player.ID = "E9277F1D1EA3F7D7";
    player.Nickname = "Spore4071";
    player.Rank = 42;
    // One flat colour fills the icon, so any pixel can identify it; the home screen test samples
    // (3, 3).
    player.Icon = engine::Sprite::FromImage(std::make_shared<engine::Image>(8, 8, engine::Pixel{200, 10, 10, 255}));
    return player;
}

class IdentityScreens : public LobbyFixture {
protected:
    // Both files have to be in the data folder before the base SetUp runs, since the tests expect
    // their contents to be in effect from the first frame.
    void SetUp() override {
        // A returning player: news is not shown on the very first launch.
        std::ofstream(dataDir.path() / "prefs.json") << engine::prefs_file::Write({{"GameLaunches", 3}});
        if (withStoredPlayer) {
            // A failed save returns here, before the base SetUp, and gtest then skips the test
            // body, so no test runs on a half-built scene.
            ASSERT_TRUE(Modules::Social::SaveLocalPlayerFiles(dataDir.path(), StoredPlayer()));
        }
        LobbyFixture::SetUp();
    }

    Modules::ModuleSocial& social() { return *scene.social.social; }
    UI::Dialogs::DialogCustom& box() { return *scene.interface.dialogCustom; }
    // Parsed afresh on each call, so it shows the present moment. A key that is absent reads as
    // null through [], which fails a comparison instead of crashing.
    nlohmann::json State() { return nlohmann::json::parse(App::DescribeState(scene)); }

    // The body travels as JSON text inside the item, so it is dumped to a string. Its keys mix
    // language names with settings such as Picture and VersionsLowerThan.
    NewsItem News(const std::string& id, const nlohmann::json& body) {
        NewsItem item;
        item.NewsId = id;
        item.Title = "Patch notes";
        item.Body = body.dump();
        return item;
    }

    // Read once, during SetUp; changing it in a test body has no effect.
    bool withStoredPlayer = true;
};

TEST_F(IdentityScreens, TheStoredPlayerShowsOnTheHomeScreenAtOnce) {
    UI::Views::ViewHome& homeView = *scene.interface.home;
    EXPECT_EQ(homeView.txtName->text, "Spore4071");
    // Stops the test before the pixel lookup below would go through a null sprite or image.
    ASSERT_TRUE(homeView.imgAvatar->sprite && homeView.imgAvatar->sprite->image);
    EXPECT_EQ(homeView.imgAvatar->sprite->image->at(3, 3), (engine::Pixel{200, 10, 10, 255})) << "the stored icon, not the default";
    Wait(0.5);
    EXPECT_FLOAT_EQ(homeView.profile->gameObject().localScale.x, 1) << "the profile popped in";
    EXPECT_EQ(social().Nickname(), "Spore4071");
    EXPECT_EQ(State()["nickname"], "Spore4071");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(IdentityScreens, ANewNameIsAnnouncedOnceAndRewritesTheStoredRecord) {
    std::vector<std::string> announced;
    // Subscribed after the start, so the stored name's own arrival is not counted. Of the three
    // calls only the first adds an entry: the second repeats the current name and the third is
    // empty.
    social().OnNameSet.Subscribe([&](const std::string& name) { announced.push_back(name); });
    social().SetNickname("Microbe1234");
    social().SetNickname("Microbe1234");
    social().SetNickname("");
    EXPECT_EQ(announced, std::vector<std::string>{"Microbe1234"});
    EXPECT_EQ(scene.interface.home->txtName->text, "Microbe1234");

    // Read back from disk, not from the module: the name is replaced while the ID and rank saved
    // by the fixture survive the rewrite.
    const auto files = Modules::Social::LoadLocalPlayerFiles(dataDir.path());
    ASSERT_TRUE(files.record);
    EXPECT_EQ(files.record->Nickname, "Microbe1234");
    EXPECT_EQ(files.record->ID, "E9277F1D1EA3F7D7");
    EXPECT_EQ(files.record->Rank, 42);
}

class IdentityScreensNewDevice : public IdentityScreens {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which decides by this flag whether to write the record.
        withStoredPlayer = false;
        IdentityScreens::SetUp();
    }
};

TEST_F(IdentityScreensNewDevice, WithoutAStoredRecordTheProfileWaitsAndNoNameIsShown) {
    Wait(0.5);
    EXPECT_FLOAT_EQ(scene.interface.home->profile->gameObject().localScale.x, 0);
    EXPECT_FALSE(State().contains("nickname"));
    EXPECT_FALSE(std::filesystem::exists(dataDir.path() / Modules::Social::kRecordFile));
}

TEST_F(IdentityScreens, TheNameFieldIsLockedUntilSignInThenFiltersAndRestores) {
    UI::Dialogs::DialogSettings& dialog = *settings.dialog;
    dialog.Show();
    Wait(0.5);
    EXPECT_FALSE(dialog.inpName->interactable) << "nobody can be renamed before a sign-in";
    EXPECT_FALSE(dialog.txtPlayerId->gameObject().activeSelf());

    // Takes the place of a sign-in by handing the settings a name and an id directly. The dashes
    // in the label below are for display only; the copy button gives the id without them.
    settings.settings->ShowSignedInPlayer("Spore4071", "ABCD1234EFGH5678");
    EXPECT_TRUE(dialog.inpName->interactable);
    EXPECT_EQ(dialog.inpName->text(), "Spore4071");
    EXPECT_EQ(dialog.txtPlayerId->text, "ID: ABCD-1234-EFGH-5678");

    std::vector<std::string> requested;
    settings.settings->OnRenameRequested.Subscribe([&](const std::string& name) { requested.push_back(name); });
    const struct {
        const char* typed;
        const char* field;  // after the edit ends
        bool requests;
    } cases[] = {
        {"   ", "Spore4071", false},          // only spaces: the name comes back
        {"Spore4071", "Spore4071", false},    // unchanged
        {"a_b c-1!", "Spore4071", true},      // typed as "ab c-1"; nobody answers offline, so it comes back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        requested.clear();
        dialog.inpName->ActivateInputField();
        // Emptied first, so the field holds nothing but what is typed next.
        dialog.inpName->SetText("");
        // Goes in as keyboard text so that the field's filter applies: "a_b c-1!" loses "_" and
        // "!" and becomes "ab c-1".
        engine->Get<engine::Input>().TextInput(c.typed);
        Frames(1);
        // Ending the edit is what raises the request, and within this call, as the count is
        // checked with no frame in between.
        dialog.inpName->DeactivateInputField();
        ASSERT_EQ(requested.size(), c.requests ? 1u : 0u);
        if (c.requests) {
            EXPECT_EQ(requested[0], "ab c-1");
        }
        EXPECT_EQ(dialog.inpName->text(), c.field);
        EXPECT_TRUE(dialog.inpName->interactable) << "a request that never left locks nothing";
    }
}

TEST_F(IdentityScreens, TheCopyButtonPutsTheIdOnTheClipboard) {
    settings.settings->ShowSignedInPlayer("Spore4071", "ABCD1234EFGH5678");
    settings.dialog->Show();
    Wait(0.5);
    Tap(settings.dialog->btnPlayerId->gameObject());
    EXPECT_EQ(State()["clipboard"], "ABCD1234EFGH5678");
}

TEST_F(IdentityScreens, NewsShowsOnceInThePlayersLanguageAndIsRememberedAcrossRuns) {
    // The doubled backslash puts a backslash and an "n" in the text, not a line break; the box is
    // expected to turn the pair into a real one.
    const NewsItem item = News("n1", {{"English", "Welcome!\\nHave fun"}, {"German", "Willkommen!"}});
    social().OnNewsLoaded.Raise(item);
    ASSERT_TRUE(box().IsVisible());
    EXPECT_EQ(box().txtTitle->text, "Patch notes");
    EXPECT_EQ(box().txtMessage->text, "Welcome!\nHave fun");
    box().Hide();
    // Gives the box time to close, so that being visible below could only come from the second
    // raise.
    Wait(0.5);

    social().OnNewsLoaded.Raise(item);
    EXPECT_FALSE(box().IsVisible()) << "shown once";
    EXPECT_EQ(engine->FindService<engine::Prefs>()->GetString("lastShownNewsId", ""), "n1");

    social().OnNewsLoaded.Raise(std::nullopt);
    // Held back by its version limit, yet its id is stored as if shown, unlike news that arrives
    // during a match.
    social().OnNewsLoaded.Raise(News("n2", {{"English", "Old"}, {"VersionsLowerThan", "0.1"}}));
    EXPECT_FALSE(box().IsVisible()) << "for older apps only";
    EXPECT_EQ(engine->FindService<engine::Prefs>()->GetString("lastShownNewsId", ""), "n2");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(IdentityScreens, NewsWaitsWhileAMatchIsOn) {
    scene.interface.views->ShowView(scene.interface.overlay);
    social().OnNewsLoaded.Raise(News("n1", {{"English", "Hi"}}));
    EXPECT_FALSE(box().IsVisible());
    // The id stays unsaved, so the same item still counts as new when it is next loaded.
    EXPECT_EQ(engine->FindService<engine::Prefs>()->GetString("lastShownNewsId", ""), "") << "still to be shown";
}

TEST_F(IdentityScreens, ANewsPictureJoinsItsMessageOnceDownloaded) {
    // The handler captures these bytes by reference; declared before the server, they are
    // destroyed after it.
    std::string png = *engine::Image(6, 4, {1, 2, 3, 255}).EncodePNG();
    engine::testing::LoopbackServer server;
    server.server.Get("/news.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    server.Start();
    social().OnNewsLoaded.Raise(News("n1", {{"English", "Look"}, {"Picture", server.Url("/news.png")}}));
    // The box opens with its text straight away and does not wait for the picture.
    ASSERT_TRUE(box().IsVisible());
    // The download runs on its own thread in real time; the limit is only a safety net.
    for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !(box().imgImage->sprite && box().imgImage->gameObject().activeInHierarchy()) &&
         std::chrono::steady_clock::now() < giveUp;) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the poll, not the wait
    }
    // The loop also ends when time runs out, so this tells an arrived picture from a timeout.
    ASSERT_TRUE(box().imgImage->sprite);
    // Six is the width of the served 6 by 4 image, which shows that the picture is the downloaded
    // one.
    EXPECT_EQ(box().imgImage->sprite->image->width(), 6);
    EXPECT_EQ(box().txtMessage->text, "Look");
}

TEST_F(IdentityScreens, TheUpdateNoticeOpensTheStorePageAndCloses) {
    scene.interface.dialogs->ShowDialogNetworkNotCompatible();
    ASSERT_TRUE(box().IsVisible());
    EXPECT_EQ(box().txtTitle->text, "Update available");
    // The state names the message by its key, not by the text on screen.
    EXPECT_EQ(State()["message"], "update_msg");
    EXPECT_FALSE(box().btnCancel->gameObject().activeSelf());
    Wait(0.5);
    Tap(box().btnOk->gameObject());
    Wait(0.5);
    EXPECT_FALSE(box().IsVisible());
    // Opening the store leaves a recorded request, so the test can check its kind and target.
    const auto& requests = engine->Get<platform::OutsideWorld>().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, "store");
    EXPECT_EQ(requests[0].target, "market://details?id=" + scene.interface.dialogs->appId);
}

}  // namespace
}  // namespace Tessil::Testing
