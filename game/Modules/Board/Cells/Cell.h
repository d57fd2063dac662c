#pragma once
// One field of the board: its position, kind, the map character it came
// from, its view and the bacterium standing on it. A click on any cell's
// view is announced through the one OnClick event of the game.
#include <memory>
#include <string>

#include "engine/Core/Engine.h"
#include "rules/Board/Position.h"

namespace Tessil::Modules::Bacteria {
class Bacterium;
}

namespace Tessil::Modules::Board::Cells {

class View;
class Cell;

// The game-wide cell click event.
struct CellEvents final : engine::Service {
    explicit CellEvents(engine::Engine&) {}
    engine::Event<Cell*> OnClick;
};

class Cell {
public:
    enum class Types { Empty = 0, Brick = -1, Space = -2 };

    // Bricks and holes lose the view's collider, so they can never be clicked, and are never empty.
    Cell(Position pos, Types type, View* view, char16_t charCode);
    ~Cell();
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    Position Pos() const { return pos_; }
    Types Type() const { return type_; }
    char16_t CharCode() const { return charCode_; }

    View* view = nullptr;
    // Set exactly while a bacterium stands here (playable cells only); IsEmpty is its opposite.
    std::shared_ptr<Bacteria::Bacterium> Bacterium;
    bool IsEmpty = true;

    static engine::Event<Cell*>& OnClick(engine::Engine& engine) { return engine.Get<CellEvents>().OnClick; }

    // "Empty cell at [3,4]"
    std::string ToString() const;

private:
    Position pos_;
    Types type_;
    char16_t charCode_;
    engine::Engine* engine_ = nullptr;
    engine::Lifetime lifetime_;  // owns the view's click handler: the view may outlive the cell
};

const char* ToString(Cell::Types type);

}  // namespace Tessil::Modules::Board::Cells
