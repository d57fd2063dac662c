/*
 * Fills the screen that follows a match and lets the player look back at the board. Show resets
 * the labels, then takes names, scores and winner from the match module and ranks from the
 * leaderboard; SetData does the largest part and passes on to the title, pictures and profile
 * buttons. Coin and rank rewards can arrive later through events, which start their own count-ups.
 * Each count-up has a routine handle that is stopped before a new start, so two routines never
 * write one label. Picture requests are tied to the showing that made them.
 */
#include "UI/Views/ViewGameover.h"

#include "engine/Anim/ClipAnimation.h"
#include "engine/Storage/Prefs.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Extensions.h"
#include "Modules/AI/ModuleAI.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleAudio.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Store/ModuleStore.h"
#include "Art/UiArt.h"
#include "UI/Dialogs/DialogProfile.h"
#include "UI/PlayerInfo.h"
#include "UI/PlayerPicture.h"
#include "Utils/StoredValue.h"

namespace Tessil::UI::Views {

namespace {
// Seconds the coin and rank rewards take to count up; the scores use scoreTickTime instead.
constexpr float kCoinCountTime = 0.8f;
constexpr float kRankCountTime = 0.75f;
// The wallet's stored balance; the wallet module owns it, the screen only reads.
const Utils::StoredValue kPlayerBalance{"PlayerBalance", 500};

// Scene parts may be left unset, so a null object is passed over.
void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

// The profile dialog alone is optional; BindProfiles disables the profile buttons without it.
ViewGameover::ViewGameover()
    : ai(this), match(this), board(this), bacteria(this), lang(this), audio(this), store(this), leaderboard(this),
      social(this), profile(this, Injection::Optional) {}

std::string ViewGameover::GetLocal(const std::string& id) const { return lang ? lang->GetLocal(id) : id; }

void ViewGameover::Awake() {
    View::Awake();
    if (btnShowBoard) Extensions::SetClickAction(*btnShowBoard, [this] { ShowGameField(true); });
    if (btnBackFromBoard) Extensions::SetClickAction(*btnBackFromBoard, [this] { ShowGameField(false); });
    if (btnRestart) Extensions::SetClickAction(*btnRestart, [this] { OnRestartClicked.Raise(); });
    if (btnHome) Extensions::SetClickAction(*btnHome, [this] { OnHomeClicked.Raise(); });
    if (btnShare) Extensions::SetClickAction(*btnShare, [this] {
        if (social) social->StartSharing();
    });
    if (btnRate) Extensions::SetClickAction(*btnRate, [this] {
        if (social) social->RateUs();
    });
    // The coins a match earned are the wallet's answer alone; without one the screen shows none.
    if (store) store->OnCoinRewardSet.Subscribe([this](int reward) { SetCoinsReward(reward); }, this);
    if (leaderboard) {
        leaderboard->OnRankRewardSet.Subscribe([this](int reward) { SetRankReward(reward); }, this);
        // The local block's rank follows the statistics as they are written.
        leaderboard->OnLocalStatsUpdated.Subscribe([this](const Modules::ModuleLeaderboard::Stats& stats) {
            // A hidden screen can skip the update, since ShowRanks writes the rank again on the
            // next Show.
            if (!IsVisible() || !match || !match->IsOnlineMatch()) return;
            // infoP1 is Blue's block and infoP2 is Red's, so the local player's block depends on
            // the colour played in this match.
            PlayerInfo* local = match->PlayerType() == Player::Types::Blue ? infoP1 : infoP2;
            if (const auto rank = Modules::Leaderboard::ValueOf(stats, "rank"); rank && local && local->txtRank)
                local->txtRank->text = std::to_string(*rank);
        }, this);
    }
    // The balance shown follows every change of the wallet, like every other balance label.
    if (store)
        store->OnBalanceSet.Subscribe([this](Modules::ModuleStore*, const Modules::OnBalanceSetHandler& change) {
            if (txtStatsCoins) txtStatsCoins->text = std::to_string(change.New);
        }, this);
    if (lang)
        lang->OnLanguageSet.Subscribe([this](const Modules::Language&) {
            if (!IsVisible() || !match || !match->LastWinner()) return;
            UpdateTitle();
            UpdateNames();
            UpdateNote();
        }, this);
}

void ViewGameover::Show() {
    View::Show();
    showingField_ = false;
    if (canvasGroup) canvasGroup->alpha = 1;
    if (btnBackFromBoard) btnBackFromBoard->gameObject().SetActive(false);
    if (board) board->IsActive(false);
    if (bacteria) bacteria->IsActive(false);
    SetActive(psRibbons, true);
    // The count-ups start from 0, and the labels keep it if SetData returns early because the
    // match is not initialized.
    for (PlayerInfo* info : {infoP1, infoP2})
        if (info && info->txtScore) info->txtScore->text = "0";
    // OnBalanceSet reports changes only, so the balance at opening is read from storage.
    if (txtStatsCoins) txtStatsCoins->text = std::to_string(kPlayerBalance.AsInt(*engine().FindService<engine::Prefs>()));
    // An earlier match's coins are not this one's: the label waits for this match's reward.
    StopRoutine(coinsRoutine_);
    if (txtCoinsReward) txtCoinsReward->SetEnabled(false);
    // Names go in before SetData, because the title of a hotseat match is built from the winner's
    // name label.
    UpdateNames();
    if (match) SetData(match->ScoreP1(), match->ScoreP2());
    ShowRanks();
    UpdateNote();
}

// Explains an online match that was cut short. In other cases the id stays empty, which clears the
// text and hides the label, so no note is left from an earlier match.
void ViewGameover::UpdateNote() {
    if (!txtNote) return;
    std::string id;
    if (match && match->IsOnlineMatch() && match->IsCanceled() && match->LastWinner()) {
        const bool won = *match->LastWinner() == match->PlayerType();
        switch (match->LastEndReason()) {
            case Match::EndReasons::OpponentLeft: id = "gameover_enemy_left"; break;
            // An opponent who left the room mid-turn ran out of time only because it was gone.
            case Match::EndReasons::TimeOut:
                // A local player who lost by time reads "gameover_time_out"; a winner reads that
                // the opponent disconnected if it is gone, or else that it ran out of time.
                id = !won ? "gameover_time_out" : match->IsEnemyLost() ? "gameover_enemy_disconnected" : "gameover_enemy_time_out";
                break;
            default: break;  // the local player left, and knows it
        }
    }
    txtNote->text = id.empty() ? "" : GetLocal(id);
    txtNote->gameObject().SetActive(!id.empty());
}

// The value passed in is not used: ShowRanks asks the leaderboard for it. A reward that comes
// while the screen is hidden is therefore still found by the next Show.
void ViewGameover::SetRankReward(int) {
    if (IsVisible()) ShowRanks();
}

// Runs from Show and again when the reward arrives, so it has to give the right labels both with
// and without a known reward.
void ViewGameover::ShowRanks() {
    if (!match || !match->IsOnlineMatch() || !leaderboard) return;
    // The rank before the match's points are stored, and the points once they are known.
    const std::optional<int> reward = leaderboard->LastRankReward();
    // The reward is shown beside the rank, not added to it: a rank of 1200 that gained 15 reads
    // 1200 and "+15". Once the reward is known, the current rank may already include it, so the
    // earlier one is asked for.
    const int before = reward ? leaderboard->RankBeforeLastMatch() : leaderboard->PlayerRank();
    if (txtStatsRank) txtStatsRank->text = std::to_string(before);
    PlayerInfo* local = match->PlayerType() == Player::Types::Blue ? infoP1 : infoP2;
    PlayerInfo* enemy = local == infoP1 ? infoP2 : infoP1;
    if (local && local->txtRank) local->txtRank->text = std::to_string(before);
    const std::string opponent = match->LastOpponentId();
    if (enemy && !opponent.empty())
        leaderboard->GetStats(opponent, false, [this, enemy, opponent](const Modules::ModuleLeaderboard::Stats& stats) {
            // The answer may come after another match has begun; the id check keeps an old
            // opponent's rank out of the new one's block. Statistics without a rank show 0.
            if (match && match->LastOpponentId() == opponent && enemy->txtRank)
                enemy->txtRank->text = std::to_string(Modules::Leaderboard::ValueOf(stats, "rank").value_or(0));
        });
    // The old count is stopped before the label is emptied, or its next frame would write the
    // number back.
    StopRoutine(rankRoutine_);
    if (txtRankReward) txtRankReward->text = "";
    if (reward && txtRankReward) rankRoutine_ = StartRoutine(CR_CountRank(*reward, kRankCountTime));
}

// The screen turns transparent but is not hidden, so IsVisible() is untouched and the count-ups go
// on behind the board.
void ViewGameover::ShowGameField(bool show) {
    showingField_ = show;
    if (canvasGroup) canvasGroup->alpha = show ? 0.0f : 1.0f;
    SetActive(psRibbons, !show);
    if (btnBackFromBoard) btnBackFromBoard->gameObject().SetActive(show);
    if (board) board->IsActive(show);
    if (bacteria) bacteria->IsActive(show);
}

std::string ViewGameover::PlayerName(int number) {
    return (lang ? lang->GetLocal("player") : std::string("Player")) + " " + std::to_string(number);
}

// Chooses by kind of match: numbered players on one device, names with a "(you)" or "(enemy)" mark
// online, and plain words against the bot. If a block or its name label is missing, neither name
// is written.
void ViewGameover::UpdateNames() {
    if (!match || !infoP1 || !infoP2 || !infoP1->txtName || !infoP2->txtName) return;
    if (match->IsHotseat()) {
        infoP1->txtName->text = PlayerName(1);
        infoP2->txtName->text = PlayerName(2);
        return;
    }
    if (match->IsOnlineMatch()) {
        const std::string you = lang ? lang->GetLocal("you") : "you";
        const std::string them = lang ? lang->GetLocal("enemy") : "enemy";
        const std::string local = (social ? social->Nickname() : std::string()) + " (" + you + ")";
        const std::string enemy = match->LastOpponentName() + " (" + them + ")";
        // Blue always has the first block, so the local name moves to the second one when the
        // player was Red.
        const bool blue = match->PlayerType() == Player::Types::Blue;
        infoP1->txtName->text = blue ? local : enemy;
        infoP2->txtName->text = blue ? enemy : local;
        return;
    }
    // Here the word stands alone as a name and gets a capital; online it sits inside brackets and
    // keeps its small letter.
    infoP1->txtName->text = Extensions::Capitalize(lang ? lang->GetLocal("you") : "you");
    infoP2->txtName->text = lang ? lang->GetLocal("bot") : "bot";
}

void ViewGameover::SetData(int p1Score, int p2Score) {
    if (!match || !match->IsInitialized()) return;
    // Without a recorded winner the leader by score is taken; UpdateTitle uses the same rule, so
    // ribbon and title agree.
    const Player::Types winner = match->LastWinner().value_or(match->ScoreLeader());
    const bool blueWon = winner == Player::Types::Blue;
    if (imgRibbon) imgRibbon->sprite = blueWon ? sprRibbonBlue : sprRibbonRed;
    for (engine::UIImage* strip : ribbons)
        if (strip) strip->color = blueWon ? p1Color : p2Color;

    // The loser's count ends first and the winner's runs on alone: with a scoreTickTime of 1.5
    // seconds they take 1.0 and 1.5.
    const float winnerTime = scoreTickTime, otherTime = scoreTickTime * 2 / 3;
    StopRoutine(scoreP1Routine_);
    StopRoutine(scoreP2Routine_);
    if (infoP1 && infoP1->txtScore)
        scoreP1Routine_ = StartRoutine(CR_LerpScore(infoP1->txtScore, p1Score, blueWon ? winnerTime : otherTime));
    if (infoP2 && infoP2->txtScore)
        scoreP2Routine_ = StartRoutine(CR_LerpScore(infoP2->txtScore, p2Score, blueWon ? otherTime : winnerTime));

    UpdateTitle();
    // The local side is Blue in every match on one device, hotseat included.
    if (audio) audio->PlaySound(winner == match->PlayerType() ? "Win" : "Lose");

    const std::pair<PlayerInfo*, int> blocks[] = {{infoP1, p1Score}, {infoP2, p2Score}};
    // The bars take the final scores at once, while the labels beside them count up.
    for (auto [info, score] : blocks)
        if (info && info->score) info->score->SetValueWithoutNotify(static_cast<float>(score));

    // A hotseat match shows no coins, and ranks belong to online matches alone.
    SetActive(statsCoins, !match->IsHotseat());
    SetActive(statsRank, match->IsOnlineMatch());
    for (PlayerInfo* info : {infoP1, infoP2})
        if (info && info->goRank) info->goRank->SetActive(match->IsOnlineMatch());
    // Online the share button takes the restart's place beside home.
    SetActive(restart, !match->IsOnlineMatch());
    if (btnShare) btnShare->gameObject().SetActive(match->IsOnlineMatch());
    // Asked at a good moment only: after a win over someone, not in a match on one device.
    const bool wonAgainstSomeone = (match->IsAiMatch() || match->IsOnlineMatch()) && winner == match->PlayerType();
    if (btnRate) btnRate->gameObject().SetActive(wonAgainstSomeone);
    // The board button has its row to itself, unless the rating button shares it: then each takes a half.
    auto* boardRect = btnShowBoard ? btnShowBoard->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    auto* rateRect = btnRate ? btnRate->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    // With centred pivots, two widths of 450 at -235 and 235 cover -460 to -10 and 10 to 460,
    // which leaves a gap of 20. Alone, the board button is 800 wide in the middle. The size is set
    // both ways because the last match may have left the other layout.
    if (boardRect) {
        boardRect->sizeDelta = {wonAgainstSomeone ? 450.0f : 800.0f, boardRect->sizeDelta.y};
        boardRect->anchoredPosition = {wonAgainstSomeone ? -235.0f : 0.0f, 0};
    }
    if (rateRect) {
        rateRect->sizeDelta = {450.0f, rateRect->sizeDelta.y};
        rateRect->anchoredPosition = {235.0f, 0};
    }

    PlayerInfo* local = match->PlayerType() == Player::Types::Blue ? infoP1 : infoP2;
    PlayerInfo* enemy = local == infoP1 ? infoP2 : infoP1;
    ShowPictures(local, enemy);
    BindProfiles(local);
}

void ViewGameover::ShowPictures(PlayerInfo* local, PlayerInfo* enemy) {
    const Art::UiArt& art = Art::DrawUiArt();
    // The number rises even for a hotseat match, which requests no pictures, so that a late
    // picture from an earlier match cannot replace the default ones.
    const int showing = ++showings_;
    // A picture can arrive after the view is destroyed. The weak pointer is tested first because
    // showings_ is read through this, which is valid only while alive_ exists.
    const auto stillWanted = [this, alive = std::weak_ptr<int>(alive_), showing] {
        return !alive.expired() && showings_ == showing;
    };
    // The hats are the overlay's: it dressed these blocks when the match began.
    const PlayerPictureParts iconOnly{true, false};
    if (match->IsHotseat()) {
        for (PlayerInfo* info : {local, enemy})
            if (info) info->SetIcon(art.avatarDefault);
        return;
    }
    if (match->IsAiMatch() || match->IsTutorial()) {
        // The bot's own picture is used if the AI module has one, otherwise the drawn one.
        if (enemy) enemy->SetIcon(ai && ai->texBotAvatar ? ai->texBotAvatar : art.avatarBot);
    }
    if (!social) return;
    ShowPlayerPicture(*social, social->PlayerID(), {local}, stillWanted, iconOnly);
    if (match->IsOnlineMatch()) ShowPlayerPicture(*social, match->LastOpponentId(), {enemy}, stillWanted, iconOnly);
}

// Relies on SetData having checked match, which is used here without a test.
void ViewGameover::BindProfiles(PlayerInfo* local) {
    const bool online = match->IsOnlineMatch() && profile;
    const std::string opponent = match->LastOpponentId();
    for (auto [button, info] : {std::pair{btnP1, infoP1}, std::pair{btnP2, infoP2}}) {
        if (!button) continue;
        button->interactable = online;
        // The same buttons serve every match, so the old action is removed before a new one is
        // set; it could still open an earlier opponent's profile.
        button->onClick.Clear();
        if (!online) continue;
        if (info == local) {
            Extensions::SetClickAction(*button, [this] {
                if (profile) profile->ShowPlayerProfile();
            });
        } else if (!opponent.empty()) {
            Extensions::SetClickAction(*button, [this, opponent] {
                if (profile) profile->Show(opponent);
            });
        }
    }
}

void ViewGameover::UpdateTitle() {
    if (!match || !txtTitle) return;
    const Player::Types winner = match->LastWinner().value_or(match->ScoreLeader());
    if (match->IsHotseat()) {
        // The block with more points; a tie names Red, who wins it.
        const PlayerInfo* named = match->ScoreP1() > match->ScoreP2() ? infoP1 : infoP2;
        const std::string name = named && named->txtName ? named->txtName->text : "";
        txtTitle->text = name + " " + (lang ? lang->GetLocal("win") : "wins");
    } else {
        txtTitle->text = lang ? lang->GetLocal(winner == match->PlayerType() ? "title_win" : "title_lose") : "";
    }
    // The animation follows the winning colour, not the local player: a Red player who wins sees
    // "win-red" with the winning title.
    if (title) title->Play(winner == Player::Types::Red ? "win-red" : "win-blue", true);
}

void ViewGameover::SetCoinsReward(int reward) {
    if (txtStatsCoins) txtStatsCoins->text = std::to_string(kPlayerBalance.AsInt(*engine().FindService<engine::Prefs>()));
    // Stored before the label check, so AddCoinsReward has its base even when the scene has no
    // reward label.
    coinReward = reward;
    if (!txtCoinsReward) return;
    txtCoinsReward->SetEnabled(reward > 0);
    StopRoutine(coinsRoutine_);
    // The routine writes to txtCoinsReward without a check, so it may start only after the test
    // above.
    coinsRoutine_ = StartRoutine(CR_CountCoins(reward, kCoinCountTime));
}

void ViewGameover::AddCoinsReward(int coins) {
    if (coins <= 0) return;
    // The new sum is counted up from zero again: 10 coins added to a reward of 20 count from 0 to
    // 30. The null case starts from 0.
    SetCoinsReward(coinReward.value_or(0) + coins);
}

// Counts by elapsed time, so the length does not depend on the frame rate. For a score of 30 over
// 1.5 seconds the label reads 10 after 0.5 seconds. A duration of 0 skips the loop, and with it
// the division.
engine::Routine ViewGameover::CR_LerpScore(engine::Text* label, int score, float duration) {
    double t = 0;
    while (t < duration) {
        label->text = std::to_string(static_cast<int>(score * (t / duration)));
        co_await engine::wait::NextFrame();
        t += engine().time().deltaTime;
    }
    // The last step in the loop falls short of the score because fractions are cut off, so the
    // exact value is written at the end.
    label->text = std::to_string(score);
}

engine::Routine ViewGameover::CR_CountRank(int reward, float duration) {
    // A gain carries a plus; a loss its own minus.
    const std::string sign = reward > 0 ? "+" : "";
    double t = 0;
    while (t < duration) {
        // The cast cuts towards zero: halfway, a gain of 15 reads "+7" and a loss of 15 reads
        // "-7".
        txtRankReward->text = sign + std::to_string(static_cast<int>(reward * (t / duration)));
        co_await engine::wait::NextFrame();
        t += engine().time().deltaTime;
    }
    txtRankReward->text = sign + std::to_string(reward);
}

engine::Routine ViewGameover::CR_CountCoins(int reward, float duration) {
    double t = 0;
    while (t < duration) {
        // The plus can be fixed because SetCoinsReward disables the label unless the reward is
        // above zero.
        txtCoinsReward->text = "+" + std::to_string(static_cast<int>(reward * (t / duration)));
        co_await engine::wait::NextFrame();
        t += engine().time().deltaTime;
    }
    txtCoinsReward->text = "+" + std::to_string(reward);
}

}  // namespace Tessil::UI::Views
