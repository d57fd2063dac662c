#pragma once
// One room's match as the room service keeps it: the board by the game's own
// rules library, the side to move, the turn clock and every move played. The
// service checks each move here before it forwards it, so a client that sends
// a move its board would not allow reaches nobody, and the result the service
// reports is the one this board reached, not what a client claims.
//
// The ends follow what the players' games show, so the report agrees with both
// screens:
// - a full board or a side to move without a move: the side with more pieces
//   wins, a tie goes to Red;
// - the turn clock runs out: the side to move loses;
// - a player leaves (its game's cancel, or leaving the room mid-match): that
//   player loses;
// - a player's connection drops: its game cannot tell the other, which plays on
//   until a clock runs out; so the match goes on, and when the dropped side's
//   clock runs out it ends as dropped, the dropped player losing. Until then the
//   player keeps the seat and may come back (Rejoin).
// A match that ends other than by the board shows the loser 0 pieces.
//
// Plain state without locks or I/O: the rooms call it under their lock, and
// the fuzz target drives it directly. Time comes in as an argument.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/AI/State.h"
#include "rules/Maps/Map.h"

namespace services::relay {

class RoomMatch {
public:
    using Clock = std::chrono::steady_clock;
    using Position = Tessil::Modules::Board::Cells::Position;

    enum class End { BoardFull, NoMoves, Timeout, Left, Dropped };
    // The report's name of an end: "board_full", "no_moves", "timeout", "left", "dropped".
    static const char* EndName(End end);

    struct Timing {
        // What each side has for a move; the games count the same.
        std::chrono::milliseconds moveTime{30000};
        // Past moveTime before the service calls the time out: a game starts its clock only
        // when the turn message comes back, so it may move a little after the service's count.
        std::chrono::milliseconds grace{3000};
    };

    // Side 0 moves first (Blue, the room's first player), side 1 is Red. Null, with *error set,
    // when the rules cannot build the map's board.
    static std::optional<RoomMatch> Start(const Tessil::Maps::Map& map, std::string matchId, std::string room,
                                          std::array<std::string, 2> players, Timing timing, Clock::time_point now,
                                          std::int64_t unixNow, std::string* error = nullptr);

    // A move of the side; applied (captures included) when legal. Returns why it is refused, or
    // nothing when it was played. The match may have ended by it (Ended()).
    std::optional<std::string> Move(int side, Position from, Position to, Clock::time_point now, std::int64_t unixNow);
    // The side's game gave up (its cancel message, or it left the room). During the last moments
    // of a turn the games have already ended it by the clock, and so does this.
    void Leave(int side, Clock::time_point now, std::int64_t unixNow);
    // The side's connection is gone. During the last moments of a turn, as for Leave.
    void Drop(int side, Clock::time_point now, std::int64_t unixNow);
    // Ends the match when the turn clock has run out.
    void Tick(Clock::time_point now, std::int64_t unixNow);
    // The dropped side's player is back in time: it plays on. False when the side is not
    // dropped or the match is over.
    bool Rejoin(int side, Clock::time_point now, std::int64_t unixNow);
    bool IsDropped(int side) const { return dropped_[static_cast<std::size_t>(side)]; }
    // What is left of the turn's time (not counting the grace), at least 0.
    std::chrono::milliseconds TimeLeft(Clock::time_point now) const;
    // The board by rows, one character a cell: '1' Blue, '2' Red, '.' empty, 'x' brick, 's' hole.
    std::vector<std::string> Rows() const;

    bool Ended() const { return end_.has_value(); }
    std::optional<End> EndedBy() const { return end_; }
    int SideToMove() const { return toMove_; }
    // The side that won; none while the match runs.
    std::optional<int> Winner() const { return winner_; }
    // The side of a player, or none.
    std::optional<int> SideOf(const std::string& playerId) const;
    const std::string& PlayerOf(int side) const { return players_[static_cast<std::size_t>(side)]; }
    // Pieces of each side; after an end other than by the board, the loser's are 0.
    std::array<int, 2> Scores() const;
    // When the turn clock runs out (with the grace); none once ended.
    std::optional<Clock::time_point> Deadline() const;
    // The cell's value by the rules' grid (1 Blue, 2 Red, 0 empty, -1 brick, -2 hole or outside).
    int At(Position p) const;
    std::size_t MoveCount() const { return moves_.size(); }

    // The finished match as the back-end records it; only meaningful once ended.
    nlohmann::json Report() const;

private:
    struct Played {
        Position from, to;
        int side;
    };
    using State = Tessil::Modules::AI::AnyState;

    RoomMatch(State state, std::string matchId, std::string room, std::string map, std::array<std::string, 2> players,
              Timing timing, Clock::time_point now, std::int64_t unixNow);

    bool InLastMoments(Clock::time_point now) const;
    void Finish(End end, int winner, std::optional<int> leaver, std::int64_t unixNow);
    // Ends by the board when it is full or the side to move has no move.
    void EndIfBoardSays(std::int64_t unixNow);

    State state_;
    std::string matchId_;
    std::string room_;
    std::string map_;
    std::array<std::string, 2> players_;
    Timing timing_;
    int toMove_ = 0;
    Clock::time_point turnStarted_;
    std::array<bool, 2> dropped_{false, false};
    std::vector<Played> moves_;
    std::int64_t startedAt_ = 0;
    std::int64_t endedAt_ = 0;
    std::optional<End> end_;
    std::optional<int> winner_;
    std::optional<int> leaver_;
};

}  // namespace services::relay
