#include "Modules/ModuleInput.h"

#include "engine/Input/Input.h"
#include "engine/Physics2D/Physics2D.h"
#include "engine/Render/Camera.h"
#include "engine/UI/EventSystem.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/Cells/IClickable.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleMain.h"
#include "Modules/ModuleTutorial.h"

namespace Tessil::Modules {

ModuleInput::ModuleInput() : main(this), match(this), tutorial(this), bacteria(this) {}
ModuleInput::~ModuleInput() = default;

void ModuleInput::OnInit() {
    match->OnEnd.Subscribe([this](Player::Types) { StopRoutine(touchRoutine_); }, this);
    match->OnCancel.Subscribe([this](Player::Types) { StopRoutine(touchRoutine_); }, this);
    match->OnRestart.Subscribe([this] {
        moveMadeThisTurn_ = false;
        CheckInputAllowance(match->CurrentTurn());
    }, this);
    match->OnTurn.Subscribe([this](Player::Types turn) {
        moveMadeThisTurn_ = false;
        CheckInputAllowance(turn);
    }, this);
    match->OnMatchCreated.Subscribe([this](Match::Types) {
        moveMadeThisTurn_ = false;
        CheckInputAllowance(match->CurrentTurn());
        RestartTouchRoutine();
    }, this);
    // The match clears inputAllowed after a move; a hint closed before the turn has passed must not set it again.
    if (bacteria) bacteria->OnBacteriumMoved.Subscribe([this](const auto&) { moveMadeThisTurn_ = true; }, this);
    // A hint coming or going may change whether the player may move.
    if (tutorial) tutorial->OnTutorialDialogShow.Subscribe([this](bool) { CheckInputAllowance(match->CurrentTurn()); }, this);
}

void ModuleInput::CheckInputAllowance(Player::Types turn) {
    if (moveMadeThisTurn_) {
        inputAllowed = false;
        return;
    }
    switch (match->Type()) {
        case Match::Types::Hotseat: inputAllowed = true; break;
        case Match::Types::AI:
        case Match::Types::Online: inputAllowed = turn == match->PlayerType(); break;
        // The player moves only once the tutorial has explained how.
        case Match::Types::Tutorial:
            inputAllowed = turn == match->PlayerType() && (!tutorial || (tutorial->CanMove() && !tutorial->HintShown()));
            break;
    }
}

void ModuleInput::RestartTouchRoutine() {
    StopRoutine(touchRoutine_);
    touchRoutine_ = StartRoutine(CR_Touch());
}

engine::Routine ModuleInput::CR_Touch() {
    for (;;) {
        const engine::Input& input = engine().Get<engine::Input>();
        if (input.touchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began)
            HandleTouch(input.GetTouch(0).position);
        co_await engine::wait::NextFrame();
    }
}

void ModuleInput::HandleTouch(engine::Vec2 screen) {
    lastTouchPosition = {screen.x, screen.y, 0};
    // A touch on the user interface belongs to it, whichever canvas holds the element (a dialog may
    // sit on a canvas of its own). Without an event system no element takes touches, so none blocks.
    const engine::EventSystem* eventSystem = engine().FindService<engine::EventSystem>();
    if (eventSystem && eventSystem->IsPointerOverUI(screen)) return;
    const engine::Camera* camera = main ? main->camera : nullptr;
    if (!camera) return;
    const engine::Vec3 world = camera->ScreenToWorldPoint(screen);
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint(engine(), world.xy(), static_cast<float>(distance));
    if (!hit || hit->gameObject().WorldPosition().z > static_cast<float>(distance)) return;
    auto* clickable = hit->gameObject().GetComponent<Board::Cells::IClickable>();
    if (clickable && inputAllowed) clickable->Click();
}

}  // namespace Tessil::Modules
