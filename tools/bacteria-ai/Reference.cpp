/*
 * Implements the rules and the computer player's search on a plain integer grid, where 0 is empty
 * and a negative value is no playable cell. Candidate coordinates come from the two step tables
 * and are filtered against the board; moves, captures and nearness tests are built on those lists.
 * A decision shuffles and sorts the moves, tries the quick rules, then runs alpha-beta on each
 * candidate. The order of each list matters, because it settles ties and the first move is what a
 * leaf plays.
 */
#include "bacteria-ai/Reference.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Utils/Random.h"

namespace bacteria_ai::reference {

namespace {

constexpr int kHuman = 1;
constexpr int kAi = 2;

PositionList Of(std::initializer_list<Position> positions) {
    PositionList list;
    for (Position p : positions) list.push_back(p);
    return list;
}

// Gives raw candidates, which may lie off the board; Keep filters them. The square form also lists
// the cell itself, nine entries in all. That does no harm: as a copy target it is occupied, and in
// a capture it already holds the mover's colour.
PositionList OneStep(int x, int y, bool hex) {
    if (!hex) {
        PositionList result;
        for (int row = y - 1; row <= y + 1; ++row)
            for (int column = x - 1; column <= x + 1; ++column) result.push_back({column, row});
        return result;
    }
    // Hexagon columns are staggered, so the side neighbours depend on the column's parity. From
    // (2,3) they lie in rows 3 and 4, from (3,3) in rows 2 and 3. The two tables must agree: (2,3)
    // lists (3,3), and (3,3) lists (2,3).
    if (x % 2 == 0)
        return Of({{x - 1, y + 1}, {x - 1, y}, {x, y - 1}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}});
    return Of({{x - 1, y}, {x - 1, y - 1}, {x, y - 1}, {x + 1, y - 1}, {x + 1, y}, {x, y + 1}});
}

// The ring just outside OneStep: 16 cells on squares, which exactly fills a PositionList, and 12
// on hexagons. It shares no cell with OneStep, so a target is either a copy or a jump from a given
// piece, never both.
PositionList TwoStep(int x, int y, bool hex) {
    if (!hex) {
        PositionList result;
        for (int row = y - 2; row <= y + 2; ++row) {
            for (int column = x - 2; column <= x + 2; ++column) {
                const bool outerRow = row == y - 2 || row == y + 2;
                if (outerRow || column == x - 2 || column == x + 2) result.push_back({column, row});
            }
        }
        return result;
    }
    if (x % 2 == 0)
        return Of({{x - 2, y - 1}, {x - 2, y},     {x - 2, y + 1}, {x - 1, y - 1}, {x - 1, y + 2}, {x, y - 2},
                {x, y + 2},     {x + 1, y - 1}, {x + 1, y + 2}, {x + 2, y - 1}, {x + 2, y},     {x + 2, y + 1}});
    return Of({{x - 2, y - 1}, {x - 2, y},     {x - 2, y + 1}, {x - 1, y - 2}, {x - 1, y + 1}, {x, y - 2},
            {x, y + 2},     {x + 1, y - 2}, {x + 1, y + 1}, {x + 2, y - 1}, {x + 2, y},     {x + 2, y + 1}});
}

// The lazy Fisher-Yates shuffle, taken to its end.
std::vector<Move> Shuffle(const std::vector<Move>& source, Tessil::Utils::Random& random) {
    std::vector<Move> buffer = source;
    std::vector<Move> result;
    for (int i = static_cast<int>(buffer.size()) - 1; i >= 0; --i) {
        const int j = random.Next(i + 1);
        result.push_back(buffer[static_cast<size_t>(j)]);
        // The last live entry fills the gap, and the range shrinks by one. Drawing index 0 from
        // [a, b, c] yields a and leaves [c, b].
        buffer[static_cast<size_t>(j)] = buffer[static_cast<size_t>(i)];
    }
    return result;
}

}  // namespace

State::State(const Grid& grid, bool isHexType) : width_(grid.width), height_(grid.height), isHexType_(isHexType) {
    if (grid.width * grid.height > kMaxGridCells) std::abort();  // a test or benchmark board, never this big
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y) Set(x, y, grid.At(x, y));
}

Grid State::GetGrid() const {
    Grid grid(width_, height_);
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y) grid.At(x, y) = At(x, y);
    return grid;
}

// Scans row by row, although the grid is stored column by column. This order sets the order of the
// move list, and so what a given seed's shuffle produces.
std::vector<Position> State::GetPlayerPositions(int player) const {
    std::vector<Position> result;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (At(x, y) == player) result.emplace_back(x, y);
    return result;
}

// Keeps the candidates' order. Cells off the board or with a negative value are dropped in both
// modes; emptyOnly drops the occupied ones too.
PositionList State::Keep(const PositionList& candidates, bool emptyOnly) const {
    PositionList result;
    for (Position p : candidates) {
        if (!Contains(p.X, p.Y)) continue;
        const int value = At(p.X, p.Y);
        if (value < 0) continue;
        if (emptyOnly && value != 0) continue;
        result.push_back(p);
    }
    return result;
}

PositionList State::GetNeighbors(int x, int y, bool emptyOnly) const {
    return Keep(OneStep(x, y, isHexType_), emptyOnly);
}

PositionList State::GetJumpNeighbors(int x, int y, bool emptyOnly) const {
    return Keep(TwoStep(x, y, isHexType_), emptyOnly);
}

std::vector<Move> State::GetMoves(int player) const {
    std::vector<Move> moves;
    for (Position from : GetPlayerPositions(player)) {
        // Distance 1 for a copy, 2 for a jump: on hexagons some jump targets are one column and one row away.
        for (Position to : GetNeighbors(from.X, from.Y, true)) moves.emplace_back(from, to, player, 1);
        for (Position to : GetJumpNeighbors(from.X, from.Y, true)) moves.emplace_back(from, to, player, 2);
    }
    return moves;
}

State State::ApplyMove(const std::optional<Move>& move) const {
    if (!move) return *this;
    State next(*this);
    const Position from = move->From();
    const Position to = move->To();
    const int side = move->Player();
    const int enemy = side == kHuman ? kAi : kHuman;
    // Copy or jump is decided from the board, not from the move's Distance. Both tests read this
    // state rather than next, so the piece placed by the first cannot influence the second.
    if (GetNeighbors(from.X, from.Y, true).Contains(to)) next.Set(to.X, to.Y, side);
    if (GetJumpNeighbors(from.X, from.Y, true).Contains(to)) {
        next.Set(from.X, from.Y, 0);
        next.Set(to.X, to.Y, side);
    }
    // Captures come after the placement and reach one step around the target for copies and jumps
    // alike.
    for (Position p : GetNeighbors(to.X, to.Y, false))
        if (next.At(p.X, p.Y) == enemy) next.Set(p.X, p.Y, side);
    return next;
}

int State::GetScore(int player) const {
    int score = 0;
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y) score += At(x, y) == player;
    return score;
}

bool State::IsEnemyNear(int player, int enemy) const {
    for (Position p : GetPlayerPositions(player)) {
        for (Position q : GetNeighbors(p.X, p.Y, false))
            if (At(q.X, q.Y) == enemy) return true;
        for (Position q : GetJumpNeighbors(p.X, p.Y, false))
            if (At(q.X, q.Y) == enemy) return true;
    }
    return false;
}

// Looks at a square of three cells each way, cut off at the board's edge. Three is the reach of a
// capture: an enemy jumps two cells and then takes a neighbour of its landing cell. Blocked cells
// in between are not considered.
bool State::IsEnemyNear(Position position) const {
    const int mine = At(position.X, position.Y);
    const int enemy = mine == kHuman ? kAi : kHuman;
    for (int x = std::max(0, position.X - 3); x <= std::min(width_ - 1, position.X + 3); ++x)
        for (int y = std::max(0, position.Y - 3); y <= std::min(height_ - 1, position.Y + 3); ++y)
            if (At(x, y) == enemy) return true;
    return false;
}

std::optional<std::vector<Move>> SortMoves(const std::vector<Move>& moves, const State& state, int player) {
    if (moves.empty()) return std::nullopt;
    // Keyed like an order-by: each move's key is computed once.
    std::vector<std::pair<Move, int>> keyed;
    for (const Move& m : moves) keyed.emplace_back(m, State(state).ApplyMove(m).GetScore(player));
    // Copies come before all jumps, whatever they score: a copy leaving 5 pieces precedes a jump
    // leaving 9. Within a distance the higher count goes first, and the stable sort leaves equal
    // moves in their incoming order, which in Decide is the shuffled one.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first.Distance() != b.first.Distance()) return a.first.Distance() < b.first.Distance();
        return a.second > b.second;
    });
    std::vector<Move> sorted;
    for (const auto& [m, score] : keyed) sorted.push_back(m);
    return sorted;
}

int AlphaBeta(const State& s, int depth, int alpha, int beta, bool maximize, uint64_t* nodes) {
    if (nodes) ++*nodes;
    const int side = maximize ? kAi : kHuman;
    const int other = maximize ? kHuman : kAi;
    const std::optional<std::vector<Move>> sorted = SortMoves(s.GetMoves(side), s, side);
    // A line ends at depth 0 or as soon as either side has no move. The leaf still plays the first
    // sorted move of the side to move, if there is one, and returns that side's own piece count.
    // With Decide at depth 2, a full line is therefore three plies: the candidate, a reply and
    // this last move.
    if (depth < 1 || !sorted || s.GetMoves(side).empty() || s.GetMoves(other).empty()) {
        const State result = sorted ? s.ApplyMove(sorted->front()) : s;
        return result.GetScore(side);
    }
    int value = maximize ? INT_MIN : INT_MAX;
    for (const Move& m : *sorted) {
        const State child = State(s).ApplyMove(m);
        if (maximize) {
            value = std::max(value, AlphaBeta(child, depth - 1, alpha, beta, false, nodes));
            alpha = std::max(alpha, value);
        } else {
            value = std::min(value, AlphaBeta(child, depth - 1, alpha, beta, true, nodes));
            beta = std::min(beta, value);
        }
        // The other side already has an alternative at least as good higher up, so the remaining
        // moves cannot change the result there.
        if (alpha >= beta) break;
    }
    return value;
}

Decision Decide(const State& currentState, int depth, uint64_t seed, bool forceSearch) {
    Decision decision;
    bool skipMiniMax = false;
    const State state(currentState);
    std::vector<Move> moves = state.GetMoves(kAi);
    if (moves.empty()) return decision;

    Tessil::Utils::Random random(seed);
    // Shuffling before the stable sort lets the seed choose among equally good moves. The
    // dereference relies on the return above, since SortMoves gives nothing only for an empty
    // list.
    moves = *SortMoves(Shuffle(moves, random), state, kAi);
    // Copied before the quick rules run, because they may overwrite moves[0]; the search then
    // still sees the sorted order.
    decision.candidates = moves;
    Move result = moves[0];

    if (state.IsEnemyNear(kAi, kHuman)) {
        // A copy adds one piece by itself, so a gain above 4 means at least four captures.
        if (moves[0].Distance() == 1 && state.ApplyMove(moves[0]).GetScore(kAi) - state.GetScore(kAi) > 4)
            skipMiniMax = true;
    } else {
        // No human piece is within two steps of an AI piece, so the first sorted move is taken
        // without a search.
        skipMiniMax = true;
    }
    for (const Move& m : moves) {
        const int before = state.GetScore(kAi);
        const State after = state.ApplyMove(m);
        // Takes the first move that gains at least two pieces and leaves no enemy in reach of its
        // target: a copy with one capture or a jump with two. It replaces the choice of the rule
        // above.
        if (after.GetScore(kAi) > before + 1 && !after.IsEnemyNear(m.To())) {
            skipMiniMax = true;
            moves[0] = m;
            break;
        }
    }
    if (skipMiniMax) {
        decision.quick = moves[0];
        if (!forceSearch) {
            decision.move = moves[0];
            return decision;
        }
    }

    int best = INT_MIN;
    for (const Move& m : decision.candidates) {
        // Each candidate gets the full window, so its value is exact and does not depend on the
        // candidates before it. A window narrowed by best would leave only bounds in values.
        const int value = AlphaBeta(state.ApplyMove(m), depth - 1, INT_MIN, INT_MAX, false, &decision.nodes);
        decision.values.push_back(value);
        // The strict comparison keeps the earliest candidate on a tie, so the sort and the shuffle
        // decide between equal values.
        if (value > best) {
            result = m;
            best = value;
        }
    }
    decision.move = result;
    decision.searched = true;
    return decision;
}

}  // namespace bacteria_ai::reference
