/*
 * Carries a turn from selection to takeover. A click on a piece comes back through the shared
 * selection event and is recorded in selectedBacterium_; a click on an empty cell then copies or
 * jumps that piece, replaces the enemies around the target and raises OnBacteriumMoved. From then
 * on isMoveMade_ blocks selection changes until the next turn, restart, end or cancel. Moves from
 * the other device replay the same path with replayingMove_ set. Where a piece has a view, landing
 * and replacement wait for its Out callback, so the board can lag behind the move.
 */
#include "Modules/Bacteria/ModuleBacteria.h"

#include <algorithm>

#include "Modules/Board/Cells/View.h"
#include "Modules/Board/ModuleBoard.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleAudio.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Utils/Random.h"

namespace Tessil::Modules {

ModuleBacteria::ModuleBacteria() : board(this), match(this), audio(this), network(this) {}
ModuleBacteria::~ModuleBacteria() = default;

void ModuleBacteria::OnInit() {
    board->OnBoardCreated.Subscribe([this] {
        // The copied position includes z, which PlaceStartingBacteria sets again through IsActive.
        // The old pieces are cleared before the new ones are placed.
        gameObject().localPosition = board->gameObject().localPosition;
        ResetBacteria();
        PlaceStartingBacteria();
    }, this);
    Bacterium::OnSelectChange(engine()).Subscribe([this](BacteriumPtr b, bool selected) { OnSelectChange(b, selected); }, this);
    match->OnTurn.Subscribe([this](Player::Types turn) {
        CheckOutOfMoves(turn);
        isMoveMade_ = false;
    }, this);
    match->OnPause.Subscribe([this](bool paused) { IsActive(!paused); }, this);
    match->OnEnd.Subscribe([this](Player::Types) {
        IsActive(false);
        isMoveMade_ = false;
    }, this);
    match->OnCancel.Subscribe([this](Player::Types) {
        IsActive(false);
        isMoveMade_ = false;
        // An online match keeps its pieces at this point; the next OnBoardCreated clears them.
        if (!match->IsOnlineMatch()) ResetBacteria();
    }, this);
    match->OnRestart.Subscribe([this] {
        selectedBacterium_.reset();
        isMoveMade_ = false;
    }, this);
    Cell::OnClick(engine()).Subscribe([this](Cell* cell) { OnEmptyCellClick(cell); }, this);
    if (network) network->OnMatchMessage.Subscribe([this](const Network::MatchMessage& m) { OnMatchMessage(m); }, this);
}

// True only for the local side's own piece on the local side's turn, and never during a replay, so
// a received move is not echoed.
bool ModuleBacteria::SendsToRoom(const BacteriumPtr& b) const {
    return network && !replayingMove_ && match->IsOnlineMatch() && b && b->Owner() == match->PlayerType() &&
           match->CurrentTurn() == match->PlayerType();
}

void ModuleBacteria::OnMatchMessage(const Network::MatchMessage& message) {
    if (!match->IsOnlineMatch() || match->IsEnded()) return;
    const auto bacteriumAt = [this](Position pos) -> BacteriumPtr {
        Cell* cell = board->CellAt(pos);
        for (const auto& b : bacteriaAlive_)
            if (cell && b->GetCell() == cell) return b;
        return nullptr;
    };
    switch (message.code) {
        case Network::EventCode::OnBacteriumSelect: {
            // Only the other side's: the local side is not to move while the other device is.
            const BacteriumPtr b = bacteriumAt(message.from);
            if (b && b->Owner() != match->PlayerType()) b->Select(b->GetCell(), message.selected);
            break;
        }
        case Network::EventCode::OnBacteriumMove: {
            const BacteriumPtr b = bacteriumAt(message.from);
            if (!b || b->Owner() == match->PlayerType()) break;  // a cell without the mover does nothing
            // The sending device unselects its mover before it sends the move, so the mover
            // normally has to be selected again here.
            replayingMove_ = true;
            // The move enters through the same path as a tap, so every rule applies to it.
            if (!b->IsSelected()) b->Select(b->GetCell(), true);
            // Select reports no result, so this comparison shows whether it was accepted. It fails
            // when it is not the mover's turn or when a move has already been made.
            if (selectedBacterium_ == b) OnEmptyCellClick(board->CellAt(message.to));
            replayingMove_ = false;
            break;
        }
        default: break;
    }
}

void ModuleBacteria::PlaySound(const std::string& sound) {
    if (audio) audio->PlaySound(sound);
}

std::vector<ModuleBacteria::BacteriumPtr> ModuleBacteria::OfType(Player::Types side) const {
    std::vector<BacteriumPtr> out;
    for (const auto& b : bacteriaAlive_)
        if (b->Owner() == side) out.push_back(b);
    return out;
}

// Only shifts the parent object in z; the pieces and their subscriptions stay as they are.
void ModuleBacteria::IsActive(bool active) { gameObject().localPosition.z = active ? 5.0f : 100.0f; }

ModuleBacteria::BacteriumPtr ModuleBacteria::CreateBacteriumAtCell(Player::Types owner, Cell* cell) {
    const auto& makeView = viewRefs[owner == Player::Types::Blue ? 0 : 1];
    // A side without a template gets pieces with a null view. The rules still run for them, and
    // moves then complete at once instead of waiting for a clip.
    Bacteria::View* view = makeView ? makeView(gameObject()) : nullptr;
    auto b = std::make_shared<Bacterium>(engine(), owner, view, match.get());
    b->Subscribe();
    cell->IsEmpty = false;
    if (view) {
        engine::GameObject& object = view->gameObject();
        object.localScale = engine::Vec3::One();
        object.SetActive(true);
        object.name = std::string("Bacteria") + (owner == Player::Types::Blue ? "Blue" : "Red");
    }
    b->SetIsAwake(owner == match->CurrentTurn());
    b->SetPositionAtCell(cell);
    bacteriaAlive_.push_back(b);
    return b;
}

void ModuleBacteria::PlaceStartingBacteria() {
    IsActive(true);
    for (Cell* cell : board->CellsInOrder()) {
        if (cell->CharCode() == u'1') CreateBacteriumAtCell(Player::Types::Blue, cell);
        else if (cell->CharCode() == u'2') CreateBacteriumAtCell(Player::Types::Red, cell);
    }
    gameObject().SetActive(true);
    OnBacteriaInitialied.Raise();
}

void ModuleBacteria::OnSelectChange(const BacteriumPtr& b, bool selected) {
    if (isMoveMade_) return;
    if (selectedBacterium_ && selectedBacterium_ != b) {
        // Another bacterium was selected: unselect it through its own cell's click.
        BacteriumPtr previous = selectedBacterium_;
        board->SelectCells(previous->GetCell(), false);
        // The click below re-enters this method for the previous piece while it is still the
        // selected one. That nested call takes the else branch, uses up this flag instead of
        // playing a sound, and clears selectedBacterium_. The outer call then goes on to record b.
        skipNextClickSound_ = true;
        if (previous->GetCell() && previous->GetCell()->view) previous->GetCell()->view->Click();
        PlaySound("PieceClick1_" + std::to_string(Utils::RandomOf(engine()).Range(2, 4)));
    } else {
        if (!skipNextClickSound_) PlaySound("PieceClick1_1");
        skipNextClickSound_ = false;
    }
    board->SelectCells(b->GetCell(), selected);
    if (selected) selectedBacterium_ = b;
    else selectedBacterium_.reset();
    if (SendsToRoom(b) && b->GetCell()) {
        Network::MatchMessage select;
        select.code = Network::EventCode::OnBacteriumSelect;
        select.selected = selected;
        select.from = b->GetCell()->Pos();
        network->SendMatchMessage(select);
    }
}

void ModuleBacteria::OnEmptyCellClick(Cell* cell) {
    // Held by value because the unselecting click further down resets selectedBacterium_ while the
    // mover is still needed.
    const BacteriumPtr mover = selectedBacterium_;
    // Every cell click arrives here, including those on pieces; the IsEmpty test filters them out.
    if (!mover || mover->Owner() != match->CurrentTurn() || !cell || !cell->IsEmpty) return;
    skipNextClickSound_ = true;
    Cell* from = mover->GetCell();
    const auto copies = board->GetNeighbors(from, true);
    const bool isCopy = std::find(copies.begin(), copies.end(), cell) != copies.end();
    bool isJump = false;
    if (!isCopy) {
        // Jumps are looked up only when the cell is no direct neighbour, so a move counts as a
        // copy or a jump, never both.
        const auto jumps = board->GetJumpNeighbors(from, true);
        isJump = std::find(jumps.begin(), jumps.end(), cell) != jumps.end();
    }
    if (!isCopy && !isJump) return;

    if (mover->View() && cell->view && from->view) {
        const engine::Vec3 a = from->view->gameObject().WorldPosition();
        const engine::Vec3 b = cell->view->gameObject().WorldPosition();
        // For a jump the offset is half the way from source to target: x from 2 to 6 gives 2. A
        // copy needs none.
        const engine::Vec2 offset = isCopy ? engine::Vec2{0, 0} : engine::Vec2{(b.x - a.x) / 2, (b.y - a.y) / 2};
        mover->View()->ShowSleeve(cell->view->gameObject(), offset);
    }
    const Position fromPos = from->Pos();
    OnMove.Raise(fromPos, cell->Pos());
    // Unselects the mover through the normal path; its sound was suppressed above.
    if (from->view) from->view->Click();

    const Player::Types turn = match->CurrentTurn();
    // Decided while the turn still belongs to the mover, before the move is applied.
    const bool sendMove = SendsToRoom(mover);
    if (isJump) MoveForJump(mover, cell);
    else CreateBacteriumAtCell(turn, cell);

    const int taken = TakeOverEnemies(cell, turn);
    PlaySound("PieceClick2_" + std::to_string(Utils::RandomOf(engine()).Range(1, 4)));
    // The sound number stops at 4, so six captures play EnemyPop4, and none plays nothing.
    if (taken >= 1) PlaySound("EnemyPop" + std::to_string(std::clamp(taken, 1, 4)));
    // Must come after the unselecting click: with the flag already set, OnSelectChange would
    // return early and the mover would stay selected.
    isMoveMade_ = true;
    // The message goes out before OnBacteriumMoved, so whatever that event's listeners do comes
    // after it.
    if (sendMove) {
        Network::MatchMessage move;
        move.code = Network::EventCode::OnBacteriumMove;
        move.from = fromPos;
        move.to = cell->Pos();
        network->SendMatchMessage(move);
    }
    OnBacteriumMoved.Raise(mover);
}

void ModuleBacteria::MoveForJump(const BacteriumPtr& mover, Cell* target) {
    if (!target->IsEmpty || mover->Owner() != match->CurrentTurn()) return;
    Cell* old = mover->GetCell();
    // The old cell is free at once, although the mover still points to it until land runs.
    old->IsEmpty = true;
    old->Bacterium.reset();
    // The lambda shares ownership of the mover, which may be killed before the clip ends; a dead
    // piece does not land.
    auto land = [mover, target] {
        if (!mover->IsAlive()) return;
        mover->SetPositionAtCell(target);
        if (mover->View()) mover->View()->In();
    };
    if (!mover->View()) {
        land();
        return;
    }
    // The target still reads empty until the "out" clip has run.
    mover->View()->Out(land);
}

// Returns the number of enemies being taken, not of those already replaced: pieces with a view
// change sides only when their Out callback runs. Holding the victim by value keeps it alive until
// then.
int ModuleBacteria::TakeOverEnemies(Cell* cell, Player::Types turn) {
    const Player::Types enemy = Player::Other(turn);
    int count = 0;
    for (Cell* neighbour : board->GetNeighbors(cell, enemy)) {
        BacteriumPtr victim = neighbour->Bacterium;
        if (!victim || victim->Owner() == match->CurrentTurn()) continue;
        ++count;
        auto replace = [this, victim, neighbour] {
            // The kill empties the cell, and the new piece then fills it again.
            KillBacterium(victim);
            CreateBacteriumAtCell(match->CurrentTurn(), neighbour);
        };
        if (victim->View()) victim->View()->Out(replace);
        else replace();
    }
    return count;
}

void ModuleBacteria::KillBacterium(const BacteriumPtr& b) {
    // b must not refer to an element of bacteriaAlive_ itself, since erasing would change it under
    // the lines below. The caller passes its own copy.
    std::erase(bacteriaAlive_, b);
    b->Kill();
    // The cell is freed only if it still holds this piece, so another one standing there is left
    // alone.
    if (Cell* cell = b->GetCell(); cell && cell->Bacterium == b) {
        cell->IsEmpty = true;
        cell->Bacterium.reset();
    }
    // The view object is destroyed before ForgetView, which drops the only pointer to it kept
    // here.
    if (b->View()) engine().Destroy(&b->View()->gameObject());
    b->ForgetView();
    b->Dispose();
}

void ModuleBacteria::CheckOutOfMoves(Player::Types turn) {
    // One empty cell in reach of any piece is enough to return. A side with no pieces left skips
    // the loop and so also counts as out of moves.
    for (const BacteriumPtr& b : OfType(turn)) {
        if (!board->GetNeighbors(b->GetCell(), true).empty()) return;
        if (!board->GetJumpNeighbors(b->GetCell(), true).empty()) return;
    }
    OnOutOfMoves.Raise(turn);
    OnBacteriumMoved.Raise(nullptr);
}

void ModuleBacteria::ResetBacteria() {
    selectedBacterium_.reset();
    // Unlike KillBacterium, this leaves the cells' IsEmpty and Bacterium untouched and does not
    // mark the pieces dead.
    for (const BacteriumPtr& b : bacteriaAlive_) {
        if (b->View()) engine().Destroy(&b->View()->gameObject());
        b->ForgetView();
        b->Dispose();  // its cell may already be gone with the previous board
    }
    bacteriaAlive_.clear();
}

}  // namespace Tessil::Modules
