// Wearing bought items against the real back-end on a loopback port: a bought
// icon becomes the avatar and a bought hat sits on it on the home screen, the
// back-end keeps both where other players read them, a hat that is not owned
// is taken off, and an item or picture that is wrong gives no hat (or the
// default icon) and one error line naming the item.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "TestBackend.h"
#include "engine/Storage/PrefsFile.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UIImage.h"
#include "game/Lobby/LobbyFixture.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "platform/Backend/BackendClient.h"
#include "services/backend/Catalog.h"
#include "services/backend/Wallet.h"

namespace Tessil::Testing {
namespace {

using services::testing::Storage;
using services::testing::TestBackend;

class WearingItems : public LobbyFixture {
protected:
    void SetUp() override {}
    void TearDown() override { engine.reset(); }

    void StartSignedIn() {
        Start();
        platform::BackendConfig config;
        config.baseUrl = "http://127.0.0.1:" + std::to_string(backend.port());
        config.timeout = std::chrono::seconds(5);
        Client().Configure(config);
        scene.network->Login();
        ASSERT_TRUE(RunUntil([&] { return scene.network->IsLoggedIn(); }));
        Settle();
        errors.clear();
    }

    platform::BackendClient& Client() { return engine->Get<platform::BackendClient>(); }
    Modules::ModuleSocial& Social() { return *scene.social.social; }
    UI::Views::ViewHome& Home() { return *scene.interface.home; }

    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Client().WaitForAnswer(std::chrono::milliseconds(20));
            Frames(1);
        }
        return true;
    }
    void Settle() { RunUntil([&] { return Client().InFlight() == 0; }); }

    // Gives the player the item, as a purchase would have.
    void Own(const std::string& playerId, const std::string& itemId) {
        backend.db().InTransaction([&](soci::session& sql) {
            const auto item = services::backend::FindCatalogItem(sql, itemId);
            ASSERT_TRUE(item) << itemId;
            const std::string instance = "instance-" + itemId + playerId, request = "grant-" + itemId;
            sql << "INSERT INTO inventory (instance_id, player_id, item_id, price_paid, currency, purchased_at, request_id) "
                   "VALUES (:i, :p, :t, 0, 'CO', 0, :r)",
                soci::use(instance), soci::use(playerId), soci::use(itemId), soci::use(request);
        });
    }

    static Modules::Store::CatalogItem Item(const std::string& id, const std::string& itemClass) {
        Modules::Store::CatalogItem item;
        item.ItemId = id;
        item.ItemClass = itemClass;
        return item;
    }

    struct Hat {
        bool answered = false;
        engine::SpritePtr sprite;
        engine::Vec2 offset;
    };
    Hat LoadHat(const std::string& playerId) {
        Hat hat;
        Social().LoadHat(playerId, [&](engine::SpritePtr sprite, engine::Vec2 offset) {
            EXPECT_FALSE(hat.answered) << "one answer";
            hat = {true, std::move(sprite), offset};
        });
        EXPECT_TRUE(RunUntil([&] { return hat.answered; }));
        return hat;
    }

    std::string PublicHatOf(const std::string& playerId) {
        const services::testing::SignedIn other = backend.SignIn("a-player-who-looks-00000001");
        const auto answer = backend.Call("GetUserData", {{"playerId", playerId}}, other.ticket);
        const auto data = answer.data()["data"];
        return data.contains("Hat") ? data["Hat"]["value"].get<std::string>() : "";
    }

    TestBackend backend{Storage::Sqlite};
};

TEST_F(WearingItems, ABoughtIconAndHatAreWornOnTheHomeScreenAndReadByOthers) {
    StartSignedIn();
    const std::string me = scene.network->PlayerID();
    Own(me, "icon_cool");
    Own(me, "hat_crown");
    // The inventory as a purchase leaves it: holding what was bought.
    bool loaded = false;
    scene.home.store->LoadPlayerInventory(true, [&](const Modules::UserInventory*) { loaded = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    Social().SetPurchasedItem(Item("icon_cool", "Icons"));
    Social().SetPurchasedItem(Item("hat_crown", "Hats"));
    ASSERT_TRUE(RunUntil([&] {
        const auto* icon = Home().imgAvatar->sprite.get();
        return icon && icon != Social().texIconDefault.get() && Home().imgHat->enabled() && Home().imgHat->sprite;
    })) << "the home screen shows the bought icon with the hat on it";
    Settle();
    EXPECT_EQ(Home().imgHat->sprite->image->width(), 256);
    // The crown's offset lifts it by 0.4 of the avatar's width.
    const auto* hatRect = Home().imgHat->gameObject().GetComponent<engine::RectTransform>();
    const float width = Home().imgAvatar->gameObject().GetComponent<engine::RectTransform>()->size().x;
    EXPECT_FLOAT_EQ(hatRect->anchoredPosition.y, 0.4f * width);
    EXPECT_FLOAT_EQ(hatRect->size().x, width);

    std::string avatar;
    backend.db().InTransaction([&](soci::session& sql) {
        sql << "SELECT avatar_url FROM accounts WHERE player_id = :p", soci::use(me), soci::into(avatar);
    });
    EXPECT_EQ(avatar, "icon_cool.png");
    EXPECT_EQ(PublicHatOf(me), "hat_crown");
    EXPECT_EQ(Social().HatId(), "hat_crown");
    EXPECT_EQ(Social().IconId(), "icon_cool");

    // Another player's hat, as the profile and the overlay ask for it.
    const services::testing::SignedIn other = backend.SignIn("someone-else-000000000001");
    Own(other.playerId, "hat_wizard");
    ASSERT_EQ(backend.Call("UpdateUserData", {{"data", {{"Hat", "hat_wizard"}}}, {"permission", "Public"}}, other.ticket).code(), 0);
    const Hat theirs = LoadHat(other.playerId);
    ASSERT_TRUE(theirs.sprite && theirs.sprite->image);
    EXPECT_EQ(theirs.offset, (engine::Vec2{0, 0.5f}));
    const Hat none = LoadHat(backend.SignIn("bare-headed-00000000001").playerId);
    EXPECT_FALSE(none.sprite);

    // Taking the hat off takes it off for everyone.
    Social().SetHat("");
    Settle();
    EXPECT_FALSE(Home().imgHat->enabled());
    EXPECT_EQ(PublicHatOf(me), "");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(WearingItems, AHatThePlayerDoesNotOwnIsTakenOff) {
    StartSignedIn();
    Social().SetHat("hat_top");
    Settle();
    EXPECT_EQ(Social().HatId(), "");
    EXPECT_EQ(PublicHatOf(scene.network->PlayerID()), "");
    EXPECT_FALSE(Home().imgHat->enabled());
}

TEST_F(WearingItems, AWrongItemOrPictureGivesNoHatAndOneErrorLineNamingTheItem) {
    std::ofstream(backend.settings().contentDir + "/hat_garbled.png") << "not a picture at all";
    std::ofstream(backend.settings().contentDir + "/icon_garbled.png") << "not a picture either";
    backend.db().InTransaction([&](soci::session& sql) {
        using services::backend::WriteCatalogItem;
        WriteCatalogItem(sql, {"hat_garbled", "Hats", "Garbled", "", 10, "hat_garbled.png", R"({"eng":"Garbled","pos":"0,0.3"})"});
        WriteCatalogItem(sql, {"hat_lost", "Hats", "Lost", "", 10, "no_such_file.png", R"({"eng":"Lost","pos":"0,0.3"})"});
        WriteCatalogItem(sql, {"hat_bare", "Hats", "Bare", "", 10, "", R"({"eng":"Bare","pos":"0,0.3"})"});
        WriteCatalogItem(sql, {"hat_odd", "Hats", "Odd", "", 10, "hat_cap.png", "this is not a names record"});
        WriteCatalogItem(sql, {"icon_garbled", "Icons", "Garbled", "", 10, "icon_garbled.png", R"({"eng":"Garbled"})"});
    });
    StartSignedIn();
    const struct {
        const char* hat;
        bool shown;  // the hat still shows (its picture is fine)
    } cases[] = {
        {"hat_garbled", false},  // the picture does not decode
        {"hat_lost", false},     // the picture's file is not on the server
        {"hat_bare", false},     // the item has no picture
        {"hat_gone", false},     // the catalog has no such item
        {"hat_odd", true},       // custom data that is not a record: the hat sits unmoved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hat);
        errors.clear();
        const services::testing::SignedIn other = backend.SignIn(std::string("wearer-of-") + c.hat + "-0000001");
        ASSERT_EQ(backend.Call("UpdateUserData", {{"data", {{"Hat", c.hat}}}, {"permission", "Public"}}, other.ticket).code(), 0);
        const Hat hat = LoadHat(other.playerId);
        EXPECT_EQ(hat.sprite != nullptr, c.shown);
        EXPECT_EQ(hat.offset, engine::Vec2{});
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find(c.hat), std::string::npos) << errors.front();
    }

    // An icon whose picture does not decode leaves the default icon.
    errors.clear();
    Social().SetIcon("icon_garbled");
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    Settle();
    Frames(10);
    EXPECT_EQ(Home().imgAvatar->sprite, Social().texIconDefault);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("icon_garbled"), std::string::npos) << errors.front();
}

}  // namespace
}  // namespace Tessil::Testing
