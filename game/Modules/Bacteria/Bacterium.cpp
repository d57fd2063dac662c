/*
 * Ties one piece to its cell and its view. It turns clicks on its own cell into selection changes,
 * wakes or sleeps as the turn passes, and keeps the cell's reference to it in step. Select and
 * SetPositionAtCell call shared_from_this, so the piece must already be held by a shared_ptr.
 */
#include "Modules/Bacteria/Bacterium.h"

#include <cstdlib>

#include "Modules/Board/Cells/View.h"
#include "Modules/Match/ModuleMatch.h"

namespace Tessil::Modules::Bacteria {

Bacterium::Bacterium(engine::Engine& engine, Player::Types owner, Bacteria::View* view, ModuleMatch* match)
    : engine_(engine), owner_(owner), view_(view), match_(match) {}

Bacterium::~Bacterium() = default;

void Bacterium::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    // Dispose ends the lifetime, so subscribing again needs a renewed one.
    lifetime_.Renew();
    Cell::OnClick(engine_).Subscribe([this](Cell* clicked) {
        if (clicked == cell_) Select(cell_, !isSelected_);
    }, this);
    match_->OnTurn.Subscribe([this](Player::Types turn) {
        SetIsAwake(turn == owner_);
        if (!view_) return;
        if (isAwake_) view_->WakeUp();
        else view_->Sleep();
    }, this);
    // Cleared without raising OnSelectChange; ModuleBacteria drops its own selection on the same
    // event.
    match_->OnRestart.Subscribe([this] { isSelected_ = false; }, this);
}

void Bacterium::Dispose() {
    if (!subscribed_) return;
    subscribed_ = false;
    lifetime_.End();
}

void Bacterium::SetIsAwake(bool awake) {
    isAwake_ = awake;
    if (view_) view_->SetIsAwake(awake);
}

void Bacterium::Select(Cell* cell, bool selected) {
    if (cell != cell_ || !isAlive_) return;
    if (view_) view_->ScaleSize();
    // The view has already reacted to the click; only a real change during the owner's turn goes
    // further.
    if (match_->CurrentTurn() != owner_ || selected == isSelected_) return;
    isSelected_ = selected;
    OnSelectChange(engine_).Raise(shared_from_this(), selected);
}

bool Bacterium::CanReach(const Cell* cell) const {
    if (!cell || !cell_ || !cell->IsEmpty || cell->Type() != Cell::Types::Empty) return false;
    const auto d = Board::Cells::Position::Abs(cell->Pos() - cell_->Pos());
    return d.X <= 2 || d.Y <= 2;
}

void Bacterium::SetPositionAtCell(Cell* cell) {
    cell_ = cell;
    if (view_ && cell->view) {
        const engine::Vec3 p = cell->view->gameObject().localPosition;
        view_->gameObject().localPosition = {p.x, p.y, 0};
    }
    cell->Bacterium = shared_from_this();
    cell->IsEmpty = false;
}

}  // namespace Tessil::Modules::Bacteria
