#pragma once
// The player's statistics and the leaderboard screen. The local player's
// statistics ("rank", "wins", "loses", "games_left", and "pos", the place the
// server computes) are read through the back-end's "GetStats" script after
// each sign-in and kept here as LocalStats; OnLocalStatsUpdated tells the
// home screen and whoever shows a rank. Each showing of the leaderboard asks
// the back-end for the top players and for the player's own place.
//
// Every wait ends: a top list that cannot be had (no sign-in, no answer in
// the client's time limit, an error) puts the screen in its failed state,
// with a button to try again, and the next showing tries again too. The own
// place is a bonus on top: without it the player's line comes from
// LocalStats, or stays hidden.
//
// The changes of an online match (RankRewards.h) are computed on the device
// at its end and written with the back-end's statistics update, which takes
// them only as the result of one paid match. An online match the app was
// stopped in (ModuleMatch's IsMatchLeft, still set at the next sign-in)
// costs the penalty then, once: the flag is cleared only when the update
// was taken, so a failed one is tried again at the following sign-in.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Event.h"
#include "Modules/Leaderboard/RankRewards.h"
#include "Modules/Match/Player.h"
#include "Modules/ModuleWithView.h"
#include "UI/Views/Leaderboard/Item.h"
#include "UI/Views/ViewLeaderboard.h"

namespace platform {
class BackendClient;
}

namespace Tessil::UI::Views {
class ViewHome;
class ViewPopup;
}

namespace Tessil::Modules {

class ModuleLanguage;
class ModuleMatch;
class ModuleNetwork;

// One entry of a leaderboard answer.
struct LeaderboardEntry {
    std::string PlayFabId;
    std::string DisplayName;
    std::string AvatarUrl;
    int Position = 0;  // 0-based
    int StatValue = 0;
};

class ModuleLeaderboard : public ModuleWithView<UI::Views::ViewLeaderboard> {
public:
    using Stats = Leaderboard::Stats;
    ModuleLeaderboard();
    ~ModuleLeaderboard() override;

    // Scene settings.
    int topPlayersLimit = 10;  // entries asked for and shown in the top list
    int highReward = 8;
    int midReward = 7;
    int lowReward = 6;
    std::vector<std::string> statsNames{"rank", "wins", "loses", "games_left"};

    bool isRefreshingView = false;
    std::optional<Stats> LocalStats;

    engine::Event<int> OnMatchLeaveAccept;  // the rank points the penalty changed (0 or less)
    // The server holds that no penalty is owed (its record of the match says the player did not
    // leave, or the match was scored already): the abandoned match is forgotten without one.
    engine::Event<> OnMatchLeaveNotOwed;
    engine::Event<const Stats&> OnLocalStatsUpdated;
    engine::Event<int> OnRankRewardSet;

    // The "rank" of LocalStats, 0 without one; writing adds the record (and the list) when missing.
    int PlayerRank() const;
    void SetPlayerRank(int rank);

    // The statistics of any player; the local player's from LocalStats when useCache is set and
    // they are known. No sign-in, no answer.
    void GetStats(const std::string& playerId, bool useCache, std::function<void(const Stats&)> result);

    // The signed rank points of a match for the local side, announced with OnRankRewardSet.
    int GetRankReward(Player::Types winner, bool wasCanceled, int playerRank, int enemyRank);
    // The points of the online match that ended last and the rank it began with; none before the
    // end of the running (or first) online match.
    std::optional<int> LastRankReward() const { return lastRankReward_; }
    int RankBeforeLastMatch() const { return onlineRankAtStart_.value_or(PlayerRank()); }
    // Writes the local statistics; on success they become LocalStats and done runs.
    // notOwed runs when the server refuses the update for good as not what its record of the
    // match says (or as scored already).
    void SetStats(const Stats& stats, std::function<void()> done = nullptr, std::function<void()> notOwed = nullptr);
    // The statistics update itself; attempt counts its tries (see Network/RecordedResult.h).
    void SendStats(const Stats& stats, std::function<void()> done, std::function<void()> notOwed, int attempt);

    // The screen: the top list (at most maxCap of entries) and the player's own line. The local
    // player's name gets " (you)" in the active language.
    void SetView(const std::vector<LeaderboardEntry>& entries, const std::optional<LeaderboardEntry>& player,
                 int maxCap);
    // Each showing of the screen: a fresh top list and own place.
    void UpdateView();

protected:
    void OnInit() override;

private:
    void OnPreAuth();
    void OnOnlineMatchCreated();
    void OnMatchEnd(Player::Types winner, bool wasCanceled);
    void PenaliseAbandonedMatch();
    void GetHighscores(std::function<void(std::vector<LeaderboardEntry>)> result, std::function<void()> failed);
    void GetPlayerHighscore(std::function<void(std::optional<LeaderboardEntry>)> result);
    void CacheLeaderboardPlayer(const LeaderboardEntry& entry);
    void SetLocalStats(Stats stats);
    void RefreshFailed();
    std::string LocalPlayerId() const;
    platform::BackendClient* Backend();  // the client when signed in, else null
    std::string YouSuffix();
    UI::Views::Leaderboard::Item ToItem(const LeaderboardEntry& entry, bool local);

    // What the screen shows now, so a change of language can write its " (you)" anew.
    std::optional<std::vector<LeaderboardEntry>> shownEntries_;
    std::optional<LeaderboardEntry> shownPlayer_;

    // The two ranks as the online match began, so neither side's update at the end changes the other's points.
    std::optional<int> onlineRankAtStart_, opponentRankAtStart_;
    bool penaltyInFlight_ = false;
    std::optional<int> lastRankReward_;

    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleLanguage> lang;
    Injection::Inject<UI::Views::ViewHome> home;
    // Tells the player when a match's result never reached the server.
    Injection::Inject<UI::Views::ViewPopup> popup;
};

}  // namespace Tessil::Modules
