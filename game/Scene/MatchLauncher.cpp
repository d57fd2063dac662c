#include "Scene/MatchLauncher.h"

#include "engine/Input/Input.h"
#include "engine/UI/Text.h"
#include "Modules/Maps/ModuleMaps.h"
#include "Modules/Match/ModuleMatch.h"

namespace Tessil::Scene {

namespace {
const char* SideName(Player::Types side) { return side == Player::Types::Blue ? "Blue" : "Red"; }
}

void MatchLauncher::Start() {
    match->OnEnd.Subscribe([this](Player::Types) { waitingForTap_ = true; }, this);
    match->OnCancel.Subscribe([this](Player::Types) { waitingForTap_ = true; }, this);
    StartMatch();
}

void MatchLauncher::StartMatch() {
    waitingForTap_ = false;
    const Maps::Map* map = mapName.empty() ? nullptr : maps->GetMapByName(mapName);
    if (!map && !maps->Maps().empty()) map = &maps->Maps().front();
    switch (kind) {
        case Match::Types::AI: match->SetTypeAI(); break;
        case Match::Types::Tutorial:
            match->SetTypeTutorial();
            map = maps->MapTutorial();
            break;
        default: match->SetTypeLocal(); break;
    }
    if (map) maps->SelectMap(map);
}

std::string MatchLauncher::StatusLine() const {
    const std::string score = std::to_string(match->ScoreP1()) + " : " + std::to_string(match->ScoreP2());
    if (match->IsEnded()) {
        if (!match->LastWinner()) return "";
        return std::string(SideName(*match->LastWinner())) + " wins  " + score + "   -   tap to play again";
    }
    return std::string(SideName(match->CurrentTurn())) + " to move   " + score;
}

void MatchLauncher::Update() {
    if (txtStatus) txtStatus->text = StatusLine();
    if (!waitingForTap_) return;
    const auto& input = engine().Get<engine::Input>();
    if (input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began) StartMatch();
}

}  // namespace Tessil::Scene
