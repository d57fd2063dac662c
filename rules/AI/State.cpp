/*
 * Builds states from maps or grids, answers questions about them and plays moves. A map becomes a
 * grid, the grid becomes a shared geometry plus one mask per side, and the queries combine those
 * masks with the geometry's neighbour tables. ApplyMove leaves its own state alone and returns a
 * copy on the same geometry. Equality compares geometry pointers, so states built separately from
 * one map are unequal. StateFromGrid picks the mask width from the number of playable cells.
 */
#include "rules/AI/State.h"

#include <string_view>

#include "rules/Maps/Map.h"

namespace Tessil::Modules::AI {

Grid GridFromMap(const Maps::Map& map) {
    // Starts as holes, so cells past the end of a short line keep that value.
    Grid grid(map.Width(), map.Height(), CellValue::Hole);
    // One character, one cell: the map's characters, not its UTF-8 bytes.
    const std::u16string_view text = map.Chars();
    size_t lineStart = 0;
    for (int y = 0; y < grid.height; ++y) {
        size_t lineEnd = text.find(u'\n', lineStart);
        if (lineEnd == std::u16string_view::npos) lineEnd = text.size();
        const std::u16string_view line = text.substr(lineStart, lineEnd - lineStart);
        for (int x = 0; x < grid.width && static_cast<size_t>(x) < line.size(); ++x) {
            switch (line[static_cast<size_t>(x)]) {
                case u'1': grid.At(x, y) = CellValue::Blue; break;
                case u'2': grid.At(x, y) = CellValue::Red; break;
                case u'x': grid.At(x, y) = CellValue::Brick; break;
                case u's': grid.At(x, y) = CellValue::Hole; break;
                default: grid.At(x, y) = CellValue::Empty; break;
            }
        }
        lineStart = lineEnd + 1;
    }
    return grid;
}

template <int Words>
std::optional<BasicState<Words>> BasicState<Words>::FromGrid(const Grid& grid, bool isHexType, std::string* error) {
    // Build checks the size and values first, so the reads below stay inside the grid; on refusal
    // it has already filled *error.
    std::shared_ptr<const GeometryType> geometry = GeometryType::Build(grid, isHexType, error);
    if (!geometry) return std::nullopt;
    Mask blue, red;
    for (int i = 0; i < geometry->CellCount(); ++i) {
        const Position p = geometry->PositionOf(i);
        const int value = grid.At(p.X, p.Y);
        if (value == CellValue::Blue) blue.Set(i);
        if (value == CellValue::Red) red.Set(i);
    }
    return BasicState(std::move(geometry), blue, red);
}

template <int Words>
std::optional<BasicState<Words>> BasicState<Words>::FromMap(const Maps::Map& map, std::string* error) {
    return FromGrid(GridFromMap(map), map.Type() == Maps::Map::Types::Hexagons, error);
}

// Nothing here checks that the sets are disjoint; a cell in both would read as Blue in At and
// count for both sides in GetScore.
template <int Words>
BasicState<Words>::BasicState(std::shared_ptr<const GeometryType> geometry, Mask blue, Mask red)
    : geometry_(std::move(geometry)), pieces_{blue, red} {}

template <int Words>
int BasicState<Words>::At(int x, int y) const {
    const int i = geometry_->IndexAt(Position(x, y));
    if (i < 0) return geometry_->FixedValue(Position(x, y));
    if (pieces_[0].Test(i)) return CellValue::Blue;
    if (pieces_[1].Test(i)) return CellValue::Red;
    return CellValue::Empty;
}

template <int Words>
Grid BasicState<Words>::ToGrid() const {
    Grid grid(Width(), Height());
    for (int x = 0; x < Width(); ++x)
        for (int y = 0; y < Height(); ++y) grid.At(x, y) = At(x, y);
    return grid;
}

template <int Words>
typename BasicState<Words>::Mask BasicState<Words>::CellsWithValue(int v) const {
    // Pieces returns Blue's set for every argument but kAi, so other values have to be sorted out
    // before it is called.
    if (v == CellValue::Blue || v == CellValue::Red) return Pieces(v);
    if (v == CellValue::Empty) return Empty();
    return {};  // negative values: never a playable cell
}

template <int Words>
std::vector<Position> BasicState<Words>::Filter(const Candidates& candidates, bool emptyOnly) const {
    std::vector<Position> result;
    const Mask wanted = emptyOnly ? Empty() : geometry_->Playable();
    for (Position q : candidates) {
        // On squares the one-step candidates include the cell asked about, so without emptyOnly a
        // playable cell is listed among its own neighbours.
        const int i = geometry_->IndexAt(q);
        if (i >= 0 && wanted.Test(i)) result.push_back(q);
    }
    return result;
}

template <int Words>
std::vector<Position> BasicState<Words>::GetNeighbors(int x, int y, bool emptyOnly) const {
    return Filter(OneStepCandidates(Position(x, y), IsHexType()), emptyOnly);
}

template <int Words>
std::vector<Position> BasicState<Words>::GetJumpNeighbors(int x, int y, bool emptyOnly) const {
    return Filter(TwoStepCandidates(Position(x, y), IsHexType()), emptyOnly);
}

template <int Words>
std::vector<Position> BasicState<Words>::GetPlayerPositions(int player) const {
    std::vector<Position> result;
    CellsWithValue(player).ForEach([&](int i) { result.push_back(geometry_->PositionOf(i)); });
    return result;
}

template <int Words>
std::vector<Move> BasicState<Words>::GetMoves(int player) const {
    std::vector<Move> moves;
    if (player != kHuman && player != kAi) return moves;
    const Mask empty = Empty();
    const GeometryType& g = *geometry_;
    Pieces(player).ForEach([&](int from) {
        const Position source = g.PositionOf(from);
        // On squares this list holds the source cell too; it is occupied, so the empty test drops
        // it.
        for (auto to : g.OneStepOrder(from))
            if (empty.Test(to)) moves.emplace_back(source, g.PositionOf(to), player, 1);
        // The step count is given explicitly, as a hexagon jump can lie at coordinate distance 1
        // and would otherwise pass for a copy.
        for (auto to : g.TwoStepOrder(from))
            if (empty.Test(to)) moves.emplace_back(source, g.PositionOf(to), player, 2);
    });
    return moves;
}

template <int Words>
BasicState<Words> BasicState<Words>::ApplyMove(const std::optional<Move>& move) const {
    if (!move) return *this;
    const int side = move->Player();
    if (side != kHuman && side != kAi) return *this;
    const GeometryType& g = *geometry_;
    const int from = g.IndexAt(move->From());
    const int to = g.IndexAt(move->To());
    if (from < 0 || to < 0 || !Pieces(side).Test(from) || !Empty().Test(to)) return *this;
    // The tables decide between copy and jump, not the move's Distance, so a hexagon jump built
    // from bare coordinates still vacates its source.
    const bool copy = g.OneStep(from).Test(to);
    const bool jump = g.TwoStep(from).Test(to);
    if (!copy && !jump) return *this;

    BasicState next = *this;
    Mask& mine = next.pieces_[side == kAi ? 1 : 0];
    Mask& theirs = next.pieces_[side == kAi ? 0 : 1];
    if (jump) mine.Reset(from);
    mine.Set(to);
    // Worked out before theirs shrinks, because both updates below need it. With three enemies
    // beside the target, a copy brings mine 1 + 3 pieces and a jump 3 net, while theirs loses 3
    // either way.
    const Mask taken = g.OneStep(to) & theirs;
    mine |= taken;
    theirs = Without(theirs, taken);
    return next;
}

template <int Words>
int BasicState<Words>::GetScore(int player) const { return CellsWithValue(player).Count(); }

template <int Words>
bool BasicState<Words>::IsEnemyNear(int player, int enemy) const {
    const Mask enemies = CellsWithValue(enemy);
    bool near = false;
    CellsWithValue(player).ForEach([&](int i) { near = near || Intersects(geometry_->Reach(i), enemies); });
    return near;
}

template <int Words>
bool BasicState<Words>::IsEnemyNear(Position position) const {
    // Has to come before At, which reads the fixed values unchecked for a cell without an index.
    if (position.IsOutOfBounds(Width(), Height())) return false;
    const int enemy = At(position) == CellValue::Blue ? CellValue::Red : CellValue::Blue;
    const Mask enemies = Pieces(enemy);
    // A playable cell has its window stored. A brick or hole has no index, so the loops walk the
    // same 49 positions, and IndexAt rules out those off the grid.
    if (const int i = geometry_->IndexAt(position); i >= 0) return Intersects(geometry_->Window(i), enemies);
    for (int y = position.Y - 3; y <= position.Y + 3; ++y)
        for (int x = position.X - 3; x <= position.X + 3; ++x)
            if (const int j = geometry_->IndexAt(Position(x, y)); j >= 0 && enemies.Test(j)) return true;
    return false;
}

template class BasicState<kMaskWords>;
template class BasicState<kWideMaskWords>;

std::optional<AnyState> StateFromGrid(const Grid& grid, bool isHexType, std::string* error) {
    // Playable cells count here, not the grid's area: a 16 by 16 grid with 140 bricks and holes
    // has 116 and takes the fast form. A refusal there is final, because a bad size or value would
    // fail the wide form as well.
    if (PlayableCells(grid) <= kMaxCells) {
        if (std::optional<State> state = State::FromGrid(grid, isHexType, error)) return AnyState(std::move(*state));
        return std::nullopt;
    }
    if (std::optional<WideState> state = WideState::FromGrid(grid, isHexType, error)) return AnyState(std::move(*state));
    return std::nullopt;
}

std::optional<AnyState> StateFromMap(const Maps::Map& map, std::string* error) {
    return StateFromGrid(GridFromMap(map), map.Type() == Maps::Map::Types::Hexagons, error);
}

// Even a map whose cells are all playable then fits a WideState, so StateFromMap cannot fail for
// want of mask bits.
static_assert(kMaxWideCells >= Maps::kMaxMapCells, "a wide state holds every cell a map may have");

}  // namespace Tessil::Modules::AI
