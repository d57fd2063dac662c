/*
 * Answers each turn that belongs to the computer: the live board is copied into a search state, a
 * brain searches it on the pool's workers, and the answer is posted back to the frame loop, where
 * coroutines play it with pauses. Two numbers keep late events apart: the generation discards
 * answers to a match that was stopped, and the pending decision id tells a deadline whether its
 * own search is still awaited. Whatever goes wrong with an answer, control ends in a fallback that
 * asks the board for a move, so the turn does not hang.
 */
#include "Modules/AI/ModuleAI.h"


#include "engine/Threading/ThreadPool.h"
#include "Extensions.h"
#include "rules/AI/Grid.h"
#include "Modules/Bacteria/ModuleBacteria.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleMain.h"
#include "UI/Dialogs/DialogCustom.h"
#include "Utils/Random.h"
#include "Utils/Shuffle.h"
#include "Utils/TitleDataValue.h"

namespace Tessil::Modules {

using Board::Cells::Cell;

namespace {
// The search depths the computer plays at; deeper ones would keep a player waiting too long.
constexpr int kMinLevel = 1, kMaxLevel = 6;
}  // namespace

// Created at the first draw, so a fixedSeed assigned after construction still counts; changing it
// to another nonzero value later does not restart the sequence. Replays depend on the order of
// draws: a tutorial turn takes one seed for the search and a second one for its shuffle.
uint64_t ModuleAI::NextSeed() {
    if (fixedSeed == 0) return Utils::Random::SeedFromClock();
    if (!seeds_) seeds_.emplace(fixedSeed);
    return seeds_->NextBits();
}

ModuleAI::ModuleAI() : main(this), match(this), board(this), bacteria(this), dialog(this) {}
ModuleAI::~ModuleAI() = default;

void ModuleAI::OnInit() {
    pool_ = std::make_unique<engine::ThreadPool>();
    match->OnTurn.Subscribe([this](Player::Types turn) {
        if ((match->IsAiMatch() || match->IsTutorial()) && turn != match->PlayerType() && !match->IsEnded())
            StartDecision();
    }, this);
    match->OnCancel.Subscribe([this](Player::Types) { StopAll(); }, this);
    match->OnRestart.Subscribe([this] { StopAll(); }, this);
    // A new match on a new board: nothing of the previous one may move on it.
    match->OnMatchCreated.Subscribe([this](Match::Types) { StopAll(); }, this);
    if (main)
        main->GetTitleData([this](const ModuleMain::TitleData& data) { LoadDifficulty(data); });
}

// A depth the player chose returns before anything is read or logged. The extra test for the key
// limits the message here to an absent entry.
void ModuleAI::LoadDifficulty(const std::map<std::string, std::string>& titleData) {
    if (difficultyChosen) return;
    const auto error = [this](const std::string& e) { Error(e); };
    if (!Utils::ReadTitleInt(titleData, "ai_level", difficulty, error, kMinLevel, kMaxLevel) &&
        titleData.count("ai_level") == 0)
        error("Title data has no \"ai_level\"; keeping " + std::to_string(difficulty));
}

void ModuleAI::OnDestroy() {
    // Cancelling has to come before the pool goes: its destruction joins the workers, which would
    // otherwise hold up shutdown until a running search finished.
    cancel_.Cancel();
    pool_.reset();  // joins the workers; their answers find this module gone
}

void ModuleAI::StopAll() {
    // Makes an answer that is already queued for the frame loop fail the generation test in
    // OnDecided, which cancelling alone could not do.
    ++generation_;
    pendingDecision_ = 0;
    cancel_.Cancel();
    // A cancelled token would stop the next search as well, so each cancel is followed by a fresh
    // one.
    cancel_ = AI::CancellationToken();
    StopAllRoutines();
}

std::optional<AI::AnyState> ModuleAI::CurrentState() const {
    const Maps::Map* map = board->Map();
    const int width = map ? map->Width() : 0, height = map ? map->Height() : 0;
    // Starts as all holes, so positions the board has no cell for need no further step.
    AI::Grid grid(width, height, AI::CellValue::Hole);
    for (const Cell* cell : board->CellsInOrder()) {
        const auto p = cell->Pos();
        if (!grid.Contains(p.X, p.Y)) continue;  // beyond the first line's length the search sees nothing
        // An occupied cell gives its owner and a free one its type; both enums must therefore keep
        // numeric values that agree with the grid's.
        grid.At(p.X, p.Y) = cell->Bacterium ? static_cast<int>(cell->Bacterium->Owner()) : static_cast<int>(cell->Type());
    }
    return AI::StateFromGrid(grid, board->MapType() == Maps::Map::Types::Hexagons);
}

void ModuleAI::StartDecision() {
    OnThinking.Raise(true);
    const bool hex = board->MapType() == Maps::Map::Types::Hexagons;
    // The brain is kept from turn to turn and rebuilt only when the depth or the cell shape
    // differs, so a new difficulty takes effect at the next decision.
    if (!brain_ || brain_->Depth() != difficulty || brainIsHex_ != hex) {
        brain_ = std::make_unique<AI::Brain>(difficulty);
        brainIsHex_ = hex;
    }
    const uint64_t generation = generation_;
    engine::Engine& e = engine();
    std::optional<AI::AnyState> state = CurrentState();
    if (!state) {
        Error("The search cannot read the board");
        // An empty decision takes the ordinary path: it has no move, so CR_Move falls through to
        // PlayBoardMove and the turn still ends.
        OnDecided(AI::Decision{}, generation);
        return;
    }
    // Raised before the search is handed over; set afterwards, it could overwrite the false of a
    // very quick answer and stay true.
    inFlight_->store(true);
    // Incremented before use, so the first id is 1 and 0 stays free to mean that nothing is
    // awaited.
    pendingDecision_ = ++decisionId_;
    StartRoutine(CR_DecisionDeadline(pendingDecision_));
    // The answer reaches this module only if it still lives when the frame loop takes it.
    brain_->DecideAsync(
        std::move(*state), NextSeed(), *pool_,
        [&e, self = engine::HandleTo(this), inFlight = inFlight_](std::function<void()> task) {
            e.PostTo(self, [task = std::move(task)](ModuleAI&) { task(); });
            // Cleared after the post, so whoever reads false knows the answer is already queued.
            // The flag is held through its own shared pointer because this may run when the module
            // is gone.
            inFlight->store(false);
        },
        [this, generation](AI::Decision decision) { OnDecided(decision, generation); }, cancel_);
}

void ModuleAI::OnDecided(const AI::Decision& decision, uint64_t generation) {
    if (generation != generation_) return;  // its match is gone
    // Disarms the deadline routine of this decision, which is still asleep.
    pendingDecision_ = 0;
    std::optional<AI::Move> move = decision.move;
    // StopAll cancels too, but it also changes the generation, so only the time limit brings a
    // cancelled decision this far.
    if (decision.cancelled) {
        // Stopped at its time limit: the first candidate is the best move by the immediate count.
        Error("The search took longer than " + std::to_string(static_cast<int>(DecisionTimeLimit)) +
              " s; the computer plays its first candidate");
        if (!decision.candidates.empty()) move = decision.candidates.front();
    }
    if (match->IsTutorial()) {
        // In the tutorial the computer makes a random copy, and searches only when it has none.
        std::vector<AI::Move> copies;
        const std::optional<AI::AnyState> state = CurrentState();
        const std::vector<AI::Move> moves =
            state ? std::visit([](const auto& s) { return s.GetMoves(AI::CellValue::Red); }, *state)
                  : std::vector<AI::Move>{};
        for (const AI::Move& m : moves)
            if (m.Distance() == 1) copies.push_back(m);
        Utils::Random random(NextSeed());
        // The search has already run by now; its move stands when there is no copy to draw.
        if (auto first = Utils::Shuffle<AI::Move>(copies, random).Next()) move = *first;
    }
    std::shared_ptr<Bacteria::Bacterium> mover;
    Cell* target = nullptr;
    if (move && board->HasCells()) {
        if (Cell* from = board->CellAt(move->From())) mover = from->Bacterium;
        target = board->CellAt(move->To());
    }
    // Started even without a move, since the routine's fallback is what ends the turn. The shared
    // pointer keeps the bacterium alive through the pauses.
    StartRoutine(CR_Move(mover, target, move, generation));
    OnThinking.Raise(false);
}

engine::Routine ModuleAI::CR_DecisionDeadline(uint64_t id) {
    co_await engine::wait::RealSeconds(DecisionTimeLimit);
    // Say decision 7 is answered and decision 8 starts within the limit: the routine of 7 wakes,
    // finds 8 pending and leaves that search alone.
    if (pendingDecision_ != id) co_return;
    cancel_.Cancel();
    cancel_ = AI::CancellationToken();
}

engine::Routine ModuleAI::CR_Hold() {
    // Both conditions are looked at again after every wait, so a pause that begins while the box
    // is open still holds the move. With neither in force it returns without waiting.
    for (;;) {
        if (dialog && dialog->IsVisible()) {
            co_await engine::wait::RealSeconds(DialogPollTime);
            continue;
        }
        if (!match->IsPaused()) co_return;
        co_await engine::wait::NextFrame();
    }
}

engine::Routine ModuleAI::CR_Move(std::shared_ptr<Bacteria::Bacterium> mover, Cell* target,
                                  std::optional<AI::Move> chosen, uint64_t generation) {
    co_await CR_Hold();
    if (generation != generation_ || match->IsEnded()) co_return;
    // Remembered before the pauses, so that the fallback can tell whether the turn has passed to
    // the other side meanwhile.
    const Player::Types side = match->CurrentTurn();
    if (!mover || !target) {
        // No move from the search: the rules have ended the match already unless the board disagrees.
        if (chosen) Error("The computer's move " + chosen->ToString() + " names no bacterium or cell of the board");
        PlayBoardMove(side);
        co_return;
    }
    // A box or a pause that comes during a step delays the next one too: nothing moves on a hidden board.
    co_await engine::wait::Seconds(MoveDelay);
    co_await CR_Hold();
    if (generation != generation_) co_return;
    mover->Select(mover->GetCell(), true);
    co_await engine::wait::Seconds(MoveDelay);
    co_await CR_Hold();
    if (generation != generation_) co_return;
    if (mover->CanReach(target)) bacteria->OnEmptyCellClick(target);
    // The click reports nothing back, so the outcome is read from the board's state; a target out
    // of reach also ends up here with no move made.
    if (bacteria->IsMoveMade() || match->IsEnded()) co_return;
    Error("The board refused the computer's move " + (chosen ? chosen->ToString() : std::string("(none)")));
    PlayBoardMove(side);
}

void ModuleAI::PlayBoardMove(Player::Types side) {
    // Guards against a second move in one turn and against moving for the side that is not to
    // play.
    if (match->IsEnded() || match->CurrentTurn() != side || bacteria->IsMoveMade()) return;
    for (const auto& b : bacteria->OfType(side)) {
        Cell* from = b->GetCell();
        std::vector<Cell*> targets = board->GetNeighbors(from, true);
        // Jumps are considered only for a piece with no adjacent target. Just the first target of
        // each piece is tried; if the board refuses it, the loop goes on to the next piece.
        if (targets.empty()) targets = board->GetJumpNeighbors(from, true);
        if (targets.empty()) continue;
        Error("The computer plays " + from->Pos().ToString() + " to " + targets.front()->Pos().ToString() +
              ", a move the board offers");
        b->Select(from, true);
        bacteria->OnEmptyCellClick(targets.front());
        if (bacteria->IsMoveMade()) return;
    }
    // Reached only when no piece of the side could make a move.
    bacteria->CheckOutOfMoves(side);
}

}  // namespace Tessil::Modules
