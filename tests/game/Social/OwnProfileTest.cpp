// The player's own profile against a real back-end on loopback: the ways in
// (the home screen's panel, the own leaderboard line for a player outside
// the top list), the icon picker that shows the icon worn and wears another
// on a tap, the hat row that dresses the avatar above it at once, the
// leaderboard lines' icons, and the local record that keeps the newest rank
// when the player changes the icon.
#include <string>
#include <vector>

#include "engine/Storage/Paths.h"
#include "engine/UI/Button.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/UIImage.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/Social/LocalPlayerFiles.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/UI/ModuleView.h"
#include "UI/Dialogs/DialogItemPicker.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/Dialogs/ItemPicker/ItemView.h"
#include "UI/Views/Leaderboard/ItemView.h"
#include "UI/Views/ViewLeaderboard.h"

namespace Tessil::Testing {
namespace {

class OwnProfile : public SignedInFixture {
protected:
    Modules::ModuleSocial& Social() { return *scene.social.social; }
    UI::Dialogs::DialogProfile& Profile() { return *scene.interface.Get<UI::Dialogs::DialogProfile>(); }
    UI::Dialogs::DialogItemPicker& Picker() { return *scene.interface.Get<UI::Dialogs::DialogItemPicker>(); }
    UI::Views::ViewLeaderboard& Board() { return *scene.interface.leaderboard; }

    void StartSignedIn() {
        StartSignedInAsMia();
    }
    // Gives the local player the items, as purchases would have, and lets the game read its inventory.
    void Own(const std::vector<std::string>& itemIds) {
        server->db().InTransaction([&](soci::session& sql) {
            for (const std::string& itemId : itemIds) {
                const std::string instance = "instance-" + itemId, request = "grant-" + itemId;
                sql << "INSERT INTO inventory (instance_id, player_id, item_id, price_paid, currency, purchased_at, "
                       "request_id) VALUES (:i, :p, :t, 0, 'CO', 0, :r)",
                    soci::use(instance), soci::use(mia.playerId), soci::use(itemId), soci::use(request);
            }
        });
        bool loaded = false;
        scene.home.store->LoadPlayerInventory(true, [&](const Modules::UserInventory*) { loaded = true; });
        ASSERT_TRUE(RunUntil([&] { return loaded; }));
    }
    // Opens the picker from the own profile and waits for its entries.
    void OpenPicker() {
        Profile().ShowPlayerProfile();
        ASSERT_TRUE(RunUntil([&] { return Profile().IsVisible() && !Profile().Loading(); }));
        Wait(0.3);  // the dialog's scale-in
        Tap(Profile().btnIcon->gameObject());
        ASSERT_TRUE(RunUntil([&] { return Picker().IsVisible() && Picker().Filled(); }));
        Settle();
        Wait(0.3);  // the picker's scale-in, so a tap lands where the entry shows
    }
    UI::Dialogs::ItemPicker::ItemView* Entry(const std::string& itemId) {
        for (auto* entry : Picker().Items())
            if (entry->itemId == itemId) return entry;
        return nullptr;
    }
    std::string EntryOn() {
        for (auto* entry : Picker().Items())
            if (entry->tog && entry->tog->isOn()) return entry->itemId.empty() ? "(none)" : entry->itemId;
        return "";
    }
    bool Opened(const std::string& playerId) { return Profile().IsVisible() && Profile().LastProfileID() == playerId; }

};

TEST_F(OwnProfile, ANewIconKeepsTheNewestRankOnHomeAndInTheDevicesRecord) {
    StartSignedIn();
    Own({"icon_smile"});
    Script(mia, "PayOnlineMatchFee");  // the statistics of a paid match, as an online win writes them
    scene.home.leaderboard->SetStats({{"rank", 14}, {"wins", 1}, {"loses", 0}, {"games_left", 0}});
    Settle();
    ASSERT_EQ(scene.interface.home->txtRank->text, "14");

    Social().SetIcon("icon_smile");
    // The picture downloads after the back-end's answers.
    EXPECT_TRUE(RunUntil([&] { return scene.interface.home->imgAvatar->sprite != Social().texIconDefault; }))
        << "the icon is worn";
    Settle();
    EXPECT_EQ(scene.interface.home->txtRank->text, "14") << "not the rank of the sign-in";
    const auto files = Modules::Social::LoadLocalPlayerFiles(engine->Get<engine::Paths>().persistentDataPath());
    ASSERT_TRUE(files.record);
    EXPECT_EQ(files.record->Rank, 14);
    EXPECT_EQ(files.record->Wins, 1);
    EXPECT_EQ(files.record->iconUrl, "icon_smile.png");
}

TEST_F(OwnProfile, TheHomePanelAndTheOwnLeaderboardLineOpenTheOwnProfileAndLinesShowIcons) {
    // Ten better players fill the top list; one of them wears an icon.
    std::vector<services::testing::SignedIn> others;
    for (int i = 0; i < 10; ++i) others.push_back(Player(100 + i, "Top" + std::to_string(i), 1));
    EXPECT_EQ(server->Call("UpdateAvatarUrl", {{"avatarUrl", "icon_cool.png"}}, others[3].ticket).status, 200);
    StartSignedIn();
    Wait(0.5);  // the profile panel pops in

    Tap(scene.interface.home->btnProfile->gameObject());
    ASSERT_TRUE(RunUntil([&] { return Opened(mia.playerId) && !Profile().Loading(); }));
    EXPECT_TRUE(Profile().pickIcon->activeInHierarchy()) << "the own profile chooses the icon";
    Profile().Hide();
    Frames(1);

    scene.interface.views->ShowView(scene.interface.leaderboard);
    ASSERT_TRUE(RunUntil([&] { return Board().Items().size() == 10 && Board().personalItem->gameObject().activeSelf(); }));
    // The icons download after the list has come.
    EXPECT_TRUE(RunUntil([&] {
        for (auto* line : Board().Items())
            if (line->txtName->text == "Top3") return line->imgAvatar->sprite != Social().texIconDefault;
        return false;
    }));
    Settle();
    for (auto* line : Board().Items()) {
        SCOPED_TRACE(line->txtName->text);
        EXPECT_EQ(line->imgAvatar->sprite == Social().texIconDefault, line->txtName->text != "Top3");
    }
    Tap(Board().personalItem->gameObject());
    EXPECT_TRUE(RunUntil([&] { return Opened(mia.playerId) && !Profile().Loading(); }))
        << "a player outside the top ten reaches the own profile from the own line";
}

TEST_F(OwnProfile, ThePickerShowsTheIconWornAndATapOnAnotherWearsIt) {
    StartSignedIn();
    Own({"icon_smile", "icon_sleepy"});
    Modules::Store::CatalogItem bought;
    bought.ItemId = "icon_sleepy";
    bought.ItemClass = "Icons";
    Social().SetPurchasedItem(bought);  // bought in the store: worn at once
    Settle();
    ASSERT_EQ(Social().IconId(), "icon_sleepy");
    const struct {
        const char* tap;  // the entry tapped; the one worn before is the previous row's
        const char* worn;
    } steps[] = {
        {"icon_smile", "icon_smile"},
        {"icon_sleepy", "icon_sleepy"},
        {"", ""},  // the first entry: the default icon
    };
    std::string worn = "icon_sleepy";
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tap);
        OpenPicker();
        EXPECT_EQ(EntryOn(), worn.empty() ? "(none)" : worn) << "the picker opens on the icon worn";
        UI::Dialogs::ItemPicker::ItemView* entry = Entry(step.tap);
        ASSERT_NE(entry, nullptr);
        Tap(entry->gameObject());
        Settle();
        EXPECT_FALSE(Picker().IsVisible());
        EXPECT_EQ(Social().IconId(), step.worn);
        worn = step.worn;
        Profile().Hide();
        Frames(1);
    }
}

TEST_F(OwnProfile, AHatChosenInTheRowDressesTheProfilesAvatarAtOnce) {
    StartSignedIn();
    Own({"hat_crown"});
    Profile().ShowPlayerProfile();
    ASSERT_TRUE(RunUntil([&] { return Opened(mia.playerId) && Profile().Hats().size() == 2; }));
    Settle();
    Wait(0.3);
    EXPECT_FALSE(Profile().imgHat->gameObject().activeSelf());
    Tap(Profile().Hats()[1]->gameObject());
    ASSERT_TRUE(RunUntil([&] { return Profile().imgHat->gameObject().activeSelf(); }))
        << "the crown sits on the icon above the row";
    EXPECT_TRUE(Profile().imgHat->sprite);
    EXPECT_EQ(Social().HatId(), "hat_crown");
    Tap(Profile().Hats()[0]->gameObject());
    EXPECT_TRUE(RunUntil([&] { return !Profile().imgHat->gameObject().activeSelf(); })) << "and off again";
}

}  // namespace
}  // namespace Tessil::Testing
