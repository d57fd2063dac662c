/*
 * Keeps the local player's identity and a cache of player records, filled first from the device
 * and then from the back-end. The first showing of the home screen reads the stored record; the
 * pre-authorization event then switches to the signed-in id and starts the reads of title data,
 * profile and name. Records meet in playersCache_, keyed by player id, and localId_ says which one
 * is the local player's. Local changes pass through SaveLocalPlayerData, which writes the files
 * before it updates the cache. Back-end answers arrive later in callbacks, so a method that
 * returns has often only sent its request.
 */
#include "Modules/Social/ModuleSocial.h"

#include <nlohmann/json.hpp>

#include "engine/Storage/Paths.h"
#include "engine/Storage/Prefs.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/ModuleMain.h"
#include "Modules/Store/ModuleStore.h"
#include "Modules/ModuleSettings.h"
#include "Modules/Network/ModuleNetwork.h"
#include "platform/Backend/BackendClient.h"
#include "Modules/Social/DisplayName.h"
#include "Modules/Social/LocalPlayerFiles.h"
#include "Modules/Store/ModuleStore.h"
#include "Modules/UI/ModuleUI.h"
#include "UI/Dialogs/DialogItemPicker.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/Views/ViewFriends.h"
#include "UI/Dialogs/DialogShare.h"
#include "UI/Dialogs/DialogSocialSignIn.h"
#include "UI/Views/ViewHome.h"
#include "UI/Views/ViewLeaderboard.h"
#include "UI/Views/ViewPopup.h"
#include "Utils/Random.h"
#include "Utils/TextureCache.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

// main, network and lang are injected without the Optional flag. The others may be absent, so
// OnInit tests leaderboard, settings and home before subscribing to them.
ModuleSocial::ModuleSocial()
    : profileDialog(this, Injection::Optional), itemPicker(this, Injection::Optional), friendsView(this, Injection::Optional),
      popup(this, Injection::Optional), ui(this, Injection::Optional), leaderboardView(this, Injection::Optional),
      leaderboard(this, Injection::Optional), shareDialog(this, Injection::Optional),
      signInDialog(this, Injection::Optional), main(this), network(this), lang(this),
      settings(this, Injection::Optional), home(this, Injection::Optional), store(this, Injection::Optional) {}

ModuleSocial::~ModuleSocial() = default;

void ModuleSocial::OnInit() {
    InitLink();
    if (network) network->OnPreAuth.Subscribe([this] { OnPreAuth(); }, this);
    if (leaderboard)
        leaderboard->OnLocalStatsUpdated.Subscribe(
            [this](const std::vector<CloudScript::StatisticValue>& stats) { OnLocalStatsUpdated(stats); }, this);
    if (settings) settings->OnRenameRequested.Subscribe([this](const std::string& requested) { SetNewName(requested); }, this);
    // The handlers are attached before the visibility test below, because LoadLocalPlayerData
    // raises OnLocalPlayerDataLoaded synchronously and does its work once per run: a handler added
    // afterwards would miss the stored record.
    if (home) {
        OnLocalPlayerDataLoaded.Subscribe([this](const Player& player) { home->SetProfileInfo(player); }, this);
        OnNameSet.Subscribe([this](const std::string& nickname) { home->SetNickname(nickname); }, this);
        home->OnFirstShown.Subscribe([this] { LoadLocalPlayerData(); }, this);
        OnLocalPlayerDataLoaded.Subscribe([this](const Player&) { ShowLocalHat(); }, this);
        OnLocalHatChanged.Subscribe([this] { ShowLocalHat(); }, this);
        // The home screen may have opened before this module started.
        if (home->IsVisible()) LoadLocalPlayerData();
    }
    InitFriends();
}

// The network's id wins. Until it has one, localId_ answers, which may be the id read from the
// device's record, so a non-empty result does not prove a sign-in.
std::string ModuleSocial::PlayerID() const {
    if (network && !network->PlayerID().empty()) return network->PlayerID();
    return localId_;
}

namespace {

platform::BackendClient& Backend(engine::Component& component) { return component.engine().Get<platform::BackendClient>(); }

// Absent keys and values of another type, null included, read as empty text, so callers need only
// one test.
std::string TextOf(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The value of the first statistic of this name in a "Statistics" list; 0 when there is none.
int StatisticOf(const nlohmann::json& statistics, const std::string& name) {
    if (!statistics.is_array()) return 0;
    for (const auto& entry : statistics) {
        if (!entry.is_object() || TextOf(entry, "StatisticName") != name) continue;
        const auto value = entry.find("Value");
        // The first entry with the name decides: if its value is missing or no integer, the search
        // ends with 0 and later entries are not tried.
        if (value == entry.end() || !value->is_number_integer()) return 0;
        const int64_t v = value->get<int64_t>();
        // A figure that does not fit an int becomes 0 instead of being cut to a wrong number:
        // 3000000000 is above INT32_MAX and gives 0.
        return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int>(v);
    }
    return 0;
}

}  // namespace

// ---- sign-in

void ModuleSocial::OnPreAuth() {
    // The records so far (from the device) were of this player only if the ids agree.
    localId_ = network->PlayerID();
    // Must follow the change of localId_: SetNickname edits and saves the record filed under that
    // id, and would otherwise rename the record loaded for the device's previous player. An empty
    // login name changes nothing.
    SetNickname(network->LoginDisplayName());
    if (main) main->GetTitleData([this](const ModuleMain::TitleData&) { LoadNews(); });
    GetLocalPlayerData();
    // A player who connected the network in an earlier run signs in with it again (the move or the
    // link follows, ModuleNetwork); the name comes from that sign-in.
    if (IsFacebookConnected() && network && !network->IsFacebookLinked()) {
        ConnectFacebook();
        return;
    }
    LoadOrCreateName();
}

// A name on the account wins over a generated one. A generated name is adopted locally first and
// then sent without callbacks, so the answer to that request does not touch the local name. If the
// account read fails, no name is generated.
void ModuleSocial::LoadOrCreateName() {
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) return;
    backend.Call(op::GetAccountInfo, nlohmann::json::object(), [this](const nlohmann::json& data) {
        const std::string current = data.contains("accountInfo") ? TextOf(data["accountInfo"], "displayName") : std::string();
        if (!current.empty()) {
            SetNickname(current);
            return;
        }
        const std::string generated = GenerateDefaultName();
        if (generated.empty()) return;
        SetNickname(generated);
        Backend(*this).Call(op::UpdateDisplayName, {{"displayName", generated}}, nullptr, {}, this);
    }, {}, this);
}

// Empty both when there is no preferences service and when no icon id is stored.
std::string ModuleSocial::IconId() const {
    const engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    return prefs ? iconId.AsString(*prefs).value_or("") : "";
}

// ---- identity

std::string ModuleSocial::GenerateDefaultName() {
    return Social::GenerateDefaultName(Social::SplitNameStems(txtPrenames), Utils::RandomOf(engine()));
}

void ModuleSocial::SetNickname(const std::string& nickname) {
    if (nickname.empty() || nickname == nickname_) return;
    nickname_ = nickname;
    // nickname_ is set before this call because LocalRecord copies it into a record it has to
    // create. The reference outlives the handlers of OnNameSet even if they cache more players,
    // since inserting into an unordered_map does not invalidate references to its elements.
    Player& record = LocalRecord();
    record.Nickname = nickname;
    OnNameSet.Raise(nickname);
    SaveLocalPlayerData(record);
    Log("Local name set: " + nickname);
}

// One rename runs at a time: renameInFlight_ is set before the call and cleared by both answers,
// or later renames would be turned away. False also means that a rename is under way or that the
// admissible part equals the current name.
bool ModuleSocial::SetNewName(const std::string& nameRequested) {
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn() || renameInFlight_) return false;
    const std::string admissible = Social::AdmissibleName(nameRequested);
    if (admissible.empty() || admissible == nickname_) return false;
    renameInFlight_ = true;
    backend.Call(op::UpdateDisplayName, {{"displayName", admissible}},
        [this](const nlohmann::json& data) {
            renameInFlight_ = false;
            const std::string accepted = TextOf(data, "displayName");
            if (accepted.empty() || accepted == nickname_) {
                // Nothing changes, but whoever waits for the answer hears it.
                OnNameSet.Raise(nickname_);
                return;
            }
            // The back-end's spelling is adopted, which may differ from the one sent. SetNickname
            // raises OnNameSet itself, so this path does not raise it again.
            SetNickname(accepted);
        },
        [this](const platform::BackendError& error) {
            renameInFlight_ = false;
            engine().log().Warning("[" + Type() + "] The rename was refused: " + error.Report());
            OnRenameFailed.Raise();
        },
        this);
    return true;
}

// ---- records

void ModuleSocial::OnLocalStatsUpdated(const std::vector<CloudScript::StatisticValue>& stats) {
    // Figures are merged only into a record that is already cached; before that there is nothing
    // to update and the list is dropped.
    const auto it = playersCache_.find(localId_);
    if (localId_.empty() || it == playersCache_.end()) return;
    Player record = it->second;
    bool changed = false;
    // Copies the first statistic of the given name into the field and notes whether it differed.
    // With rank 10 and wins 5 on record, a list holding only rank 12 gives rank 12, leaves wins at
    // 5 and causes one save.
    const auto take = [&](const char* statisticName, int& field) {
        for (const CloudScript::StatisticValue& statistic : stats) {
            if (statistic.StatisticName != statisticName) continue;
            changed |= field != statistic.Value;
            field = statistic.Value;
            return;
        }
        // A list that lacks a figure (the rank alone, from a leaderboard line) says nothing about
        // it: the known value stays rather than turning into 0.
    };
    take("rank", record.Rank);
    take("wins", record.Wins);
    take("loses", record.Loses);
    take("games_left", record.GamesLeft);
    // Saving replaces an existing cache entry, which raises no OnLocalPlayerDataLoaded; the new
    // figures show when the record is next announced.
    if (changed) SaveLocalPlayerData(std::move(record));
}

void ModuleSocial::GetLocalPlayerData() {
    if (!network || !network->IsPreAuthorized()) return;
    GetPlayerData(PlayerID(), false, [this](const Player& fetched) {
        // Shared ownership, because the icon callback can outlive this one and may run twice,
        // first with the default icon and then with the picture. Each run saves and announces the
        // record with the icon it got.
        auto record = std::make_shared<Player>(fetched);
        LoadIcon(record->iconUrl, [this, record](const engine::SpritePtr& icon) {
            record->Icon = icon;
            SaveLocalPlayerData(*record);
            OnLocalPlayerDataLoaded.Raise(*record);
        });
    });
}

// Two reads in a row, the profile and then the statistics, joined into one record that is cached
// before the callback sees it. The callback is not called for an empty id, without a sign-in or
// when the profile read fails; failed statistics do not stop it.
void ModuleSocial::GetPlayerData(const std::string& playerId, bool useCache, std::function<void(const Player&)> callback) {
    if (playerId.empty()) return;
    if (useCache)
        if (const Player* cached = CachedPlayer(playerId)) {
            if (callback) callback(*cached);
            return;
        }
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) return;
    backend.Call(op::GetPlayerProfile, {{"playerId", playerId}}, [this, playerId, callback](const nlohmann::json& data) {
        const nlohmann::json profile = data.value("playerProfile", nlohmann::json::object());
        GetStats(playerId, [this, playerId, profile, callback](const nlohmann::json& statistics) {
            Player player;
            player.ID = playerId;
            player.Nickname = TextOf(profile, "displayName");
            player.iconUrl = TextOf(profile, "avatarUrl");
            if (const auto it = profile.find("lastLoginAt"); it != profile.end() && it->is_number_integer())
                player.LastSeen = Social::TicksFromUnixSeconds(it->get<int64_t>());
            // An array is a real answer, so a name missing from it counts as 0. Anything else
            // means the read failed: with 7 wins cached, a failed read keeps 7, while an array
            // without "wins" gives 0.
            if (statistics.is_array()) {
                player.Rank = StatisticOf(statistics, "rank");
                player.Place = StatisticOf(statistics, "pos");
                player.Wins = StatisticOf(statistics, "wins");
                player.Loses = StatisticOf(statistics, "loses");
                player.GamesLeft = StatisticOf(statistics, "games_left");
            } else if (const Player* cached = CachedPlayer(playerId)) {
                // No statistics to be had: what was known stays, rather than turning into zeros.
                player.Rank = cached->Rank;
                player.Place = cached->Place;
                player.Wins = cached->Wins;
                player.Loses = cached->Loses;
                player.GamesLeft = cached->GamesLeft;
            }
            // The answers carry only the icon's address. The picture already held is taken over
            // here, since CachePlayer replaces the whole record and would drop it.
            if (const Player* cached = CachedPlayer(playerId); cached && player.Icon == nullptr) player.Icon = cached->Icon;
            CachePlayer(player);
            if (callback) callback(player);
        });
    }, {}, this);
}

// Both outcomes reach result: a failed call and an answer without "Statistics" give a null JSON
// value, which GetPlayerData tells apart from a list. If the failure were not passed on, its
// caller would wait for ever.
void ModuleSocial::GetStats(const std::string& playerId, std::function<void(const nlohmann::json& statistics)> result) {
    // The "GetStats" script answers every statistic of a player, its leaderboard place ("pos") included.
    Backend(*this).ExecuteScript("GetStats", {{"userId", playerId}},
        [result](const nlohmann::json& data) { result(data.value("Statistics", nlohmann::json())); },
        [this, result](const platform::BackendError& error) {
            engine().log().Warning("[" + Type() + "] No statistics: " + error.Report());
            result(nlohmann::json());
        },
        this);
}

// Finds or creates the local player's cache entry for editing in place. A new entry goes straight
// into the map instead of through CachePlayer, so a record holding just an id and a name is not
// announced as loaded.
Player& ModuleSocial::LocalRecord() {
    auto it = playersCache_.find(localId_);
    if (it != playersCache_.end()) return it->second;
    Player player;
    player.ID = localId_;
    player.Nickname = nickname_;
    return playersCache_.emplace(localId_, std::move(player)).first->second;
}

// Replacing a known record is silent; only the first record of the local player raises
// OnLocalPlayerDataLoaded. A caller that must announce an update raises the event itself, as
// GetLocalPlayerData does.
void ModuleSocial::CachePlayer(const Player& player) {
    const auto it = playersCache_.find(player.ID);
    if (it != playersCache_.end()) {
        it->second = player;
        return;
    }
    playersCache_.emplace(player.ID, player);
    if (!player.ID.empty() && player.ID == PlayerID()) OnLocalPlayerDataLoaded.Raise(player);
}

const Player* ModuleSocial::CachedPlayer(const std::string& playerId) const {
    const auto it = playersCache_.find(playerId);
    return it == playersCache_.end() ? nullptr : &it->second;
}

// Takes a copy, so the defaults filled in here do not touch the caller's record, even when that is
// the cache entry itself. The default icon and the current nickname fill gaps in both the files
// and the cache.
void ModuleSocial::SaveLocalPlayerData(Player player) {
    if (!player.Icon) player.Icon = texIconDefault;
    if (player.Nickname.empty() && !nickname_.empty()) player.Nickname = nickname_;
    WriteLocalFiles(player);
    CachePlayer(player);
}

// A failed write is only logged; SaveLocalPlayerData still caches the record, so the running game
// keeps the change.
void ModuleSocial::WriteLocalFiles(const Player& player) {
    std::string why;
    const std::string folder = engine().Get<engine::Paths>().persistentDataPath();
    if (!Social::SaveLocalPlayerFiles(folder, player, &why)) Error("The local player could not be saved: " + why);
}

void ModuleSocial::LoadLocalPlayerData() {
    if (localDataLoaded_) return;
    // Set before reading, so a missing or unreadable file is not tried again in this run.
    localDataLoaded_ = true;
    const std::string folder = engine().Get<engine::Paths>().persistentDataPath();
    Social::LocalPlayerFiles files = Social::LoadLocalPlayerFiles(folder);
    if (!files.problem.empty()) engine().log().Warning("[" + Type() + "] The local player's file was not read: " + files.problem);
    if (!files.record) return;
    Player record = std::move(*files.record);
    // A record from a sign-in of this run is newer than the one on the device.
    if (!localId_.empty() && record.ID != localId_) return;
    // A name already set in this run wins over the stored one.
    if (nickname_.empty()) nickname_ = record.Nickname;
    record.Icon = files.avatar ? engine::Sprite::FromImage(files.avatar) : texIconDefault;
    // Adopting the stored id lets PlayerID and LocalRecord work before the sign-in; OnPreAuth
    // replaces it later.
    if (localId_.empty()) localId_ = record.ID;
    // Written directly, because CachePlayer would announce a first local record itself and the
    // Raise below would then be a second announcement.
    playersCache_[record.ID] = record;
    OnLocalPlayerDataLoaded.Raise(record);
}

// ---- news

void ModuleSocial::LoadNews() {
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) return;
    backend.Call(op::GetTitleNews, {{"count", 1}}, [this](const nlohmann::json& data) {
        const auto news = data.find("news");
        std::optional<Social::NewsItem> item;
        // A missing or empty list leaves item as none, and the event is still raised, so listeners
        // learn that there is no news. A failed request raises nothing.
        if (news != data.end() && news->is_array() && !news->empty()) item = Social::NewsItemFromJson(news->front());
        OnNewsLoaded.Raise(item);
    }, {}, this);
}

// ---- icons

bool IsWebAddress(const std::string& address) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string_view prefix(scheme);
        if (address.size() <= prefix.size() || address.compare(0, prefix.size(), prefix) != 0) continue;
        const char first = address[prefix.size()];
        // The cast matters: isalnum is undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        return std::isalnum(static_cast<unsigned char>(first)) || first == '_' || first == '-';
    }
    return false;
}

void ModuleSocial::LoadIcon(const std::string& address, std::function<void(const engine::SpritePtr&)> result) {
    if (!result) return;
    if (address.empty()) {
        result(texIconDefault);
        return;
    }
    const engine::ImagePtr placeholder = texIconDefault ? texIconDefault->image : nullptr;
    // Turns an image into a sprite for result. A null image is swallowed, so whatever was shown
    // before stays; the placeholder's own image gives back the shared default sprite instead of a
    // new one around the same picture.
    auto deliver = [this, result](engine::ImagePtr image) {
        if (!image) return;
        result(texIconDefault && image == texIconDefault->image ? texIconDefault : engine::Sprite::FromImage(image));
    };
    if (IsWebAddress(address)) {
        Extensions::LoadTexture(*this, address, placeholder, deliver, true);
        return;
    }
    // A content key: the back-end says where its file is; the picture is cached under the key.
    if (engine::ImagePtr cached = engine().Get<Utils::TextureCache>().Find(address)) {
        deliver(cached);
        return;
    }
    // Shown at once because the address and then the file must still be fetched. It also remains
    // the final icon without a sign-in, or when the address or the picture cannot be had.
    result(texIconDefault);
    platform::BackendClient& backend = Backend(*this);
    if (!backend.IsSignedIn()) return;
    backend.Call(op::GetContentDownloadUrl, {{"key", address}},
        [this, address, deliver](const nlohmann::json& data) {
            const std::string url = TextOf(data, "url");
            if (url.empty()) return;
            // The default icon shown meanwhile stays when the picture fails.
            Extensions::LoadTexture(*this, url, nullptr, [this, address, deliver](engine::ImagePtr image) {
                if (!image) Error("The icon " + address + " did not download or decode from its address");
                deliver(std::move(image));
            }, true, address);
        },
        [this, address](const platform::BackendError& error) {
            Error("The icon " + address + " has no address: " + error.Report());
        },
        this);
}

}  // namespace Tessil::Modules
