#include "Modules/ModuleOverlay.h"

#include "Art/UiArt.h"
#include "engine/UI/Button.h"
#include "Extensions.h"
#include "Modules/AI/ModuleAI.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleTutorial.h"
#include "Modules/Social/ModuleSocial.h"
#include "UI/Dialogs/DialogCustom.h"
#include "UI/Dialogs/DialogPause.h"
#include "UI/PlayerInfo.h"
#include "UI/Views/ViewGameover.h"

namespace Tessil::Modules {

using UI::Views::ViewOverlay;

ModuleOverlay::ModuleOverlay()
    : match(this), board(this), bacteria(this), ai(this), lang(this), tutorial(this), pause(this), dialog(this),
      gameover(this), social(this, Injection::Optional) {}
ModuleOverlay::~ModuleOverlay() = default;

void ModuleOverlay::OnInit() {
    ViewOverlay* overlay = View();
    if (overlay) overlay->OnMuteClick.Subscribe([this](bool muted) { isEmoteMuted = muted; }, this);
    if (overlay) overlay->OnEmoteClick.Subscribe([this](int emote) { SendEmote(emote); }, this);
    if (board) board->OnBoardCreated.Subscribe([this] { OnBoardCreated(); }, this);
    if (match) {
        match->OnCancel.Subscribe([this](Player::Types) { OnMatchEndOrCancel(); }, this);
        match->OnEnd.Subscribe([this](Player::Types) { OnMatchEndOrCancel(); }, this);
        match->OnRestart.Subscribe([this] { UpdateOverlay(); }, this);
        match->OnPause.Subscribe([this](bool paused) { ToggleOverlay(paused); }, this);
        match->OnTurn.Subscribe([this](Player::Types turn) { OnTurn(turn); }, this);
        if (overlay) match->OnTimerSet.Subscribe([overlay](float seconds) { overlay->SetTimerValue(seconds); }, this);
    }
    if (ai && overlay) ai->OnThinking.Subscribe([overlay](bool thinking) { overlay->ShowStatusText(thinking); }, this);
    if (tutorial) tutorial->OnTutorialDialogShow.Subscribe([this](bool shown) { ToggleOverlay(shown); }, this);
    if (bacteria) bacteria->OnBacteriaInitialied.Subscribe([this] { UpdateScores(); }, this);
    if (overlay) overlay->HidePanelEmotes();
}

std::string ModuleOverlay::GetLocal(const std::string& id) const { return lang ? lang->GetLocal(id) : id; }

void ModuleOverlay::OnBoardCreated() {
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
        p2 = GetLocal("bot");
    }
    isFirstTurn = true;
    overlay->ShowTimer(online && match->CurrentTurn() == match->PlayerType());
    overlay->SetBtnPauseSprite(match->Type());
    overlay->SetPlayerNames(p1, p2);
    overlay->ShowRanks(online);
    overlay->SetStatusText(GetLocal(online ? "enemy_thinking" : "ai_thinking"));
    overlay->ShowStatusText(false);
    overlay->ShowButtonEmotes(online);
    overlay->ShowPause(!match->IsTutorial());
    overlay->ShowSkipTutorialButton(match->IsTutorial());
    overlay->SetEmoteSkin(match->PlayerType() == Player::Types::Blue ? emotesBlueBtnSkins : emotesRedBtnSkins);
    if (board) overlay->SetScoreMaxValue(board->GetEmptyCellsAmount());
    OnTurn(match->CurrentTurn());
    UpdateButtonPauseBehavior();
    UpdatePlayersInfo(match->PlayerType() == Player::Types::Blue);
}

void ModuleOverlay::OnTurn(Player::Types turn) {
    ViewOverlay* overlay = View();
    if (!overlay || !match) return;
    if (!match->IsHotseat()) {
        const bool local = turn == match->PlayerType();
        const bool othersThink = match->IsAiMatch() || match->IsOnlineMatch();
        if (othersThink && !local) overlay->ShowStatusText(true);
        if (local && match->IsOnlineMatch()) overlay->ShowTimer(true);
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
    if (match && match->IsEnded()) return;
    overlay->Show();
}

void ModuleOverlay::UpdateButtonPauseBehavior() {
    ViewOverlay* overlay = View();
    if (!overlay) return;
    engine::Event<>& click = overlay->OnPauseClick;
    if (pauseClick_) click.Unsubscribe(pauseClick_);
    if (match && match->IsOnlineMatch()) {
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
    const Art::UiArt& art = Art::DrawUiArt();
    for (UI::PlayerInfo* info : {overlay->infoP1, overlay->infoP2}) {
        if (!info) continue;
        info->SetIcon(art.avatarDefault);
        info->SetHat(nullptr, {});
    }
    if (match->IsAiMatch() || match->IsTutorial()) {
        UI::PlayerInfo* bot = isLocalPlayerBlue ? overlay->infoP2 : overlay->infoP1;
        if (bot) bot->SetIcon(ai && ai->texBotAvatar ? ai->texBotAvatar : art.avatarBot);
        ShowLocalPlayer(isLocalPlayerBlue ? overlay->infoP1 : overlay->infoP2);
    }
}

void ModuleOverlay::ShowLocalPlayer(UI::PlayerInfo* info) {
    if (!info || !social) return;
    const std::string id = social->PlayerID();
    if (const Player* record = social->CachedPlayer(id); record && record->Icon) info->SetIcon(record->Icon);
    // The block lives as long as the overlay view; the answer is dropped once this module is gone.
    social->LoadHat(id, [info, alive = std::weak_ptr<int>(alive_)](engine::SpritePtr hat, engine::Vec2 offset) {
        if (!alive.expired()) info->SetHat(hat, offset);
    });
}

void ModuleOverlay::OnMatchEndOrCancel() {
    if (!View()) return;
    View()->StopAllRoutines();
    View()->Hide();
}

void ModuleOverlay::SendEmote(int emoteIndex) {
    if (emoteIndex < 0 || emoteIndex >= kEmoteCount || !View() || !match) return;
    // Shown here at once; sending needs a room, and without the room service there is none.
    View()->ShowEmote(static_cast<Emote>(emoteIndex), match->PlayerType());
}

}  // namespace Tessil::Modules
