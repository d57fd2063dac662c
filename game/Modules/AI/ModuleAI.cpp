#include "Modules/AI/ModuleAI.h"


#include "engine/Threading/ThreadPool.h"
#include "Extensions.h"
#include "Modules/AI/Grid.h"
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

void ModuleAI::LoadDifficulty(const std::map<std::string, std::string>& titleData) {
    const auto error = [this](const std::string& e) { Error(e); };
    if (!Utils::ReadTitleInt(titleData, "ai_level", difficulty, error, kMinLevel, kMaxLevel) &&
        titleData.count("ai_level") == 0)
        error("Title data has no \"ai_level\"; keeping " + std::to_string(difficulty));
}

void ModuleAI::OnDestroy() {
    cancel_.Cancel();
    pool_.reset();  // joins the workers; their answers find this module gone
}

void ModuleAI::StopAll() {
    ++generation_;
    cancel_.Cancel();
    cancel_ = AI::CancellationToken();
    StopAllRoutines();
}

std::optional<AI::State> ModuleAI::CurrentState() const {
    const Maps::Map* map = board->Map();
    const int width = map ? map->Width() : 0, height = map ? map->Height() : 0;
    AI::Grid grid(width, height, AI::CellValue::Hole);
    for (const Cell* cell : board->CellsInOrder()) {
        const auto p = cell->Pos();
        if (!grid.Contains(p.X, p.Y)) continue;  // beyond the first line's length the search sees nothing
        grid.At(p.X, p.Y) = cell->Bacterium ? static_cast<int>(cell->Bacterium->Owner()) : static_cast<int>(cell->Type());
    }
    return AI::State::FromGrid(grid, board->MapType() == Maps::Map::Types::Hexagons);
}

void ModuleAI::StartDecision() {
    OnThinking.Raise(true);
    const bool hex = board->MapType() == Maps::Map::Types::Hexagons;
    if (!brain_ || brain_->Depth() != difficulty || brainIsHex_ != hex) {
        brain_ = std::make_unique<AI::Brain>(difficulty);
        brainIsHex_ = hex;
    }
    const uint64_t generation = generation_;
    engine::Engine& e = engine();
    std::optional<AI::State> state = CurrentState();
    if (!state) {
        Error("The board is too large for the search");
        OnDecided(AI::Decision{}, generation);
        return;
    }
    inFlight_->store(true);
    // The answer reaches this module only if it still lives when the frame loop takes it.
    brain_->DecideAsync(
        std::move(*state), NextSeed(), *pool_,
        [&e, self = engine::HandleTo(this), inFlight = inFlight_](std::function<void()> task) {
            e.PostTo(self, [task = std::move(task)](ModuleAI&) { task(); });
            inFlight->store(false);
        },
        [this, generation](AI::Decision decision) { OnDecided(decision, generation); }, cancel_);
}

void ModuleAI::OnDecided(const AI::Decision& decision, uint64_t generation) {
    if (generation != generation_ || decision.cancelled) return;  // its match is gone
    std::optional<AI::Move> move = decision.move;
    if (match->IsTutorial()) {
        // In the tutorial the computer makes a random copy, and searches only when it has none.
        std::vector<AI::Move> copies;
        const std::optional<AI::State> state = CurrentState();
        for (const AI::Move& m : state ? state->GetMoves(AI::CellValue::Red) : std::vector<AI::Move>{})
            if (m.Distance() == 1) copies.push_back(m);
        Utils::Random random(NextSeed());
        if (auto first = Utils::Shuffle<AI::Move>(copies, random).Next()) move = *first;
    }
    std::shared_ptr<Bacteria::Bacterium> mover;
    Cell* target = nullptr;
    if (move && board->HasCells()) {
        if (Cell* from = board->CellAt(move->From())) mover = from->Bacterium;
        target = board->CellAt(move->To());
    }
    StartRoutine(CR_Move(mover, target, generation));
    OnThinking.Raise(false);
}

engine::Routine ModuleAI::CR_Hold() {
    for (;;) {
        if (dialog && dialog->IsVisible()) {
            co_await engine::wait::RealSeconds(DialogPollTime);
            continue;
        }
        if (!match->IsPaused()) co_return;
        co_await engine::wait::NextFrame();
    }
}

engine::Routine ModuleAI::CR_Move(std::shared_ptr<Bacteria::Bacterium> mover, Cell* target, uint64_t generation) {
    co_await CR_Hold();
    if (!mover || !target) co_return;
    // A box or a pause that comes during a step delays the next one too: nothing moves on a hidden board.
    co_await engine::wait::Seconds(MoveDelay);
    co_await CR_Hold();
    if (generation != generation_) co_return;
    mover->Select(mover->GetCell(), true);
    co_await engine::wait::Seconds(MoveDelay);
    co_await CR_Hold();
    if (generation != generation_) co_return;
    if (mover->CanReach(target)) bacteria->OnEmptyCellClick(target);
}

}  // namespace Tessil::Modules
