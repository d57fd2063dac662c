// The room service's match on any sequence of what its players may do: the first byte picks the
// board, then every four bytes are one step (a move with its two cells, a leave, a drop, or the
// clock moving on, a dropped side coming back). Whatever comes, the board keeps to the rules: the pieces never outnumber the
// cells, the side to move is 0 or 1, a refused move changes nothing, an ended match stays ended
// and refuses every move, and its report is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/relay/RoomMatch.h"

namespace {

using services::relay::RoomMatch;
using Tessil::Maps::Map;

const std::vector<Map>& Boards() {
    static const std::vector<Map> boards = [] {
        std::vector<Map> made;
        const auto add = [&](const char* text, Map::Types type) {
            auto parsed = Tessil::Maps::ParseMapText("fuzz", type, {}, "", text);
            if (!parsed.map) std::abort();
            made.push_back(*parsed.map);
        };
        add("1.x..\n.....\ns....\n.....\n....2", Map::Types::Squares);
        add("1..s\n.x..\n....\n..x.\n...2", Map::Types::Hexagons);
        add("1.\n22", Map::Types::Squares);
        add("12\n..\n..", Map::Types::Hexagons);
        return made;
    }();
    return boards;
}

// A coordinate around the board, a little past its edges.
int Coordinate(std::uint8_t byte) { return static_cast<int>(byte % 9) - 2; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Map& map = Boards()[data[0] % Boards().size()];
    const RoomMatch::Timing timing{std::chrono::milliseconds(1000), std::chrono::milliseconds(200)};
    auto now = RoomMatch::Clock::time_point{};
    std::int64_t unixNow = 1000;
    auto match = RoomMatch::Start(map, "id", "room", {"a", "b"}, timing, now, unixNow);
    if (!match) std::abort();
    const int cells = static_cast<int>(map.Chars().size());
    for (std::size_t at = 1; at + 4 <= size; at += 4) {
        const std::uint8_t op = data[at];
        const int side = op & 1;
        const bool wasEnded = match->Ended();
        const std::size_t movesBefore = match->MoveCount();
        switch ((op >> 1) % 7) {
            case 0:
            case 1:
            case 2: {
                const RoomMatch::Position from(Coordinate(data[at + 1]), Coordinate(data[at + 2]));
                const RoomMatch::Position to(Coordinate(data[at + 3]), Coordinate(data[at + 3] / 9));
                const int toMove = match->SideToMove();
                const auto refused = match->Move(side, from, to, now, unixNow);
                if (refused && match->MoveCount() != movesBefore) std::abort();
                if (!refused && (wasEnded || side != toMove || match->MoveCount() != movesBefore + 1)) std::abort();
                if (!refused && match->At(to) != (side == 0 ? 1 : 2)) std::abort();
                break;
            }
            case 3: match->Leave(side, now, unixNow); break;
            case 4: match->Drop(side, now, unixNow); break;
            case 5: {
                const bool wasDropped = match->IsDropped(side);
                if (match->Rejoin(side, now, unixNow) && (!wasDropped || match->IsDropped(side))) std::abort();
                break;
            }
            default:
                now += std::chrono::milliseconds(data[at + 1] * 10);
                unixNow += data[at + 2] % 3;
                match->Tick(now, unixNow);
                break;
        }
        if (wasEnded && !match->Ended()) std::abort();
        if (match->SideToMove() != 0 && match->SideToMove() != 1) std::abort();
        const auto scores = match->Scores();
        if (scores[0] < 0 || scores[1] < 0 || scores[0] + scores[1] > cells) std::abort();
        if (match->Ended() != !match->Deadline().has_value()) std::abort();
        if (match->TimeLeft(now).count() < 0 || match->Rows().size() != static_cast<std::size_t>(map.Height())) std::abort();
    }
    if (match->Ended()) {
        if (!match->Move(match->SideToMove(), {0, 0}, {1, 1}, now, unixNow)) std::abort();
        const nlohmann::json report = match->Report();
        const std::string winner = report.at("winner").get<std::string>();
        if (winner != "a" && winner != "b") std::abort();
        if (report.at("moves").size() != match->MoveCount() || report.at("end").get<std::string>().empty()) std::abort();
        (void)report.dump();
    }
    return 0;
}
