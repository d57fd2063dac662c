#pragma once
// The game signed in to a real back-end on loopback and opened on the store
// screen with a catalog of the test's own, and the helpers the store's tests
// read the game and the server's ledger with.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Storage/Prefs.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/VerticalLayoutGroup.h"
#include "engine/UI/Text.h"
#include "game/Lobby/SignedInFixture.h"
#include "Modules/Board/Cells/Cell.h"
#include "Modules/Board/Cells/View.h"
#include "Modules/Board/ModuleBoard.h"
#include "rules/Maps/Map.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleEffects.h"
#include "Modules/Store/ModuleStore.h"
#include "Modules/UI/ModuleView.h"
#include "Modules/UI/ModuleDialog.h"
#include "platform/Ads/VideoAds.h"
#include "services/backend/Wallet.h"
#include "UI/Views/Store/ContainerView.h"
#include "UI/Views/Store/ItemView.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewPopup.h"
#include "UI/Views/ViewStore.h"
#include "UI/Views/ViewVideo.h"

namespace Tessil::Testing {

class StoreFixture : public SignedInFixture {
protected:
    Modules::ModuleStore& Store() { return *home.store; }
    UI::Views::ViewStore& StoreView() { return *Store().View(); }
    UI::Views::ViewVideo& Video() { return *scene.interface.Get<UI::Views::ViewVideo>(); }

    // The game on the store screen, signed in, with the server's catalog replaced by `items`
    // (id, class, name, price, custom data).
    struct Row {
        std::string id, itemClass, name;
        long long price;
        std::string customData = "{\"eng\":\"x\"}";
    };
    void OpenStoreWith(const std::vector<Row>& items) {
        server->db().InTransaction([&](soci::session& sql) {
            sql << "DELETE FROM catalog_items";
            for (const Row& r : items)
                sql << "INSERT INTO catalog_items (item_id, item_class, display_name, price, custom_data) "
                       "VALUES (:i, :c, :n, :p, :d)",
                    soci::use(r.id), soci::use(r.itemClass), soci::use(r.name), soci::use(r.price), soci::use(r.customData);
        });
        OpenStore();
    }
    void OpenStore() {
        StartPointed();
        SignIn();
        // A later launch shows the back-end's news first; the player closes it.
        for (UI::Dialog* dialog : std::vector<UI::Dialog*>(scene.interface.dialogs->VisibleDialogs())) dialog->Hide();
        scene.interface.views->ShowView(&StoreView());
        Settle();
        Frames(2);
    }
    std::vector<std::string> TileIds() {
        std::vector<std::string> ids;
        for (const auto& tile : Store().Tiles()) ids.push_back(tile.item.ItemId);
        return ids;
    }
    UI::Views::Store::ItemView& TileNamed(const std::string& id) {
        for (const auto& tile : Store().Tiles())
            if (tile.item.ItemId == id) return *tile.view;
        ADD_FAILURE() << "no tile " << id;
        return *Store().Tiles().front().view;
    }
    void TapTile(const std::string& id) {
        Tap(TileNamed(id).gameObject());
        Settle();
    }
    std::string LastNotice() {
        const auto& notices = scene.interface.popup->gameObject().children();
        if (notices.empty()) return "";
        return notices.back()->GetComponentInChildren<engine::Text>()->text;
    }
    long long ServerCoins() {
        long long coins = -1;
        server->db().InTransaction([&](soci::session& sql) {
            sql << "SELECT balance FROM accounts WHERE player_id = :p", soci::use(Network().PlayerID()), soci::into(coins);
        });
        return coins;
    }
    std::vector<std::string> OwnedOnServer() {
        std::vector<std::string> ids(10);
        server->db().InTransaction([&](soci::session& sql) {
            sql << "SELECT item_id FROM inventory WHERE player_id = :p ORDER BY item_id", soci::use(Network().PlayerID()),
                soci::into(ids);
        });
        return ids;
    }
    // A call of the game's own account, made beside the game (another device of the account).
    nlohmann::json CallAsPlayer(const std::string& operation, const nlohmann::json& body) {
        std::optional<nlohmann::json> answer;
        Client().Call(operation, body, [&](const nlohmann::json& data) { answer = data; },
                      [&](const platform::BackendError& e) { answer = nlohmann::json{{"error", e.name}}; });
        RunUntil([&] { return answer.has_value(); });
        return answer.value_or(nlohmann::json());
    }
};

}  // namespace Tessil::Testing
