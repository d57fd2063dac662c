#include "App/GameState.h"

#include <algorithm>
#include <cmath>

#include "Modules/Bacteria/Bacterium.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/AI/ModuleAI.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Store/ModuleStore.h"
#include "UI/Views/Store/ItemView.h"
#include "UI/Views/ViewVideo.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/UI/ModuleDialog.h"
#include "Modules/UI/ModuleView.h"
#include "engine/Core/ValidUtf8.h"
#include "engine/UI/Text.h"
#include "UI/Dialog.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/Views/Leaderboard/ItemView.h"
#include "UI/Views/ViewLeaderboard.h"
#include "platform/Clipboard.h"
#include "platform/OutsideWorld.h"

namespace Tessil::App {

namespace {

// The store's part: while the store is the current screen its tiles as {id, owned, price}; once the
// bonus's unlock time is known, the whole seconds left (0: it can be claimed); while a rewarded
// video plays, its placement.
void AddStoreFields(const Scene::GameScene& scene, nlohmann::json& j) {
    const Modules::ModuleStore* store = scene.home.store;
    if (!store) return;
    if (j["screen"] == "ViewStore") {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& tile : store->Tiles()) {
            nlohmann::json item = {{"id", engine::ValidUtf8(tile.item.ItemId)}, {"owned", tile.view->IsPurchased()}};
            if (const auto price = tile.item.CoinPrice()) item["price"] = *price;
            items.push_back(item);
        }
        j["storeItems"] = items;
    }
    if (store->HourlyBonusData()) j["bonusLeft"] = std::max(0LL, static_cast<long long>(std::ceil(store->BonusTimeLeft())));
    if (const auto* video = scene.interface.Get<UI::Views::ViewVideo>(); video && video->IsPlaying())
        j["video"] = video->Placement();
}

}  // namespace


namespace {

const char* SideName(Player::Types side) { return side == Player::Types::Blue ? "Blue" : "Red"; }

// Rows of the board as text: 1 and 2 for Blue and Red, - empty, x brick, s hole.
nlohmann::json BoardRows(const Modules::ModuleBoard& board) {
    nlohmann::json rows = nlohmann::json::array();
    std::string row;
    int y = 0;
    for (const auto* cell : board.CellsInOrder()) {
        while (cell->Pos().Y > y) {
            rows.push_back(row);
            row.clear();
            ++y;
        }
        using Types = Modules::Board::Cells::Cell::Types;
        if (cell->Bacterium) row += cell->Bacterium->Owner() == Player::Types::Blue ? '1' : '2';
        else if (cell->Type() == Types::Brick) row += 'x';
        else if (cell->Type() == Types::Space) row += 's';
        else row += '-';
    }
    if (board.HasCells()) rows.push_back(row);
    return rows;
}

bool Loaded(const Scene::GameScene& scene) { return scene.match && scene.match->IsInitialized(); }

}  // namespace

std::string CurrentScreen(const Scene::GameScene& scene) {
    if (!Loaded(scene)) return "Intro";
    const UI::View* screen = scene.interface.views ? scene.interface.views->lastView() : nullptr;
    return screen ? screen->Name() : "";
}

std::string DescribeState(const Scene::GameScene& scene) { return StateOf(scene).dump(); }

nlohmann::json StateOf(const Scene::GameScene& scene) {
    if (!Loaded(scene)) return {{"dialogs", nlohmann::json::array()}, {"screen", "Intro"}};
    const Modules::ModuleMatch& match = *scene.match;
    const Maps::Map* map = scene.board->Map();
    nlohmann::json j;
    j["kind"] = std::string(Utils::EnumName(match.Type()));
    // The map's name is its file's name, which the file system does not promise to be UTF-8;
    // every outside text goes through ValidUtf8, or dump() would throw.
    j["map"] = map ? engine::ValidUtf8(map->Name()) : "";
    j["mapType"] = map ? Maps::ToString(map->Type()) : "";
    j["turn"] = SideName(match.CurrentTurn());
    j["scoreBlue"] = match.ScoreP1();
    j["scoreRed"] = match.ScoreP2();
    j["ended"] = match.IsEnded();
    j["cancelled"] = match.IsCanceled();
    j["lastWinner"] = match.LastWinner() ? nlohmann::json(SideName(*match.LastWinner())) : nlohmann::json(nullptr);
    j["board"] = BoardRows(*scene.board);
    j["screen"] = CurrentScreen(scene);
    // What the flags and the settings chose: the active language's code and the search depth.
    if (scene.language) j["language"] = scene.language->ActiveLanguage().shortCode;
    if (scene.ai) j["aiLevel"] = scene.ai->difficulty;
    nlohmann::json dialogs = nlohmann::json::array();
    if (scene.interface.dialogs)
        for (const UI::Dialog* dialog : scene.interface.dialogs->VisibleDialogs()) dialogs.push_back(dialog->Name());
    j["dialogs"] = dialogs;
    // What the message box says (a tutorial hint, a question), only while it is up: the text's id,
    // so a script reads the same in every language, else the text itself.
    if (const auto* box = scene.interface.dialogCustom; box && box->IsVisible() && box->txtMessage) {
        const std::string id = scene.language ? scene.language->IdOf(box->txtMessage->text) : "";
        j["message"] = engine::ValidUtf8(id.empty() ? box->txtMessage->text : id);
    }
    // Who the player is, once known (from the device's record or the sign-in).
    if (scene.social.social && !scene.social.social->Nickname().empty())
        j["nickname"] = engine::ValidUtf8(scene.social.social->Nickname());
    // What the game put on the clipboard last, once it has.
    if (const auto* clipboard = match.engine().FindService<platform::Clipboard>(); clipboard && !clipboard->LastCopied().empty())
        j["clipboard"] = engine::ValidUtf8(clipboard->LastCopied());
    // What the game asked to open outside itself (a headless run records it instead), once it has.
    if (const auto* world = match.engine().FindService<platform::OutsideWorld>(); world && !world->Requests().empty()) {
        nlohmann::json outside = nlohmann::json::array();
        // A target may carry text from outside (an address, a typed message).
        for (const auto& request : world->Requests()) outside.push_back(engine::ValidUtf8(request.kind + " " + request.target));
        j["outside"] = outside;
    }
    // The account, in a run that has a back-end (an offline run has none to show).
    if (scene.network && scene.network->IsOnlineConfigured()) {
        j["signedIn"] = scene.network->IsLoggedIn();
        j["playerId"] = engine::ValidUtf8(scene.network->PlayerID());
        // The wallet's stored copy and the rank as the leaderboard last heard it.
        if (scene.home.store) j["balance"] = scene.home.store->PlayerBalance();
        if (scene.home.leaderboard) j["rank"] = scene.home.leaderboard->PlayerRank();
    }
    // The names the leaderboard lists, top first, while it is the current screen.
    if (j["screen"] == "ViewLeaderboard" && scene.home.leaderboard)
        if (const auto* view = scene.home.leaderboard->View()) {
            nlohmann::json names = nlohmann::json::array();
            for (const auto* item : view->Items())
                if (item->gameObject().activeInHierarchy() && item->txtName) names.push_back(engine::ValidUtf8(item->txtName->text));
            j["leaderboard"] = names;
        }
    // Friends and profiles: the friend list once loaded (each entry's id, name and first tag), and
    // while the profile dialog is up the id of the player it shows.
    if (scene.social.social)
        if (const auto* friends = scene.social.social->CachedFriends()) {
            nlohmann::json list = nlohmann::json::array();
            for (const auto& entry : *friends)
                list.push_back({{"id", engine::ValidUtf8(entry.FriendPlayerId)},
                                {"name", engine::ValidUtf8(entry.Profile.DisplayName)},
                                {"tag", engine::ValidUtf8(entry.FirstTag())}});
            j["friends"] = list;
        }
    if (const auto* profile = scene.interface.Get<UI::Dialogs::DialogProfile>(); profile && profile->IsVisible())
        j["profile"] = engine::ValidUtf8(profile->LastProfileID());
    AddStoreFields(scene, j);
    return j;
}

}  // namespace Tessil::App
