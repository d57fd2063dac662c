#pragma once
// Builds the board of the selected map: one cell view per character of the
// map text, laid out as a square grid or as staggered hexagon columns, kept
// by position. Answers the geometry of the rules (copy targets one step
// away, jump targets two steps away, for squares and hexagons), paints the
// selection highlights, and hides the board while a match is paused or over.
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Render/Sprite.h"
#include "engine/Tween/Ease.h"
#include "Modules/Board/Cells/Cell.h"
#include "rules/Board/Neighbours.h"
#include "rules/Maps/Map.h"
#include "Modules/Match/Player.h"
#include "Modules/Module.h"

namespace Tessil::Modules {

class ModuleMain;
class ModuleMatch;

class ModuleBoard : public Module {
public:
    using Cell = Board::Cells::Cell;
    using Position = Board::Cells::Position;
    using CellView = Board::Cells::View;

    ModuleBoard();
    ~ModuleBoard() override;

    // ---- scene settings
    float cellSpaceX = 0.77f;  // squares: distance between columns
    float cellSpaceY = 0.76f;  // squares: distance between rows
    float hexSpaceX = 0.59f;   // hexagons: distance between columns
    float hexSpaceY = 0.33f;   // hexagons: vertical offset to the next column's neighbour
    float zoomValue = 1.5f;
    float zoomDuration = 0.6f;
    engine::Ease zoomEase = engine::Ease::InOutBack;
    // The template copied for every cell: makes a cell view object under the given parent.
    std::function<CellView*(engine::GameObject& parent)> viewRef;
    // Sprite index: 0 empty, 1 copy target, 2 jump target, 3 brick, 4 the selected bacterium's cell.
    std::array<engine::SpritePtr, 5> cellSprites;
    std::array<engine::SpritePtr, 5> hexSprites;
    // The map characters of each cell type, looked up in this order.
    std::vector<std::pair<Cell::Types, std::u16string>> charMap;

    engine::Event<> OnBoardCreated;

    void SetMap(const Maps::Map* map) { map_ = map; }
    void CreateBoard();
    void ResetBoard();
    void IsActive(bool active);

    std::vector<Cell*> GetNeighbors(const Cell* cell, bool emptyOnly) const;
    std::vector<Cell*> GetNeighbors(const Cell* cell, Player::Types player) const;
    std::vector<Cell*> GetJumpNeighbors(const Cell* cell, bool emptyOnly) const;
    void SelectCells(const Cell* cell, bool select);
    int GetEmptyCellsAmount() const;

    const Maps::Map* Map() const { return map_; }
    Maps::Map::Types MapType() const { return mapType_; }
    int MapSize() const { return mapSize_; }
    // The board built last, in the order of the map text (row by row); empty when none exists.
    bool HasCells() const { return hasCells_; }
    const std::vector<Cell*>& CellsInOrder() const { return order_; }
    Cell* CellAt(Position pos) const;

    Cell::Types CellTypeOf(char16_t character) const;
    const engine::SpritePtr& SpriteOf(Cell::Types type) const;

protected:
    void OnInit() override;
    void OnDestroy() override { ClearCells(); }

private:
    void BuildCells();
    void ClearCells();
    bool IsValid(Position pos) const;
    Board::Neighbours OneStepCandidates(Position p) const;
    Board::Neighbours TwoStepCandidates(Position p) const;
    const std::array<engine::SpritePtr, 5>& Sprites() const;

    Injection::Inject<ModuleMain> main;
    Injection::Inject<ModuleMatch> match;

    const Maps::Map* map_ = nullptr;
    Maps::Map::Types mapType_ = Maps::Map::Types::Squares;
    int mapSize_ = 0;
    bool hasCells_ = false;
    std::vector<std::unique_ptr<Cell>> cells_;
    std::vector<Cell*> order_;
    std::unordered_map<Position, Cell*> index_;
};

}  // namespace Tessil::Modules
