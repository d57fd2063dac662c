#pragma once
// Turns touches on the board into cell clicks. Once per frame while a match
// runs, a touch that has just begun and lands on no user-interface element
// (of any canvas: the event system hit-tests them all)
// is turned into a world point; the board object under it is found by the
// 2D hit test and, if it is clickable and the local player may move now,
// clicked. Who may touch is decided here from the match kind and the side
// to move; once a move is made nobody may touch until the next turn is
// announced, even when a tutorial hint comes and goes in between.
#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "Modules/Match/Player.h"
#include "Modules/Module.h"

namespace Tessil::Modules {

class ModuleBacteria;
class ModuleMain;
class ModuleMatch;
class ModuleTutorial;

class ModuleInput : public Module {
public:
    ModuleInput();
    ~ModuleInput() override;

    int distance = 99;           // reach of the hit test, and the largest z that can still be clicked
    bool inputAllowed = false;   // cleared by the match after each move, set again at every turn
    engine::Vec3 lastTouchPosition;

    void CheckInputAllowance(Player::Types turn);

protected:
    void OnInit() override;

private:
    void RestartTouchRoutine();
    engine::Routine CR_Touch();
    void HandleTouch(engine::Vec2 screenPosition);

    Injection::Inject<ModuleMain> main;
    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleTutorial> tutorial;
    Injection::Inject<ModuleBacteria> bacteria;
    engine::RoutineHandle touchRoutine_;
    bool moveMadeThisTurn_ = false;  // between a move and the next turn's announcement
};

}  // namespace Tessil::Modules
