/*
 * Decides what happens in one two-player match: it plays legal moves on the rules library's board
 * and settles when the match ends and who wins. Start builds the state or yields nothing;
 * afterwards Move, Leave, Drop, Tick and Rejoin change it, with the caller passing in the time. An
 * ending goes through Finish, which is reached only while end_ is empty, so the first ending
 * stands. A turn has two marks: from moveTime on, leaving or dropping counts as a timeout, and at
 * moveTime plus grace Tick ends the match.
 */
#include "services/relay/RoomMatch.h"

#include <algorithm>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace services::relay {

namespace AI = Tessil::Modules::AI;

namespace {

// The rules' grid values of the two sides.
int ValueOf(int side) { return side == 0 ? AI::kHuman : AI::kAi; }

std::string Cell(RoomMatch::Position p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }

}  // namespace

// The same words go into the MatchEnded frame and the report, so renaming one changes what both
// the clients and the report's reader see.
const char* RoomMatch::EndName(End end) {
    switch (end) {
        case End::BoardFull: return "board_full";
        case End::NoMoves: return "no_moves";
        case End::Timeout: return "timeout";
        case End::Left: return "left";
        case End::Dropped: return "dropped";
    }
    return "";
}

std::optional<RoomMatch> RoomMatch::Start(const Tessil::Maps::Map& map, std::string matchId, std::string room,
                                          std::array<std::string, 2> players, Timing timing, Clock::time_point now,
                                          std::int64_t unixNow, std::string* error) {
    // StateFromMap fills *error itself; returning here means a RoomMatch never exists without a
    // board.
    std::optional<State> state = AI::StateFromMap(map, error);
    if (!state) return std::nullopt;
    return RoomMatch(std::move(*state), std::move(matchId), std::move(room), map.Name(), std::move(players), timing,
                     now, unixNow);
}

RoomMatch::RoomMatch(State state, std::string matchId, std::string room, std::string map,
                     std::array<std::string, 2> players, Timing timing, Clock::time_point now, std::int64_t unixNow)
    : state_(std::move(state)), matchId_(std::move(matchId)), room_(std::move(room)), map_(std::move(map)),
      players_(std::move(players)), timing_(timing), turnStarted_(now), startedAt_(unixNow) {}

// The bounds are tested before the grid is read, so a position sent from off the board reads as
// Hole instead of indexing outside it.
int RoomMatch::At(Position p) const {
    return std::visit(
        [p](const auto& s) { return p.IsOutOfBounds(s.Width(), s.Height()) ? AI::CellValue::Hole : s.At(p); },
        state_);
}

std::optional<int> RoomMatch::SideOf(const std::string& playerId) const {
    for (int side = 0; side < 2; ++side)
        if (players_[static_cast<std::size_t>(side)] == playerId) return side;
    return std::nullopt;
}

// With the default timing this is 30 s + 3 s, so 33 s after the turn started.
std::optional<RoomMatch::Clock::time_point> RoomMatch::Deadline() const {
    if (end_) return std::nullopt;
    return turnStarted_ + timing_.moveTime + timing_.grace;
}

// Stays true through the grace as well: by default from second 30 of the turn onwards.
bool RoomMatch::InLastMoments(Clock::time_point now) const { return now - turnStarted_ >= timing_.moveTime; }

std::optional<std::string> RoomMatch::Move(int side, Position from, Position to, Clock::time_point now,
                                           std::int64_t unixNow) {
    // The clock is settled first, so a move that comes too late cannot be played. By default a
    // move 31 s into the turn still counts, while one at 33 s finds the match over.
    Tick(now, unixNow);
    if (end_) return "the match is over";
    if (side != toMove_) return "it is not your turn";
    const int mine = ValueOf(side);
    if (At(from) != mine) return "no piece of yours stands on " + Cell(from);
    // These cases only give the player a precise reason; whether the move is legal is decided by
    // the move list below.
    switch (At(to)) {
        case AI::CellValue::Empty: break;
        case AI::CellValue::Brick: return "the cell " + Cell(to) + " is a brick";
        case AI::CellValue::Hole: return "the cell " + Cell(to) + " is a hole or off the board";
        default: return "the cell " + Cell(to) + " is taken";
    }
    // The rules' own move list: the same neighbour sets the game highlights, and a jump's true
    // step count on hexagons, which the coordinates alone do not give.
    const bool played = std::visit(
        [&](auto& s) {
            for (const AI::Move& move : s.GetMoves(mine)) {
                if (move.From() != from || move.To() != to) continue;
                // The list was made for the board before this move, so the loop must return as
                // soon as the board is replaced.
                s = s.ApplyMove(move);
                return true;
            }
            return false;
        },
        state_);
    if (!played) return "the cell " + Cell(to) + " is neither a copy nor a jump away from " + Cell(from);
    moves_.push_back({from, to, side});
    // The turn passes before the board is judged, because EndIfBoardSays asks whether the side now
    // to move has a move.
    toMove_ = 1 - side;
    turnStarted_ = now;
    EndIfBoardSays(unixNow);
    return std::nullopt;
}

// Stuck is looked at only when an empty cell is left, so a full board is reported as BoardFull and
// not as NoMoves. With 20 pieces each, blue > red is false and side 1 wins.
void RoomMatch::EndIfBoardSays(std::int64_t unixNow) {
    const auto [full, stuck, blue, red] = std::visit(
        [this](const auto& s) {
            const bool isFull = !s.Empty().Any();
            const bool isStuck = !isFull && s.GetMoves(ValueOf(toMove_)).empty();
            return std::tuple{isFull, isStuck, s.GetScore(AI::kHuman), s.GetScore(AI::kAi)};
        },
        state_);
    if (!full && !stuck) return;
    // As the game's score shows it: a tie goes to Red.
    Finish(full ? End::BoardFull : End::NoMoves, blue > red ? 0 : 1, std::nullopt, unixNow);
}

// The side that leaves is not always the loser: if side 0 is to move and side 1 leaves 31 s into
// the turn, the match ends as a timeout that side 1 wins.
void RoomMatch::Leave(int side, Clock::time_point now, std::int64_t unixNow) {
    if (end_) return;
    // Both games end a turn whose clock ran out by themselves and leave the room: the side to
    // move lost by the clock, whoever of the two left first.
    if (InLastMoments(now)) Finish(End::Timeout, 1 - toMove_, toMove_, unixNow);
    else Finish(End::Left, 1 - side, side, unixNow);
}

void RoomMatch::Drop(int side, Clock::time_point now, std::int64_t unixNow) {
    if (end_) return;
    if (InLastMoments(now)) {
        Finish(End::Timeout, 1 - toMove_, toMove_, unixNow);
        return;
    }
    // One drop only leaves a mark. The other side can go on moving, and Tick reads the mark when
    // the dropped side's own turn runs out.
    dropped_[static_cast<std::size_t>(side)] = true;
    // Nobody is left to play: the side to move is gone too.
    if (dropped_[0] && dropped_[1]) Finish(End::Dropped, 1 - toMove_, toMove_, unixNow);
}

// Reaching the deadline exactly counts as run out. Calling this again after the end changes
// nothing, so callers may tick as often as they like.
void RoomMatch::Tick(Clock::time_point now, std::int64_t unixNow) {
    if (end_ || now < turnStarted_ + timing_.moveTime + timing_.grace) return;
    Finish(dropped_[static_cast<std::size_t>(toMove_)] ? End::Dropped : End::Timeout, 1 - toMove_, toMove_, unixNow);
}

bool RoomMatch::Rejoin(int side, Clock::time_point now, std::int64_t unixNow) {
    // A player who returns after the deadline must find the match ended. Coming back in time does
    // not restart the turn clock, as turnStarted_ is left alone.
    Tick(now, unixNow);
    if (end_ || !dropped_[static_cast<std::size_t>(side)]) return false;
    dropped_[static_cast<std::size_t>(side)] = false;
    return true;
}

std::chrono::milliseconds RoomMatch::TimeLeft(Clock::time_point now) const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(turnStarted_ + timing_.moveTime - now);
    // During the grace the difference is negative, for instance -1000 ms at 31 s, and is shown as
    // 0.
    return std::max(left, std::chrono::milliseconds(0));
}

std::vector<std::string> RoomMatch::Rows() const {
    return std::visit(
        [](const auto& s) {
            // Cells start as '.', so an empty cell needs no case of its own below. The rows are
            // indexed by y first, then x.
            std::vector<std::string> rows(static_cast<std::size_t>(s.Height()), std::string(static_cast<std::size_t>(s.Width()), '.'));
            for (int y = 0; y < s.Height(); ++y)
                for (int x = 0; x < s.Width(); ++x) {
                    char& cell = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                    switch (s.At(x, y)) {
                        case AI::CellValue::Blue: cell = '1'; break;
                        case AI::CellValue::Red: cell = '2'; break;
                        case AI::CellValue::Brick: cell = 'x'; break;
                        case AI::CellValue::Hole: cell = 's'; break;
                        default: break;
                    }
                }
            return rows;
        },
        state_);
}

// Does not look at end_ itself, so callers must check it first or they would overwrite an earlier
// result. The leaver stays empty when the board ended the match.
void RoomMatch::Finish(End end, int winner, std::optional<int> leaver, std::int64_t unixNow) {
    end_ = end;
    winner_ = winner;
    leaver_ = leaver;
    endedAt_ = unixNow;
}

// If side 0 leaves while the board stands at 12 to 9, the winner is side 1 and the result is {0,
// 9}; the board itself is not changed.
std::array<int, 2> RoomMatch::Scores() const {
    std::array<int, 2> scores = std::visit(
        [](const auto& s) { return std::array<int, 2>{s.GetScore(AI::kHuman), s.GetScore(AI::kAi)}; }, state_);
    // A match given up or lost on time shows the loser nothing, as the game's cancel does.
    if (end_ && winner_ && *end_ != End::BoardFull && *end_ != End::NoMoves)
        scores[static_cast<std::size_t>(1 - *winner_)] = 0;
    return scores;
}

nlohmann::json RoomMatch::Report() const {
    nlohmann::json moves = nlohmann::json::array();
    for (const Played& m : moves_)
        moves.push_back({{"from", {m.from.X, m.from.Y}}, {"to", {m.to.X, m.to.Y}}, {"side", m.side}});
    // Taken from Scores and not from the board, so the report carries the same zero for a loser as
    // the MatchEnded frame.
    const std::array<int, 2> scores = Scores();
    return {
        {"matchId", matchId_},
        {"room", room_},
        {"map", map_},
        {"players", {{{"playerId", players_[0]}, {"side", 0}}, {{"playerId", players_[1]}, {"side", 1}}}},
        {"moves", std::move(moves)},
        {"winner", winner_ ? players_[static_cast<std::size_t>(*winner_)] : std::string()},
        {"scores", {scores[0], scores[1]}},
        {"end", end_ ? EndName(*end_) : ""},
        {"leaver", leaver_ ? players_[static_cast<std::size_t>(*leaver_)] : std::string()},
        {"startedAt", startedAt_},
        {"endedAt", endedAt_},
    };
}

}  // namespace services::relay
