#pragma once
// Plays the computer's side. In matches against the computer and in the
// tutorial it answers each turn of the side that is not the local player's:
// it asks the search for a move without holding up a frame, then plays it as
// a player would, selecting the bacterium after a short pause (so the targets
// light up) and moving after another, through the same move path as a touch.
// While the message box is up (a tutorial hint, a question) or the match is
// paused it holds its move, so nothing moves behind a hint the player reads.
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"
#include "Modules/AI/Brain.h"
#include "Modules/AI/CancellationToken.h"
#include "Modules/Match/Player.h"
#include "Modules/Module.h"
#include "Utils/Random.h"

namespace engine {
class ThreadPool;
}

namespace Tessil::UI::Dialogs {
class DialogCustom;
}

namespace Tessil::Modules {

class ModuleBacteria;
class ModuleBoard;
class ModuleMain;
class ModuleMatch;

namespace Bacteria {
class Bacterium;
}
namespace Board::Cells {
class Cell;
}

class ModuleAI : public Module {
public:
    ModuleAI();
    ~ModuleAI() override;

    static constexpr float MoveDelay = 0.25f;       // each of the two pauses of a move
    static constexpr float DialogPollTime = 0.25f;  // real seconds between looks at an open message box
    // Real seconds a search may take (a deep search on a large board can take minutes). Past them
    // it is stopped and the computer plays its best move before the search, so no one waits longer.
    static constexpr float DecisionTimeLimit = 10.0f;

    int difficulty = 2;                 // the search depth; title data may replace it
    bool difficultyChosen = false;      // the player chose the depth (--ai-level): title data leaves it
    // 0: every decision shuffles with a generator seeded from the clock. Else decisions draw their
    // seeds from this one, so a scripted match plays the same every time.
    uint64_t fixedSeed = 0;
    engine::SpritePtr texBotAvatar;     // the computer opponent's picture
    engine::Event<bool> OnThinking;     // true when a decision starts, false once its move has started

    // Takes "ai_level" (a depth from 1 to 6) from the title data; a bad or missing one keeps the
    // level in force and is logged.
    void LoadDifficulty(const std::map<std::string, std::string>& titleData);

    // A search is running on the workers and its answer has not been handed to the frame loop yet.
    // Scripted runs on a manual clock wait for it, so they play the same however fast the machine is.
    bool DecisionInFlight() const { return inFlight_->load(); }

    // The live board as the search sees it: owners, empty cells, bricks and holes (-2 where no cell is);
    // the fast state for boards of up to 128 playable cells, the wide one past them. None without a map.
    std::optional<AI::AnyState> CurrentState() const;

protected:
    void OnInit() override;
    void OnDestroy() override;

private:
    void StartDecision();
    void OnDecided(const AI::Decision& decision, uint64_t generation);
    void StopAll();
    // Holds a move while the message box is visible or the match is paused.
    engine::Routine CR_Hold();
    // Stops the search of decision id once DecisionTimeLimit has passed.
    engine::Routine CR_DecisionDeadline(uint64_t id);
    engine::Routine CR_Move(std::shared_ptr<Bacteria::Bacterium> bacterium, Board::Cells::Cell* cell,
                            std::optional<AI::Move> chosen, uint64_t generation);
    // When the board does not take the search's move: a move the board itself offers the side, so
    // the turn still ends; without one the side is out of moves and the match ends.
    void PlayBoardMove(Player::Types side);

    Injection::Inject<ModuleMain> main;
    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleBoard> board;
    Injection::Inject<ModuleBacteria> bacteria;
    Injection::Inject<UI::Dialogs::DialogCustom> dialog;

    std::unique_ptr<AI::Brain> brain_;
    bool brainIsHex_ = false;
    std::unique_ptr<engine::ThreadPool> pool_;
    AI::CancellationToken cancel_;
    // Bumped whenever the match is cancelled or restarted: an answer of an older generation makes no move.
    uint64_t generation_ = 0;
    uint64_t decisionId_ = 0;       // the decision asked for last
    uint64_t pendingDecision_ = 0;  // the decision whose answer is awaited; 0 for none
    std::optional<Utils::Random> seeds_;  // the decisions' seeds when fixedSeed is set
    uint64_t NextSeed();
    std::shared_ptr<std::atomic<bool>> inFlight_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace Tessil::Modules
