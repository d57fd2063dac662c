/*
 * Keeps the local player's statistics, turns online matches into rank points and fills the
 * leaderboard screen. A sign-in starts either a plain read of the statistics or the penalty for a
 * match left unfinished. The creation of an online match notes both ranks; its end turns them into
 * points, which go out through SetStats and SendStats. The server's answers land in LocalStats,
 * and OnLocalStatsUpdated passes them on. The screen is filled by two requests in a row, the top
 * list and then the own place, ending in SetView or RefreshFailed, which both lower
 * isRefreshingView.
 */
#include "Modules/ModuleLeaderboard.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "CloudScript/AnswerFields.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Network/RecordedResult.h"
#include "UI/Views/ViewPopup.h"
#include "platform/Backend/BackendClient.h"
#include "Modules/Match/ModuleMatch.h"
#include "UI/Views/ViewHome.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

ModuleLeaderboard::ModuleLeaderboard() : network(this), match(this), lang(this), home(this), popup(this) {}
ModuleLeaderboard::~ModuleLeaderboard() = default;

void ModuleLeaderboard::OnInit() {
    if (network) network->OnPreAuth.Subscribe([this] { OnPreAuth(); }, this);
    if (match) {
        match->OnMatchCreated.Subscribe([this](Match::Types type) {
            // Other kinds of match leave the ranks and points of the last online match as they
            // were, so LastRankReward and RankBeforeLastMatch still answer for it.
            if (type == Match::Types::Online) OnOnlineMatchCreated();
        }, this);
        // Both ways a match can end share one handler; the flag is what tells a cancelled match
        // from one played out.
        match->OnEnd.Subscribe([this](Player::Types winner) { OnMatchEnd(winner, false); }, this);
        match->OnCancel.Subscribe([this](Player::Types winner) { OnMatchEnd(winner, true); }, this);
    }
    if (home) OnLocalStatsUpdated.Subscribe([this](const Stats& stats) { home->OnLocalStatsUpdated(stats); }, this);
    // The suffix is already written into the shown names, so a new language needs the rows
    // rebuilt, though no new request. SetView is handed its own remembered members here; its
    // assignments then copy each onto itself, which vector and optional allow. After a failed load
    // there is nothing to redraw.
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

// Changes the record in place and raises no event. A caller whose listeners must hear of it raises
// OnLocalStatsUpdated itself, as CacheLeaderboardPlayer does once the place is written too.
void ModuleLeaderboard::SetPlayerRank(int rank) {
    if (!LocalStats) LocalStats.emplace();
    if (CloudScript::StatisticValue* record = Leaderboard::Find(*LocalStats, "rank")) record->Value = rank;
    else LocalStats->push_back({"rank", rank});
}

// Besides returning the points it remembers them for LastRankReward and announces them, so a
// second call for the same match replaces the first figure and raises the event again. Without a
// match module the result counts as not won.
int ModuleLeaderboard::GetRankReward(Player::Types winner, bool wasCanceled, int playerRank, int enemyRank) {
    const bool weWon = match && winner == match->PlayerType();
    const int reward = Leaderboard::RankReward({highReward, midReward, lowReward}, weWon, wasCanceled, playerRank,
                                               enemyRank);
    lastRankReward_ = reward;
    OnRankRewardSet.Raise(reward);
    return reward;
}

std::string ModuleLeaderboard::YouSuffix() { return " (" + (lang ? lang->GetLocal("you") : std::string("you")) + ")"; }

// Place is passed on 0-based, so the leader has 0. An entry without a display name leaves Name
// unset and gets no suffix either, rather than showing a bare " (you)".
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
    // The refresh is over and its result remembered even when there is no view, so these lines
    // must stay ahead of the early return; otherwise the flag would block later refreshes.
    isRefreshingView = false;
    shownEntries_ = entries;
    shownPlayer_ = player;
    if (!board) return;
    const std::string me = LocalPlayerId();
    // A negative cap is raised to 0 before the cast, since as a size_t it would become huge and
    // let every entry through. With 4 entries a cap of 10 gives 4 rows and a cap of -1 gives none.
    const size_t n = std::min(entries.size(), static_cast<size_t>(std::max(maxCap, 0)));
    std::vector<UI::Views::Leaderboard::Item> items;
    // Without a known player id no row is marked as the local one; the check keeps an entry with
    // an empty id from matching an empty id here.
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

// Forgetting the shown entries makes the next UpdateView show the loading state again, and keeps a
// change of language from drawing an old list over the failed screen.
void ModuleLeaderboard::RefreshFailed() {
    isRefreshingView = false;
    shownEntries_.reset();
    if (UI::Views::ViewLeaderboard* board = View()) board->SetFailed();
}

// The new list is stored before the event is raised, so a listener that calls PlayerRank already
// gets the new rank.
void ModuleLeaderboard::SetLocalStats(Stats stats) {
    LocalStats = std::move(stats);
    OnLocalStatsUpdated.Raise(*LocalStats);
}

}  // namespace Tessil::Modules

// ---- the back-end's side
namespace Tessil::Modules {

namespace {

LeaderboardEntry EntryOf(const nlohmann::json& entry) {
    LeaderboardEntry e;
    e.PlayFabId = CloudScript::TextOf(entry, "playerId");
    e.DisplayName = CloudScript::TextOf(entry, "displayName");
    e.AvatarUrl = CloudScript::TextOf(entry, "avatarUrl");
    e.Position = CloudScript::IntOf(entry, "position", 0, 0);
    e.StatValue = CloudScript::IntOf(entry, "statValue", 0, 0);
    return e;
}

// The entries of a leaderboard answer that name a player.
std::vector<LeaderboardEntry> EntriesOf(const nlohmann::json& answer) {
    std::vector<LeaderboardEntry> entries;
    // An answer that is no object, lacks the field or holds something other than an array gives an
    // empty list. GetHighscores passes that on as a loaded board without rows, not as a failure.
    const auto list = answer.is_object() ? answer.find("leaderboard") : answer.end();
    if (list == answer.end() || !list->is_array()) return entries;
    for (const nlohmann::json& entry : *list) {
        LeaderboardEntry e = EntryOf(entry);
        // Dropping an entry does not shift the others: the place shown comes from Position, not
        // from the index in this list.
        if (!e.PlayFabId.empty()) entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace

// Looked up anew for each request, and again for a repeated one, because the sign-in may have
// changed since the last call.
platform::BackendClient* ModuleLeaderboard::Backend() {
    auto* backend = engine().FindService<platform::BackendClient>();
    return backend && backend->IsSignedIn() ? backend : nullptr;
}

std::string ModuleLeaderboard::LocalPlayerId() const { return network ? network->PlayerID() : std::string(); }

// The penalty reads the statistics itself, so it takes the place of the plain read. In the other
// branch the callback is empty because the read is wanted only for its side effect, the filling of
// LocalStats.
void ModuleLeaderboard::OnPreAuth() {
    // The rank the home screen shows, and the place the player's own line falls back on.
    if (match && match->IsMatchLeft()) PenaliseAbandonedMatch();
    else GetStats(LocalPlayerId(), false, [](const Stats&) {});
    // A screen that could not load for want of a sign-in loads now.
    if (UI::Views::ViewLeaderboard* board = View(); board && board->IsVisible() && !isRefreshingView) UpdateView();
}

// An empty id never counts as the local player. From the cache, result runs before this method
// returns; otherwise it runs when the answer comes. A failed request is only logged and result is
// not called.
void ModuleLeaderboard::GetStats(const std::string& playerId, bool useCache, std::function<void(const Stats&)> result) {
    const bool local = !playerId.empty() && playerId == LocalPlayerId();
    if (local && useCache && LocalStats) {
        if (result) result(*LocalStats);
        return;
    }
    platform::BackendClient* backend = Backend();
    if (!backend) return;
    const nlohmann::json argument = {{"stats", statsNames}, {"userId", playerId}};
    backend->ExecuteScript(
        "GetStats", argument,
        [this, local, result = std::move(result)](const nlohmann::json& answer) {
            const nlohmann::json empty;
            // Reading a missing key from a const json object is undefined in nlohmann::json, so
            // the key is checked first; without it StatisticsOf is given a null value.
            const auto list = answer.is_object() && answer.contains("Statistics") ? answer["Statistics"] : empty;
            Stats stats = CloudScript::StatisticsOf(list);
            // LocalStats is updated before result runs, so the callback may rely on it. The list
            // is passed as a copy because result still needs it.
            if (local) SetLocalStats(stats);
            if (result) result(stats);
        },
        [this](const platform::BackendError& error) { Error("Cannot read statistics: " + error.Report()); }, this);
}

void ModuleLeaderboard::PenaliseAbandonedMatch() {
    // One sign-in may follow another before the first answer; the penalty is asked for once.
    if (penaltyInFlight_) return;
    penaltyInFlight_ = true;
    // The cache is passed over so that the penalty is taken from the figures the server holds now.
    GetStats(LocalPlayerId(), false, [this](const Stats& stats) {
        const Stats after = Leaderboard::StatsAfterAbandonedMatch(stats, midReward);
        // The points it took (fewer than the penalty when the rank was lower), for the player to be told.
        const int change = Leaderboard::ValueOf(after, "rank").value_or(0) - Leaderboard::ValueOf(stats, "rank").value_or(0);
        // The change is the rank after minus the rank before, so a loss is negative: 20 before and
        // 13 after give -7. It is worked out ahead of the write, because by the time the first
        // callback runs LocalStats already holds the new rank.
        SetStats(
            after,
            [this, change] {
                penaltyInFlight_ = false;
                if (match) match->OnLeavePenaltyTaken(change);
                OnMatchLeaveAccept.Raise(change);
            },
            [this] {
                // SendStats has already lowered penaltyInFlight_ when it calls this.
                if (match) match->OnLeavePenaltyNotOwed();
                OnMatchLeaveNotOwed.Raise();
            });
    });
}

void ModuleLeaderboard::OnOnlineMatchCreated() {
    onlineRankAtStart_ = PlayerRank();
    // Cleared before the early return, so a match without a known opponent does not inherit the
    // rank or points of the one before.
    opponentRankAtStart_.reset();
    lastRankReward_.reset();
    if (!match || match->LastOpponentId().empty()) return;
    const std::string opponent = match->LastOpponentId();
    GetStats(opponent, false, [this, opponent](const Stats& stats) {
        // The answer may arrive after another match has begun; it counts only while the same
        // opponent is still the current one.
        if (match && match->LastOpponentId() == opponent) opponentRankAtStart_ = Leaderboard::ValueOf(stats, "rank").value_or(0);
    });
}

void ModuleLeaderboard::OnMatchEnd(Player::Types winner, bool wasCanceled) {
    if (!match || !match->IsOnlineMatch() || !Backend()) return;
    const bool weWon = winner == match->PlayerType();
    // The rank noted at the start is preferred over the present one. If it is 12 and the
    // opponent's never came, both sides enter the calculation with 12.
    const int playerRank = onlineRankAtStart_.value_or(PlayerRank());
    // Without the opponent's rank (its answer did not come) the match counts as between equals.
    const int enemyRank = opponentRankAtStart_.value_or(playerRank);
    const int reward = GetRankReward(winner, wasCanceled, playerRank, enemyRank);
    // With LocalStats known the callback runs at once; otherwise the statistics are read first and
    // the points, already announced, are added to what comes back.
    GetStats(LocalPlayerId(), true, [this, reward, weWon, wasCanceled](const Stats& stats) {
        SetStats(Leaderboard::StatsAfterMatch(stats, reward, weWon, wasCanceled));
    });
}

void ModuleLeaderboard::SetStats(const Stats& stats, std::function<void()> done, std::function<void()> notOwed) {
    if (!Backend()) return;
    // Listeners get the new figures at once, before the server has agreed, while LocalStats keeps
    // the old ones until SendStats has its answer.
    OnLocalStatsUpdated.Raise(stats);
    SendStats(stats, std::move(done), std::move(notOwed), 1);
}

void ModuleLeaderboard::SendStats(const Stats& stats, std::function<void()> done, std::function<void()> notOwed,
                                  int attempt) {
    platform::BackendClient* backend = Backend();
    // A repeated try runs later and may find the sign-in gone. Lowering the flag lets the next
    // sign-in ask for the penalty again.
    if (!backend) {
        penaltyInFlight_ = false;
        return;
    }
    // Made an array explicitly: a default json value is null, and an empty list would be sent as
    // that.
    nlohmann::json list = nlohmann::json::array();
    for (const CloudScript::StatisticValue& record : stats)
        list.push_back({{"StatisticName", record.StatisticName}, {"Value", record.Value}});
    // done is shared by the answer and a later try; only one of them runs it.
    auto shared = std::make_shared<std::function<void()>>(std::move(done));
    backend->Call(
        op::UpdatePlayerStatistics, {{"statistics", list}},
        [this, stats, shared](const nlohmann::json& answer) {
            // What was sent stands in when the answer has no statistics of its own.
            Stats stored = stats;
            if (answer.is_object() && answer.contains("statistics")) {
                Stats fromServer = CloudScript::StatisticsOf(answer["statistics"]);
                // The server's answer has no place: the one known is kept.
                if (const auto place = Leaderboard::ValueOf(stats, "pos")) fromServer.push_back({"pos", *place});
                if (!fromServer.empty()) stored = std::move(fromServer);
            }
            SetLocalStats(std::move(stored));
            // The default for done is an empty function, and calling one would throw.
            if (*shared) (*shared)();
        },
        [this, stats, shared, notOwed, attempt](const platform::BackendError& error) {
            // The room service's record of the match may be a moment behind the game's end of it.
            if (Network::MayAskAgain(error, attempt)) {
                // The count goes up with each try, which is what lets MayAskAgain end the series.
                // penaltyInFlight_ stays raised between tries, so a sign-in in the meantime starts
                // no second penalty.
                StartRoutine(Network::CR_AskAgainLater(
                    [this, stats, shared, notOwed, attempt] { SendStats(stats, *shared, notOwed, attempt + 1); }));
                return;
            }
            penaltyInFlight_ = false;
            Error("Cannot update the statistics: " + error.Report());
            if (notOwed && Network::IsSettledOtherwise(error)) notOwed();
            if (Network::IsNotRecordedYet(error) && popup && lang)
                popup->Show(lang->GetLocal(Network::kResultNotRecordedText), 0.25f, 3.5f, 1);
        },
        this);
}

void ModuleLeaderboard::UpdateView() {
    UI::Views::ViewLeaderboard* board = View();
    // No sign-in yet: one is started, and the screen says it cannot load until it succeeds
    // (OnPreAuth loads it then), rather than showing "loading" with nothing under way.
    if (!network || !network->IsPreAuthorized() || !Backend()) {
        // A refresh already under way is left to end by itself; its own callbacks decide what the
        // screen shows.
        if (!isRefreshingView) RefreshFailed();
        return;
    }
    if (isRefreshingView) return;
    // Raised before the requests start, because GetHighscores can fail at once and lower it
    // through RefreshFailed; raised afterwards it would stay up and block each later refresh.
    isRefreshingView = true;
    // A list already shown stays while the fresh one comes; otherwise the screen says it is loading.
    if (board && !shownEntries_) board->ShowLoading();
    GetHighscores(
        [this](std::vector<LeaderboardEntry> entries) {
            GetPlayerHighscore([this, entries = std::move(entries)](std::optional<LeaderboardEntry> own) {
                SetView(entries, own, topPlayersLimit);
            });
        },
        [this] { RefreshFailed(); });
}

void ModuleLeaderboard::GetHighscores(std::function<void(std::vector<LeaderboardEntry>)> result,
                                      std::function<void()> failed) {
    platform::BackendClient* backend = Backend();
    if (!backend) return failed();
    // Only the number asked for is held between 1 and 100: a limit of 0 asks for 1 and 250 asks
    // for 100. SetView still applies the limit as set, so 0 shows no rows.
    const nlohmann::json body = {{"statisticName", "rank"}, {"startPosition", 0},
                                 {"maxResultsCount", std::clamp(topPlayersLimit, 1, 100)}};
    backend->Call(
        op::GetLeaderboard, body,
        [this, result = std::move(result)](const nlohmann::json& answer) {
            std::vector<LeaderboardEntry> entries = EntriesOf(answer);
            // Done before result runs: if the player is in the top list, LocalStats gets the fresh
            // rank and place, which SetView can then use when the own entry does not come.
            for (const LeaderboardEntry& entry : entries) CacheLeaderboardPlayer(entry);
            result(std::move(entries));
        },
        [this, failed = std::move(failed)](const platform::BackendError& error) {
            Error("Cannot load the leaderboard: " + error.Report());
            failed();
        },
        this);
}

// Runs result on each path, with nothing when there is no sign-in, on an error, or when the answer
// lacks the player, because the top list waits for it.
void ModuleLeaderboard::GetPlayerHighscore(std::function<void(std::optional<LeaderboardEntry>)> result) {
    platform::BackendClient* backend = Backend();
    if (!backend) return result(std::nullopt);
    const nlohmann::json body = {{"statisticName", "rank"}, {"playerId", LocalPlayerId()}, {"maxResultsCount", 1}};
    // The top list is shown whatever happens to the own place: without it the player's line
    // falls back on the statistics.
    auto shared = std::make_shared<std::function<void(std::optional<LeaderboardEntry>)>>(std::move(result));
    backend->Call(
        op::GetLeaderboardAroundPlayer, body,
        [this, shared](const nlohmann::json& answer) {
            std::optional<LeaderboardEntry> own;
            for (LeaderboardEntry& entry : EntriesOf(answer))
                if (entry.PlayFabId == LocalPlayerId()) own = std::move(entry);
            if (own) CacheLeaderboardPlayer(*own);
            (*shared)(own);
        },
        [shared](const platform::BackendError&) { (*shared)(std::nullopt); }, this);
}

void ModuleLeaderboard::CacheLeaderboardPlayer(const LeaderboardEntry& entry) {
    if (entry.PlayFabId.empty() || entry.PlayFabId != LocalPlayerId()) return;
    // The board's figure is newer than the one read at sign-in when a match was scored since.
    if (LocalStats && PlayerRank() == entry.StatValue && Leaderboard::ValueOf(*LocalStats, "pos") == entry.Position)
        return;
    // Must come first: it creates LocalStats when there is none, and the lines below dereference
    // it.
    SetPlayerRank(entry.StatValue);
    if (CloudScript::StatisticValue* place = Leaderboard::Find(*LocalStats, "pos")) place->Value = entry.Position;
    else LocalStats->push_back({"pos", entry.Position});
    // Raised once both values are written, so no listener sees a new rank beside an old place.
    OnLocalStatsUpdated.Raise(*LocalStats);
}

}  // namespace Tessil::Modules
