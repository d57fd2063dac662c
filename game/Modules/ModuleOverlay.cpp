/*
 * Runs the display shown during a match: names, icons, ranks, scores, clock, status text, pause
 * button and emotes. A new board or a restart goes through UpdateOverlay, which resets what
 * belongs to one match and fills everything in; after that the match's events make small changes
 * through OnTurn, ToggleOverlay and OnEnemyGone. Blue is the first player's side throughout, so
 * the local player's colour decides which block is whose. Pictures and the opponent's rank arrive
 * later and are dropped if another match has taken over.
 */
#include "Modules/ModuleOverlay.h"

#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "Extensions.h"
#include "Modules/AI/ModuleAI.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleLeaderboard.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/ModuleTutorial.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Dialogs/DialogPause.h"
#include "UI/PlayerInfo.h"
#include "UI/PlayerPicture.h"
#include "UI/Views/ViewGameover.h"

namespace Tessil::Modules {

using UI::Views::ViewOverlay;

ModuleOverlay::ModuleOverlay()
    : match(this), board(this), bacteria(this), ai(this), lang(this), tutorial(this), pause(this), dialog(this),
      gameover(this), network(this), social(this, Injection::Optional), leaderboard(this) {}
ModuleOverlay::~ModuleOverlay() = default;

void ModuleOverlay::OnInit() {
    ViewOverlay* overlay = View();
    if (overlay) overlay->OnMuteClick.Subscribe([this](bool muted) { isEmoteMuted = muted; }, this);
    if (overlay) overlay->OnEmoteClick.Subscribe([this](int emote) { SendEmote(emote); }, this);
    if (network) network->OnMatchMessage.Subscribe([this](const Network::MatchMessage& m) { OnNetworkEvent(m); }, this);
    if (board) board->OnBoardCreated.Subscribe([this] { OnBoardCreated(); }, this);
    if (match) {
        match->OnCancel.Subscribe([this](Player::Types) { OnMatchEndOrCancel(); }, this);
        match->OnEnd.Subscribe([this](Player::Types) { OnMatchEndOrCancel(); }, this);
        match->OnRestart.Subscribe([this] { UpdateOverlay(); }, this);
        match->OnPause.Subscribe([this](bool paused) { ToggleOverlay(paused); }, this);
        match->OnTurn.Subscribe([this](Player::Types turn) { OnTurn(turn); }, this);
        match->OnEnemyLost.Subscribe([this] { OnEnemyGone(); }, this);
        // The handler uses the view without a check of its own, so it is subscribed only when
        // there is one.
        if (overlay) match->OnTimerSet.Subscribe([overlay](float seconds) { overlay->SetTimerValue(seconds); }, this);
    }
    if (ai && overlay) ai->OnThinking.Subscribe([overlay](bool thinking) { overlay->ShowStatusText(thinking); }, this);
    if (tutorial) tutorial->OnTutorialDialogShow.Subscribe([this](bool shown) { ToggleOverlay(shown); }, this);
    if (bacteria) bacteria->OnBacteriaInitialied.Subscribe([this] { UpdateScores(); }, this);
    if (overlay) overlay->HidePanelEmotes();
}

// Without a language module the id itself is shown.
std::string ModuleOverlay::GetLocal(const std::string& id) const { return lang ? lang->GetLocal(id) : id; }

void ModuleOverlay::OnBoardCreated() {
    // Filled in before it is shown, so the names and scores of an earlier match do not appear.
    UpdateOverlay();
    if (View() && match && !match->IsEnded()) View()->Show();
}

void ModuleOverlay::UpdateOverlay() {
    ViewOverlay* overlay = View();
    if (!overlay || !match) return;
    const bool online = match->IsOnlineMatch();
    std::string p1, p2;
    if (match->IsHotseat()) {
        p1 = GetLocal("player") + " 1";
        p2 = GetLocal("player") + " 2";
    } else {
        p1 = Extensions::Capitalize(GetLocal("you"));
        // In an online match these names are placeholders; UpdateOnlinePlayers replaces them at
        // the end of UpdateOverlay.
        p2 = GetLocal("bot");
    }
    isFirstTurn = true;
    enemyGone_ = false;
    overlay->ShowTimer(online && match->CurrentTurn() == match->PlayerType());
    overlay->SetBtnPauseSprite(match->Type());
    overlay->SetPlayerNames(p1, p2);
    overlay->ShowRanks(online);
    // Only the wording is chosen here, and the text stays hidden until a turn of the other side.
    // This also replaces the notice that an earlier opponent was gone.
    overlay->SetStatusText(GetLocal(online ? "enemy_thinking" : "ai_thinking"));
    overlay->ShowStatusText(false);
    overlay->ShowButtonEmotes(online);
    overlay->ShowPause(!match->IsTutorial());
    overlay->ShowSkipTutorialButton(match->IsTutorial());
    overlay->SetEmoteSkin(match->PlayerType() == Player::Types::Blue ? emotesBlueBtnSkins : emotesRedBtnSkins);
    if (board) overlay->SetScoreMaxValue(board->GetEmptyCellsAmount());
    // Has to follow the resets above: it needs isFirstTurn raised to announce the local player's
    // first turn, and it may show the status text that was hidden a few lines earlier.
    OnTurn(match->CurrentTurn());
    UpdateButtonPauseBehavior();
    UpdatePlayersInfo(match->PlayerType() == Player::Types::Blue);
}

void ModuleOverlay::OnTurn(Player::Types turn) {
    ViewOverlay* overlay = View();
    if (!overlay || !match) return;
    if (!match->IsHotseat()) {
        // In a hotseat match both sides share the device, so there is no local turn to tell apart
        // and this block is skipped.
        const bool local = turn == match->PlayerType();
        const bool othersThink = match->IsAiMatch() || match->IsOnlineMatch();
        if (othersThink && !local) overlay->ShowStatusText(true);
        // Online nobody else hides them: the status ends with the opponent's move, the clock with ours;
        // the word that the opponent is gone stays until the match ends.
        if (match->IsOnlineMatch()) {
            if (local && !enemyGone_) overlay->ShowStatusText(false);
            if (!local) overlay->ShowTimer(false);
        }
        if (local && match->IsOnlineMatch()) overlay->ShowTimer(true);
        // Shown once per match, at the local player's first turn, even when the other side opens.
        if (local && isFirstTurn) {
            isFirstTurn = false;
            overlay->ShowAlert(GetLocal("your_turn"), overlay->clrNormal, 2.0f);
        }
    }
    overlay->HighlightActivePlayer(turn == Player::Types::Blue);
    UpdateScores();
}

void ModuleOverlay::UpdateScores() {
    if (View() && match) View()->SetScores(match->ScoreP1(), match->ScoreP2());
}

void ModuleOverlay::ToggleOverlay(bool hide) {
    ViewOverlay* overlay = View();
    if (!overlay) return;
    if (hide) {
        overlay->StopAllRoutines();
        overlay->Hide();
        return;
    }
    // Closing the pause screen or a tutorial dialog after the match has ended must not bring the
    // overlay back.
    if (match && match->IsEnded()) return;
    overlay->Show();
}

void ModuleOverlay::UpdateButtonPauseBehavior() {
    ViewOverlay* overlay = View();
    if (!overlay) return;
    engine::Event<>& click = overlay->OnPauseClick;
    // This runs again for each match; without dropping the old handler one click would also run
    // those of earlier matches, perhaps pausing and asking to quit at once.
    if (pauseClick_) click.Unsubscribe(pauseClick_);
    if (match && match->IsOnlineMatch()) {
        // An online match is not paused: the button asks whether to give up instead, and only a
        // yes cancels the match.
        pauseClick_ = click.Subscribe([this] {
            if (!dialog) return;
            UI::Dialogs::DialogCustom* box = dialog.get();
            dialog->Show(GetLocal("are_you_sure"), GetLocal("warning_online_quit"), nullptr,
                         [this, box] {
                             match->Cancel();  // the local player forfeits
                             box->Hide();
                         },
                         [box] { box->Hide(); });
        }, this);
        return;
    }
    pauseClick_ = click.Subscribe([this] {
        match->Pause(true);
        if (pause) pause->Show();
    }, this);
}

void ModuleOverlay::UpdatePlayersInfo(bool isLocalPlayerBlue) {
    ViewOverlay* overlay = View();
    if (!overlay || !match) return;
    ++playersShown_;  // answers still on their way for an earlier match are dropped
    const Art::UiArt& art = Art::DrawUiArt();
    // The game-over blocks show the same two players; no hat of an earlier match stays on them.
    for (UI::PlayerInfo* info : {overlay->infoP1, overlay->infoP2, GameoverBlock(true), GameoverBlock(false)}) {
        if (!info) continue;
        // The defaults go on first and the pictures asked for below replace them when they come,
        // so a player without a picture does not keep that of an earlier one.
        info->SetIcon(art.avatarDefault);
        info->SetHat(nullptr, {});
    }
    if (match->IsAiMatch() || match->IsTutorial()) {
        UI::PlayerInfo* bot = isLocalPlayerBlue ? overlay->infoP2 : overlay->infoP1;
        // The bot takes the side the local player does not have; its own picture is preferred over
        // the common one.
        if (bot) bot->SetIcon(ai && ai->texBotAvatar ? ai->texBotAvatar : art.avatarBot);
        if (social)
            ShowPlayer(social->PlayerID(), {isLocalPlayerBlue ? overlay->infoP1 : overlay->infoP2, GameoverBlock(isLocalPlayerBlue)});
    }
    if (match->IsOnlineMatch()) UpdateOnlinePlayers(isLocalPlayerBlue);
}

UI::PlayerInfo* ModuleOverlay::GameoverBlock(bool blue) const {
    if (!gameover) return nullptr;
    return blue ? gameover->infoP1 : gameover->infoP2;
}

void ModuleOverlay::ShowPlayer(const std::string& playerId, std::vector<UI::PlayerInfo*> blocks) {
    if (!social) return;
    const int shown = playersShown_;
    // The check is handed over with the request so a late picture can be refused. The weak pointer
    // is tested first, because playersShown_ cannot be read once this module is gone. A picture
    // asked for at count 3 is dropped when the count has reached 4.
    UI::ShowPlayerPicture(*social, playerId, std::move(blocks), [this, alive = std::weak_ptr<int>(alive_), shown] {
        return !alive.expired() && playersShown_ == shown;
    });
}

void ModuleOverlay::UpdateOnlinePlayers(bool isLocalPlayerBlue) {
    ViewOverlay* overlay = View();
    const std::string local = (social ? social->Nickname() : std::string()) + " (" + GetLocal("you") + ")";
    const std::string enemy = match->LastOpponentName() + " (" + GetLocal("enemy") + ")";
    // The first name belongs to Blue, so the order is swapped when the local player is Red.
    overlay->SetPlayerNames(isLocalPlayerBlue ? local : enemy, isLocalPlayerBlue ? enemy : local);
    const std::string opponent = match->LastOpponentId();
    // Each player's icon and hat on its overlay block and its game-over block.
    UI::PlayerInfo* localBlock = isLocalPlayerBlue ? overlay->infoP1 : overlay->infoP2;
    UI::PlayerInfo* enemyBlock = isLocalPlayerBlue ? overlay->infoP2 : overlay->infoP1;
    if (social) ShowPlayer(social->PlayerID(), {localBlock, GameoverBlock(isLocalPlayerBlue)});
    ShowPlayer(opponent, {enemyBlock, GameoverBlock(!isLocalPlayerBlue)});
    if (!leaderboard) return;
    // The local rank at once; the opponent's once its statistics arrive.
    const int localRank = leaderboard->PlayerRank();
    // The opponent's side shows 0 until its statistics arrive.
    overlay->SetRanks(isLocalPlayerBlue ? localRank : 0, isLocalPlayerBlue ? 0 : localRank);
    if (opponent.empty()) return;
    // The cache flag has no effect for another player: GetStats keeps only the local player's
    // statistics, so this asks the server.
    leaderboard->GetStats(opponent, true, [this, localRank, isLocalPlayerBlue, opponent](const Leaderboard::Stats& stats) {
        ViewOverlay* shown = View();
        // The view, the match or the opponent may have changed while the request was under way.
        if (!shown || !match || match->LastOpponentId() != opponent) return;
        const int enemyRank = Leaderboard::ValueOf(stats, "rank").value_or(0);
        // Both ranks are set together, the local one as it was at the start. A local Blue with 12
        // against 15 gives 12 and 15; a local Red gives 15 and 12.
        shown->SetRanks(isLocalPlayerBlue ? localRank : enemyRank, isLocalPlayerBlue ? enemyRank : localRank);
    });
}

void ModuleOverlay::OnEnemyGone() {
    ViewOverlay* overlay = View();
    // Once the match has ended the notice has no use, and only an online match has an opponent who
    // can drop out.
    if (!overlay || !match || !match->IsOnlineMatch() || match->IsEnded()) return;
    // The match still ends by the clock; meanwhile the player knows why nothing moves.
    enemyGone_ = true;
    overlay->SetStatusText(GetLocal("enemy_disconnected"));
    overlay->ShowStatusText(true);
}

void ModuleOverlay::OnNetworkEvent(const Network::MatchMessage& message) {
    if (message.code != Network::EventCode::OnEmoteSent || isEmoteMuted || !View() || !match) return;
    // The number comes from the other device and is cast to Emote below, so one outside the known
    // range is ignored.
    if (message.value < 0 || message.value >= kEmoteCount) return;
    View()->ShowEmote(static_cast<Emote>(message.value), match->EnemyType());
}

void ModuleOverlay::OnMatchEndOrCancel() {
    if (!View()) return;
    // Running routines are stopped before hiding, as in ToggleOverlay.
    View()->StopAllRoutines();
    View()->Hide();
}

void ModuleOverlay::SendEmote(int emoteIndex) {
    if (emoteIndex < 0 || emoteIndex >= kEmoteCount || !View() || !match) return;
    // Shown here at once, muted or not; only sent when the other device may hear it.
    View()->ShowEmote(static_cast<Emote>(emoteIndex), match->PlayerType());
    // Muting works both ways: incoming emotes are ignored in OnNetworkEvent and the player's own
    // are not sent.
    if (!network || !network->IsInRoom() || isEmoteMuted) return;
    Network::MatchMessage emote;
    emote.code = Network::EventCode::OnEmoteSent;
    emote.value = emoteIndex;
    network->SendMatchMessage(emote);
}

}  // namespace Tessil::Modules
