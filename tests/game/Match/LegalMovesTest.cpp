// The board's move rules and the computer's search share one geometry: on
// every shipped map, in positions reached by play, the moves the computer
// lists are exactly the moves the board accepts, for both sides.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>
#include <variant>

#include "bacteria-ai/Playout.h"
#include "game/Match/GameFixture.h"
#include "rules/AI/State.h"

namespace Tessil::Testing {
namespace {

using Modules::AI::Grid;
using Modules::AI::State;
using Modules::Board::Cells::Cell;
using Modules::Board::Cells::Position;

// (from, to, steps), sorted: the two sides list moves in different orders by design.
using MoveSet = std::vector<std::tuple<int, int, int, int, int>>;

// The tutorial map lies outside the Default folder, so it is named by hand. A missing Default
// folder makes directory_iterator throw, which fails the test.
std::vector<std::filesystem::path> ShippedMaps() {
    const std::filesystem::path root = std::filesystem::path(BACTERIA_ASSETS_DIR) / "Maps";
    std::vector<std::filesystem::path> paths = {root / "Tutorial.txt"};
    for (const auto& entry : std::filesystem::directory_iterator(root / "Default"))
        if (entry.path().extension() == ".txt") paths.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the order of the checks the same from run to
    // run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Turns a position back into map text so that Play can load it. A row of 1, 0, -1, 2 becomes
// "1-x2", and any value not named here is written as a hole.
std::string TextOf(const Grid& grid) {
    std::string text;
    for (int y = 0; y < grid.height; ++y) {
        // The break goes before each row but the first, so the text does not end in an empty row.
        if (y > 0) text += '\n';
        for (int x = 0; x < grid.width; ++x) {
            const int v = grid.At(x, y);
            text += v == 1 ? '1' : v == 2 ? '2' : v == 0 ? '-' : v == -1 ? 'x' : 's';
        }
    }
    return text;
}

class LegalMoves : public GameFixture {
protected:
    // Asks the board for each bacterium's targets, whoever's turn it is. The last number is 1 for
    // a neighbour and 2 for a jump, to line up with Distance() in ComputerMoves.
    MoveSet BoardMoves(Player::Types side) const {
        MoveSet moves;
        for (const auto& b : scene.bacteria->OfType(side)) {
            const Position from = b->GetCell()->Pos();
            for (const Cell* c : scene.board->GetNeighbors(b->GetCell(), true))
                moves.emplace_back(from.X, from.Y, c->Pos().X, c->Pos().Y, 1);
            for (const Cell* c : scene.board->GetJumpNeighbors(b->GetCell(), true))
                moves.emplace_back(from.X, from.Y, c->Pos().X, c->Pos().Y, 2);
        }
        // Sorting keeps duplicates, so a move listed twice by one side only still fails the
        // comparison.
        std::sort(moves.begin(), moves.end());
        return moves;
    }
    static MoveSet ComputerMoves(const State& state, int side) {
        MoveSet moves;
        for (const auto& m : state.GetMoves(side))
            moves.emplace_back(m.From().X, m.From().Y, m.To().X, m.To().Y, m.Distance());
        std::sort(moves.begin(), moves.end());
        return moves;
    }
};

TEST_F(LegalMoves, TheComputerListsExactlyTheBoardsMovesOnEveryShippedMap) {
    const auto paths = ShippedMaps();
    // The tutorial path is always in the list, so without this floor an empty Default folder would
    // pass after checking one map.
    ASSERT_GE(paths.size(), 9u);
    for (const auto& path : paths) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        const auto parsed = Maps::ParseMapAsset(path.stem().string(), bytes.str());
        ASSERT_TRUE(parsed.map) << path << ": " << parsed.error;
        std::string error;
        const std::optional<State> start = State::FromMap(*parsed.map, &error);
        ASSERT_TRUE(start) << path << ": " << error;
        // Each count plays on from the same start; 0 checks the map as shipped.
        for (int plies : {0, 3, 8, 15}) {
            const State position = bacteria_ai::RandomPlay(*start, plies, 7);
            const Grid grid = position.ToGrid();
            // The map's own geometry must go along, as the text holds only the cells.
            Play(TextOf(grid), Match::Types::Hotseat, parsed.map->Type());
            const std::string where = path.stem().string() + " after " + std::to_string(plies) + " plies";
            // What the computer reads off the live board is the position itself.
            const auto seen = scene.ai->CurrentState();
            // Stops here if there is no state or another alternative, since std::get below would
            // throw.
            ASSERT_TRUE(seen && std::holds_alternative<State>(*seen)) << where;
            EXPECT_EQ(std::get<State>(*seen).ToGrid(), grid) << where;
            for (Player::Types side : {Player::Types::Blue, Player::Types::Red}) {
                const MoveSet board = BoardMoves(side);
                // The cast relies on the Player::Types values being the side numbers that GetMoves
                // expects.
                EXPECT_EQ(ComputerMoves(position, static_cast<int>(side)), board)
                    << where << ", side " << static_cast<int>(side);
                // Two empty lists would compare equal, so the start must offer moves; after some
                // plies a side may have none.
                if (plies == 0) {
                    EXPECT_FALSE(board.empty()) << where;
                }
            }
        }
    }
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

}  // namespace
}  // namespace Tessil::Testing
