/*
 * Presents the result of a finished match. Show clears what the last match left on the labels,
 * fills in the names and hands both scores to SetData, which picks the winner and drives the
 * ribbon, title, sound, gauges, avatars and two count-up routines. Coins come separately: the
 * store's reward event leads to SetCoinsReward, whenever it is raised, and a third routine counts
 * them up. ShowGameField swaps the screen and the board by transparency, without hiding the view.
 */
#include "UI/Views/ViewGameover.h"

#include "engine/Anim/ClipAnimation.h"
#include "engine/Storage/Prefs.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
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
#include "Modules/Store/ModuleStore.h"
#include "Art/UiArt.h"
#include "UI/PlayerInfo.h"
#include "Utils/StoredValue.h"

namespace Tessil::UI::Views {

namespace {
constexpr float kCoinCountTime = 0.8f;
// The wallet's stored balance; the wallet module owns it, the screen only reads.
const Utils::StoredValue kPlayerBalance{"PlayerBalance", 500};

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

ViewGameover::ViewGameover()
    : ai(this), match(this), board(this), bacteria(this), lang(this), audio(this), store(this) {}

void ViewGameover::Awake() {
    View::Awake();
    if (btnShowBoard) Extensions::SetClickAction(*btnShowBoard, [this] { ShowGameField(true); });
    if (btnBackFromBoard) Extensions::SetClickAction(*btnBackFromBoard, [this] { ShowGameField(false); });
    if (btnRestart) Extensions::SetClickAction(*btnRestart, [this] { OnRestartClicked.Raise(); });
    if (btnHome) Extensions::SetClickAction(*btnHome, [this] { OnHomeClicked.Raise(); });
    // The coins a match earned are the wallet's answer alone; without one the screen shows none.
    if (store) store->OnCoinRewardSet.Subscribe([this](int reward) { SetCoinsReward(reward); }, this);
    // The balance shown follows every change of the wallet, like every other balance label.
    if (store)
        store->OnBalanceSet.Subscribe([this](Modules::ModuleStore*, const Modules::OnBalanceSetHandler& change) {
            if (txtStatsCoins) txtStatsCoins->text = std::to_string(change.New);
        }, this);
    if (lang)
        lang->OnLanguageSet.Subscribe([this](const Modules::Language&) {
            // Nothing needs rewriting while the screen is hidden or no winner is recorded; the
            // next Show writes names and title in the language then set.
            if (!IsVisible() || !match || !match->LastWinner()) return;
            UpdateTitle();
            UpdateNames();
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
    // SetData returns early when the match is not initialised, so the previous scores are cleared
    // here first.
    for (PlayerInfo* info : {infoP1, infoP2})
        if (info && info->txtScore) info->txtScore->text = "0";
    if (txtStatsCoins) txtStatsCoins->text = std::to_string(kPlayerBalance.AsInt(*engine().FindService<engine::Prefs>()));
    // An earlier match's coins are not this one's: the label waits for this match's reward.
    StopRoutine(coinsRoutine_);
    if (txtCoinsReward) txtCoinsReward->SetEnabled(false);
    // Names go before SetData: in hotseat its UpdateTitle builds the title from the name label of
    // the winning block.
    UpdateNames();
    if (match) SetData(match->ScoreP1(), match->ScoreP2());
}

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

void ViewGameover::UpdateNames() {
    // Both labels are needed; with either missing, neither name is written.
    if (!match || !infoP1 || !infoP2 || !infoP1->txtName || !infoP2->txtName) return;
    if (match->IsHotseat()) {
        infoP1->txtName->text = PlayerName(1);
        infoP2->txtName->text = PlayerName(2);
        return;
    }
    infoP1->txtName->text = Extensions::Capitalize(lang ? lang->GetLocal("you") : "you");
    infoP2->txtName->text = lang ? lang->GetLocal("bot") : "bot";
}

void ViewGameover::SetData(int p1Score, int p2Score) {
    if (!match || !match->IsInitialized()) return;
    // The recorded winner goes first; the score leader stands in only when none is recorded.
    const Player::Types winner = match->LastWinner().value_or(match->ScoreLeader());
    const bool blueWon = winner == Player::Types::Blue;
    if (imgRibbon) imgRibbon->sprite = blueWon ? sprRibbonBlue : sprRibbonRed;
    for (engine::UIImage* strip : ribbons)
        if (strip) strip->color = blueWon ? p1Color : p2Color;

    // With the default of 0.5 the winner's score counts for 0.5 s and the other for about 0.33 s,
    // so the winner's number settles last.
    const float winnerTime = scoreTickTime, otherTime = scoreTickTime * 2 / 3;
    // A count still running from an earlier call would write to the same label as the new one.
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
    // The gauge takes the final score at once, without raising its change event, while the text
    // counts up to it.
    for (auto [info, score] : blocks)
        if (info && info->score) info->score->SetValueWithoutNotify(static_cast<float>(score));

    SetActive(statsCoins, !match->IsHotseat());
    SetActive(restart, !match->IsOnlineMatch());

    const Art::UiArt& art = Art::DrawUiArt();
    // A Blue local player owns the first block, otherwise the second. The opponent gets the
    // default avatar in hotseat; in other matches the AI module's picture, or the drawn bot avatar
    // when that is not set.
    PlayerInfo* local = match->PlayerType() == Player::Types::Blue ? infoP1 : infoP2;
    PlayerInfo* enemy = local == infoP1 ? infoP2 : infoP1;
    if (local) local->SetIcon(art.avatarDefault);
    if (enemy) enemy->SetIcon(match->IsHotseat() ? art.avatarDefault : (ai && ai->texBotAvatar ? ai->texBotAvatar : art.avatarBot));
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
    if (title) title->Play(winner == Player::Types::Red ? "win-red" : "win-blue", true);
}

// Reads the stored balance again, so the total on screen is current when the reward appears. The
// reward is remembered before the label check, so AddCoinsReward has its sum even without a label.
// A reward of zero or less keeps the label disabled.
void ViewGameover::SetCoinsReward(int reward) {
    if (txtStatsCoins) txtStatsCoins->text = std::to_string(kPlayerBalance.AsInt(*engine().FindService<engine::Prefs>()));
    coinReward = reward;
    if (!txtCoinsReward) return;
    txtCoinsReward->SetEnabled(reward > 0);
    StopRoutine(coinsRoutine_);
    coinsRoutine_ = StartRoutine(CR_CountCoins(reward, kCoinCountTime));
}

// Adds to the last reward set, or to 0 if there was none, and runs the count again from the start:
// 50 plus 20 counts from +0 to +70.
void ViewGameover::AddCoinsReward(int coins) {
    if (coins <= 0) return;
    SetCoinsReward(coinReward.value_or(0) + coins);
}

// Shows the share of the score that matches the time passed, cut to a whole number: for a score of
// 30 over 0.5 s, the label reads 15 at 0.25 s. A duration of zero skips the loop, so nothing is
// divided by it. The label must be non-null, which SetData checks.
engine::Routine ViewGameover::CR_LerpScore(engine::Text* label, int score, float duration) {
    double t = 0;
    while (t < duration) {
        label->text = std::to_string(static_cast<int>(score * (t / duration)));
        co_await engine::wait::NextFrame();
        t += engine().time().deltaTime;
    }
    // The loop stops before the full share is reached, so the exact score is written here.
    label->text = std::to_string(score);
}

// Counts like CR_LerpScore, with a plus sign in front. It uses txtCoinsReward unchecked, so it may
// only be started after a null check such as the one in SetCoinsReward.
engine::Routine ViewGameover::CR_CountCoins(int reward, float duration) {
    double t = 0;
    while (t < duration) {
        txtCoinsReward->text = "+" + std::to_string(static_cast<int>(reward * (t / duration)));
        co_await engine::wait::NextFrame();
        t += engine().time().deltaTime;
    }
    txtCoinsReward->text = "+" + std::to_string(reward);
}

}  // namespace Tessil::UI::Views
