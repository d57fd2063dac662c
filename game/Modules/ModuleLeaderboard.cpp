#include "Modules/ModuleLeaderboard.h"

#include <algorithm>

#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "UI/Views/ViewHome.h"

namespace Tessil::Modules {

ModuleLeaderboard::ModuleLeaderboard() : match(this), lang(this), home(this) {}
ModuleLeaderboard::~ModuleLeaderboard() = default;

void ModuleLeaderboard::OnInit() {
    if (home) OnLocalStatsUpdated.Subscribe([this](const Stats& stats) { home->OnLocalStatsUpdated(stats); }, this);
    if (lang) lang->OnLanguageSet.Subscribe([this](const Language&) {
        if (shownEntries_) SetView(*shownEntries_, shownPlayer_, topPlayersLimit);
    }, this);
    if (UI::Views::ViewLeaderboard* board = View()) {
        board->OnShow.Subscribe([this] { UpdateView(); }, this);
        board->OnRetryClicked.Subscribe([this] { UpdateView(); }, this);
        if (board->personalItem) board->personalItem->gameObject().SetActive(false);
        board->SetLoading(true);
    }
}

int ModuleLeaderboard::PlayerRank() const {
    if (!LocalStats) return 0;
    return Leaderboard::ValueOf(*LocalStats, "rank").value_or(0);
}

void ModuleLeaderboard::SetPlayerRank(int rank) {
    if (!LocalStats) LocalStats.emplace();
    if (CloudScript::StatisticValue* record = Leaderboard::Find(*LocalStats, "rank")) record->Value = rank;
    else LocalStats->push_back({"rank", rank});
}

int ModuleLeaderboard::GetRankReward(Player::Types winner, bool wasCanceled, int playerRank, int enemyRank) {
    const bool weWon = match && winner == match->PlayerType();
    const int reward = Leaderboard::RankReward({highReward, midReward, lowReward}, weWon, wasCanceled, playerRank,
                                               enemyRank);
    OnRankRewardSet.Raise(reward);
    return reward;
}

std::string ModuleLeaderboard::YouSuffix() { return " (" + (lang ? lang->GetLocal("you") : std::string("you")) + ")"; }

UI::Views::Leaderboard::Item ModuleLeaderboard::ToItem(const LeaderboardEntry& entry, bool local) {
    UI::Views::Leaderboard::Item item;
    item.ID = entry.PlayFabId;
    item.AvatarUrl = entry.AvatarUrl;
    item.Place = entry.Position;
    item.Rank = entry.StatValue;
    if (!entry.DisplayName.empty()) item.Name = local ? entry.DisplayName + YouSuffix() : entry.DisplayName;
    return item;
}

void ModuleLeaderboard::SetView(const std::vector<LeaderboardEntry>& entries,
                                const std::optional<LeaderboardEntry>& player, int maxCap) {
    UI::Views::ViewLeaderboard* board = View();
    isRefreshingView = false;
    shownEntries_ = entries;
    shownPlayer_ = player;
    if (!board) return;
    const std::string me = LocalPlayerId();
    const size_t n = std::min(entries.size(), static_cast<size_t>(std::max(maxCap, 0)));
    std::vector<UI::Views::Leaderboard::Item> items;
    for (size_t i = 0; i < n; ++i) items.push_back(ToItem(entries[i], !me.empty() && entries[i].PlayFabId == me));
    if (player) {
        board->Set(items, ToItem(*player, true));
        return;
    }
    // Without its own entry the player's line comes from the statistics read at sign-in; with
    // neither it stays hidden rather than showing a made-up place.
    board->Set(items, {});
    const auto place = LocalStats ? Leaderboard::ValueOf(*LocalStats, "pos") : std::nullopt;
    if (!place) {
        if (board->personalItem) board->personalItem->gameObject().SetActive(false);
        return;
    }
    LeaderboardEntry own;
    own.PlayFabId = me;
    own.Position = *place;
    own.StatValue = PlayerRank();
    board->SetPersonal(ToItem(own, true));
}

void ModuleLeaderboard::RefreshFailed() {
    isRefreshingView = false;
    shownEntries_.reset();
    if (UI::Views::ViewLeaderboard* board = View()) board->SetFailed();
}

void ModuleLeaderboard::SetLocalStats(Stats stats) {
    LocalStats = std::move(stats);
    OnLocalStatsUpdated.Raise(*LocalStats);
}

}  // namespace Tessil::Modules

// ---- the back-end's side, until the client is in
namespace Tessil::Modules {
void ModuleLeaderboard::OnPreAuth() {}
std::string ModuleLeaderboard::LocalPlayerId() const { return ""; }
void ModuleLeaderboard::GetStats(const std::string&, bool, std::function<void(const Stats&)>) {}
void ModuleLeaderboard::UpdateView() { RefreshFailed(); }
void ModuleLeaderboard::GetHighscores(std::function<void(std::vector<LeaderboardEntry>)>, std::function<void()> failed) { failed(); }
void ModuleLeaderboard::GetPlayerHighscore(std::function<void(std::optional<LeaderboardEntry>)> result) { result({}); }
void ModuleLeaderboard::CacheLeaderboardPlayer(const LeaderboardEntry&) {}
}  // namespace Tessil::Modules
