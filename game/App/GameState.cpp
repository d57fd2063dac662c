#include "App/GameState.h"

#include <algorithm>
#include <cmath>

#include "Modules/Bacteria/Bacterium.h"
#include "Modules/Chat/ModuleChat.h"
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
#include "UI/Dialogs/DialogSettings.h"
#include "UI/Views/Chat/ItemView.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/Views/Leaderboard/ItemView.h"
#include "UI/Views/ViewGameover.h"
#include "UI/Views/ViewLeaderboard.h"
#include "UI/Views/ViewPopup.h"
#include "platform/Clipboard.h"
#include "platform/OutsideWorld.h"
#include "platform/ShareSheet.h"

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
        if (const auto* view = store->View()) j["storeFailed"] = view->Failed();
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
    // Online play: the local side, the turn clock and the opponent, from the request for a match on
    // (a run that never asked for one shows none of them).
    if (match.IsOnlineMatch() || (scene.network && scene.network->IsOnlineMatchAsking())) {
        j["playerType"] = SideName(match.PlayerType());
        j["onlineTimer"] = static_cast<int>(match.OnlineTimer());
        if (scene.network) j["inRoom"] = scene.network->IsInRoom();
        j["enemyLost"] = match.IsEnemyLost();
    }
    // The floating notices on screen now, oldest first, as the player reads them.
    if (const auto* popup = scene.interface.popup; popup && popup->IsVisible()) {
        nlohmann::json notices = nlohmann::json::array();
        for (const engine::GameObject* item : popup->gameObject().children())
            if (item->activeSelf())
                if (const auto* text = item->GetComponentInChildren<engine::Text>()) notices.push_back(engine::ValidUtf8(text->text));
        if (!notices.empty()) j["notices"] = notices;
    }
    // Why the online match just shown ended early, as the game-over screen says it: the text's id.
    if (const auto* over = scene.interface.gameover; over && over->IsVisible() && over->txtNote &&
                                                     over->txtNote->gameObject().activeSelf()) {
        const std::string id = scene.language ? scene.language->IdOf(over->txtNote->text) : "";
        j["gameoverNote"] = engine::ValidUtf8(id.empty() ? over->txtNote->text : id);
    }
    if (!match.LastOpponentId().empty()) {
        j["opponentId"] = engine::ValidUtf8(match.LastOpponentId());
        j["opponentName"] = engine::ValidUtf8(match.LastOpponentName());
    }
    // ---- the social-network link: whether the network is connected and the page liked, the
    // account it was linked to on this device, the last share and the pictures saved from it.
    if (scene.social.social && scene.network && scene.network->IsOnlineConfigured()) {
        j["socialConnected"] = scene.social.social->IsFacebookConnected();
        j["socialFan"] = scene.social.social->IsFacebookFan();
        j["socialLinked"] = scene.network->IsFacebookLinked();
        // Whether the settings wait on the social network (their "loading" line), while they are up.
        if (const auto* settings = scene.settings.dialog; settings && settings->IsVisible())
            j["settingsLoading"] = settings->UnskippableLoading();
    }
    if (const auto* sheet = match.engine().FindService<platform::ShareSheet>()) {
        if (sheet->LastShared())
            j["shared"] = {{"text", engine::ValidUtf8(sheet->LastShared()->text)},
                           {"picture", engine::ValidUtf8(sheet->LastShared()->imagePath)}};
        if (!sheet->Saved().empty()) {
            nlohmann::json saved = nlohmann::json::array();
            for (const std::string& path : sheet->Saved()) saved.push_back(engine::ValidUtf8(path));
            j["savedPictures"] = saved;
        }
    }
    // The names the leaderboard lists, top first, while it is the current screen.
    if (j["screen"] == "ViewLeaderboard" && scene.home.leaderboard)
        if (const auto* view = scene.home.leaderboard->View()) {
            nlohmann::json names = nlohmann::json::array();
            for (const auto* item : view->Items())
                if (item->gameObject().activeInHierarchy() && item->txtName) names.push_back(engine::ValidUtf8(item->txtName->text));
            j["leaderboard"] = names;
        }
    AddStoreFields(scene, j);
    // The chat's lines, oldest first, each its name as shown (the player's own marked) and its
    // text, and the online count, while the chat is the current screen.
    if (j["screen"] == "ViewChat" && scene.chat.chat)
        if (const auto* view = scene.chat.chat->View()) {
            nlohmann::json lines = nlohmann::json::array();
            for (const auto* item : view->Items())
                if (item->txtName && item->txtMessage)
                    lines.push_back({{"name", engine::ValidUtf8(item->txtName->text)},
                                     {"text", engine::ValidUtf8(item->txtMessage->text)}});
            j["chat"] = lines;
            j["chatOnline"] = view->LastOnlineAmount();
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
    return j;
}

}  // namespace Tessil::App
