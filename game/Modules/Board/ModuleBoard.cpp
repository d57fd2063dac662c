/*
 * Turns the map text into cells when a match is created, then answers neighbour queries on them.
 * CreateBoard drops the old board and BuildCells fills three containers: cells_ owns the cells,
 * while order_ and index_ only point at them, so they are filled and cleared together. Neighbour
 * queries list candidate positions for the map type and keep those that IsValid accepts. The map
 * type is read at build time, so sprites and geometry follow the board last built, not a map
 * selected since.
 */
#include "Modules/Board/ModuleBoard.h"

#include "Modules/Bacteria/Bacterium.h"
#include "Modules/Board/Cells/View.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/ModuleMain.h"

namespace Tessil::Modules {

using Board::Cells::Cell;
using Board::Cells::Position;

ModuleBoard::ModuleBoard() : main(this), match(this) {}
ModuleBoard::~ModuleBoard() = default;

void ModuleBoard::OnInit() {
    charMap = {{Cell::Types::Empty, u"12-"}, {Cell::Types::Brick, u"x"}, {Cell::Types::Space, u"s"}};
    // A restart builds the board through this too: the match answers its own OnRestart by
    // creating the match again. Building on OnRestart as well built every restart's board twice.
    match->OnMatchCreated.Subscribe([this](Match::Types) { CreateBoard(); }, this);
    match->OnStart.Subscribe([this](Player::Types) {
        if (main) main->Zoom(zoomValue, zoomDuration, zoomEase);
    }, this);
    match->OnPause.Subscribe([this](bool paused) { IsActive(!paused); }, this);
    match->OnEnd.Subscribe([this](Player::Types) { IsActive(false); }, this);
    // A cancelled online match keeps its cells and only moves them out of view; an offline one
    // destroys them.
    match->OnCancel.Subscribe([this](Player::Types) {
        IsActive(false);
        if (!match->IsOnlineMatch()) ResetBoard();
    }, this);
}

// The first entry containing the character wins, and a character listed nowhere becomes a playable
// empty cell.
Cell::Types ModuleBoard::CellTypeOf(char16_t character) const {
    for (const auto& [type, characters] : charMap)
        if (characters.find(character) != std::u16string::npos) return type;
    return Cell::Types::Empty;
}

const std::array<engine::SpritePtr, 5>& ModuleBoard::Sprites() const {
    return mapType_ == Maps::Map::Types::Hexagons ? hexSprites : cellSprites;
}

// Everything but a brick gets sprite 0, Space included, so BuildCells handles Space itself before
// asking here.
const engine::SpritePtr& ModuleBoard::SpriteOf(Cell::Types type) const {
    return Sprites()[type == Cell::Types::Brick ? 3 : 0];
}

void ModuleBoard::CreateBoard() {
    // The old board goes even when no map is selected; that failed call leaves no cells and raises
    // no OnBoardCreated.
    ResetBoard();
    if (!map_) {
        Error("No map selected");
        return;
    }
    BuildCells();
    // Set before the event so that listeners already see a finished board.
    hasCells_ = true;
    OnBoardCreated.Raise();
    IsActive(true);
}

void ModuleBoard::BuildCells() {
    mapType_ = map_->Type();
    mapSize_ = 0;
    const bool hex = mapType_ == Maps::Map::Types::Hexagons;
    const float spaceX = hex ? hexSpaceX : cellSpaceX;
    const float spaceY = hex ? hexSpaceY : cellSpaceY;
    engine::GameObject& boardObject = gameObject();
    const std::u16string& text = map_->Chars();
    float x = 0, y = 0;
    int row = 0, column = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n') {
            // The running y carries over from the row's last cell.
            x = 0;
            y -= spaceY;
            ++row;
            column = 0;
            continue;
        }
        const char16_t character = text[i];
        const Cell::Types type = CellTypeOf(character);
        CellView* view = viewRef ? viewRef(boardObject) : nullptr;
        // Even columns step down and odd ones back up. With 0.33 and a row of three columns, y
        // runs -0.33, 0, -0.33; the line end makes it -0.66 and the next row starts at -0.99,
        // which is 0.66 below the first.
        if (hex) y += (column % 2 == 0) ? -spaceY : spaceY;
        x += spaceX;
        const Position pos(column, row);
        if (view) {
            engine::GameObject& object = view->gameObject();
            // A Space shows nothing but still gets a cell, so columns keep matching the characters
            // of the map line.
            view->SetSprite(type == Cell::Types::Space ? nullptr : SpriteOf(type));
            object.localPosition = {x, y, 0};
            object.name = "Cell_" + pos.ToString();
            object.SetActive(true);
            object.localScale = engine::Vec3::One();
        }
        auto cell = std::make_unique<Cell>(pos, type, view, character);
        // The raw pointer stays good after the move below and when cells_ grows, because only the
        // unique_ptr moves, not the cell.
        order_.push_back(cell.get());
        cells_.push_back(std::move(cell));
        // Counts playable cells only: with the characters set in OnInit, "1x-s" gives 2.
        if (type == Cell::Types::Empty) ++mapSize_;
        ++column;
    }
    index_.reserve(order_.size());
    for (Cell* cell : order_) index_[cell->Pos()] = cell;
    const Maps::Vector2 offset = map_->Offset();
    boardObject.localPosition = {offset.x, offset.y, 0};
}

void ModuleBoard::ResetBoard() {
    if (!hasCells_) return;
    // The views are separate engine objects that the cells do not own, so they are destroyed while
    // the cells can still name them.
    for (Cell* cell : order_)
        if (cell->view) engine().Destroy(&cell->view->gameObject());
    ClearCells();
}

void ModuleBoard::ClearCells() {
    // The containers of plain pointers are emptied before the owner, so neither is left pointing
    // at a freed cell.
    index_.clear();
    order_.clear();
    cells_.clear();
    hasCells_ = false;
}

// Hides the board by pushing it to z = 100 instead of deactivating it; cells and their contents
// are untouched.
void ModuleBoard::IsActive(bool active) {
    engine::Vec3& p = gameObject().localPosition;
    p.z = active ? 0.0f : 100.0f;
}

Cell* ModuleBoard::CellAt(Position pos) const {
    auto it = index_.find(pos);
    return it == index_.end() ? nullptr : it->second;
}

bool ModuleBoard::IsValid(Position pos) const {
    if (pos.X < 0 || pos.Y < 0) return false;
    const Cell* cell = CellAt(pos);
    // Empty is the cell's kind here, not its occupancy: a playable cell with a bacterium on it
    // passes, and callers test IsEmpty themselves.
    return cell && cell->Type() == Cell::Types::Empty;
}

std::vector<Position> ModuleBoard::OneStepCandidates(Position p) const {
    const int X = p.X, Y = p.Y;
    if (mapType_ == Maps::Map::Types::Squares) {
        std::vector<Position> out;
        out.reserve(9);
        // The block includes p itself, which callers must expect in their results.
        for (int y = Y - 1; y <= Y + 1; ++y)
            for (int x = X - 1; x <= X + 1; ++x) out.emplace_back(x, y);
        return out;
    }
    // The side columns are staggered, so the rows depend on parity: (2,3) has (1,3) and (1,4) on
    // its left, while (3,3) has (2,2) and (2,3).
    if (X % 2 == 0) return {{X - 1, Y}, {X - 1, Y + 1}, {X, Y - 1}, {X, Y + 1}, {X + 1, Y}, {X + 1, Y + 1}};
    return {{X - 1, Y - 1}, {X - 1, Y}, {X, Y - 1}, {X, Y + 1}, {X + 1, Y - 1}, {X + 1, Y}};
}

std::vector<Position> ModuleBoard::TwoStepCandidates(Position p) const {
    const int X = p.X, Y = p.Y;
    if (mapType_ == Maps::Map::Types::Squares) {
        // The ring at distance 2: columns outer, rows inner.
        std::vector<Position> out;
        out.reserve(16);
        for (int x = X - 2; x <= X + 2; ++x)
            for (int y = Y - 2; y <= Y + 2; ++y)
                if (x == X - 2 || x == X + 2 || y == Y - 2 || y == Y + 2) out.emplace_back(x, y);
        return out;
    }
    // In the side columns the ring takes the rows just beyond the one-step pair: from (2,3) these
    // are (1,2) and (1,5), from (3,3) they are (2,1) and (2,4).
    if (X % 2 == 0)
        return {{X - 2, Y - 1}, {X - 2, Y}, {X - 2, Y + 1}, {X - 1, Y - 1}, {X - 1, Y + 2}, {X, Y - 2},
                {X, Y + 2},     {X + 1, Y - 1}, {X + 1, Y + 2}, {X + 2, Y - 1}, {X + 2, Y}, {X + 2, Y + 1}};
    return {{X - 2, Y - 1}, {X - 2, Y}, {X - 2, Y + 1}, {X - 1, Y - 2}, {X - 1, Y + 1}, {X, Y - 2},
            {X, Y + 2},     {X + 1, Y - 2}, {X + 1, Y + 1}, {X + 2, Y - 1}, {X + 2, Y}, {X + 2, Y + 1}};
}

std::vector<Cell*> ModuleBoard::GetNeighbors(const Cell* cell, bool emptyOnly) const {
    std::vector<Cell*> out;
    if (!cell) return out;
    for (Position p : OneStepCandidates(cell->Pos()))
        if (IsValid(p)) {
            Cell* c = CellAt(p);
            if (!emptyOnly || c->IsEmpty) out.push_back(c);
        }
    return out;
}

// On squares the asking cell is part of the result when it holds a bacterium of this player.
std::vector<Cell*> ModuleBoard::GetNeighbors(const Cell* cell, Player::Types player) const {
    std::vector<Cell*> out;
    if (!cell) return out;
    for (Position p : OneStepCandidates(cell->Pos()))
        if (IsValid(p)) {
            Cell* c = CellAt(p);
            if (c->Bacterium && c->Bacterium->Owner() == player) out.push_back(c);
        }
    return out;
}

std::vector<Cell*> ModuleBoard::GetJumpNeighbors(const Cell* cell, bool emptyOnly) const {
    std::vector<Cell*> out;
    if (!cell) return out;
    for (Position p : TwoStepCandidates(cell->Pos()))
        if (IsValid(p)) {
            Cell* c = CellAt(p);
            if (!emptyOnly || c->IsEmpty) out.push_back(c);
        }
    return out;
}

// Deselecting finds the painted cells by the same queries, so it must run before a move changes
// which cells are empty; a cell filled in between would keep its highlight.
void ModuleBoard::SelectCells(const Cell* cell, bool select) {
    if (!cell) return;
    const auto& sprites = Sprites();
    auto paint = [](const Cell* c, const engine::SpritePtr& sprite) {
        if (c->view) c->view->SetSprite(sprite);
    };
    paint(cell, sprites[select ? 4 : 0]);
    // On squares this list would include the cell itself if it were empty and paint over sprite 4;
    // an occupied cell is filtered out.
    for (Cell* c : GetNeighbors(cell, true)) paint(c, sprites[select ? 1 : 0]);
    for (Cell* c : GetJumpNeighbors(cell, true)) paint(c, sprites[select ? 2 : 0]);
}

int ModuleBoard::GetEmptyCellsAmount() const {
    int n = 0;
    // Bricks and Spaces are constructed as not empty, so they never count as free.
    for (const Cell* c : order_) n += c->IsEmpty ? 1 : 0;
    return n;
}

}  // namespace Tessil::Modules
