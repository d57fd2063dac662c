// The match messages' payloads on the room service: what each code carries,
// the 8-byte cells inside them, and payloads of another shape (they come
// from another player's device) that must be dropped rather than read.
#include <gtest/gtest.h>

#include "Modules/Network/MatchMessages.h"
#include "Modules/Network/RoomChoice.h"

namespace Tessil::Testing {
namespace {

using Modules::Board::Cells::Position;
using Modules::Network::EventCode;
using Modules::Network::FromEvent;
using Modules::Network::MatchMessage;
using Modules::Network::ToPayload;
using platform::RoomValue;

// Fields a kind does not carry stay at their defaults, so a message rebuilt from its payload can
// equal the one sent.
MatchMessage Message(EventCode code, int32_t value = 0, bool selected = false, Position from = {}, Position to = {}) {
    MatchMessage m;
    m.code = code;
    m.value = value;
    m.selected = selected;
    m.from = from;
    m.to = to;
    return m;
}

TEST(MatchMessages, EveryKindComesBackAsSentAndOnlyTheTurnGoesToEverybody) {
    // The deselection at 0,0 checks that false and zero values are not taken for missing ones; the
    // move has negative coordinates so that a lost sign shows.
    const MatchMessage cases[] = {
        Message(EventCode::OnGameCancel, 2),
        Message(EventCode::OnMatchTurn, 1),
        Message(EventCode::OnBacteriumSelect, 0, true, {3, 4}),
        Message(EventCode::OnBacteriumSelect, 0, false, {0, 0}),
        Message(EventCode::OnBacteriumMove, 0, false, {7, -3}, {-1, 2}),
        Message(EventCode::OnEmoteSent, 9),
    };
    for (const MatchMessage& sent : cases) {
        SCOPED_TRACE(static_cast<int>(sent.code));
        const RoomValue payload = ToPayload(sent);
        // The payload does not say which kind it is, so the code travels beside it and picks how
        // the payload is read.
        EXPECT_EQ(FromEvent(static_cast<uint8_t>(sent.code), payload), sent) << services::relay::wire::Describe(payload);
        EXPECT_EQ(sent.ToEverybody(), sent.code == EventCode::OnMatchTurn);
    }
}

TEST(MatchMessages, CellsTravelAsTheEightBytePositionBigEndian) {
    const RoomValue payload = ToPayload(Message(EventCode::OnBacteriumMove, 0, false, {3, 4}, {7, -3}));
    // An assertion rather than an expectation, because the lines below index both items.
    ASSERT_EQ(payload.Size(), 2u);
    for (const RoomValue& cell : payload.Items()) EXPECT_EQ(cell.CustomCode(), 254);
    EXPECT_EQ(payload.Items()[0].Blob(), (std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 4}));
    // The first coordinate takes the first four bytes, high byte first. -3 is sent in two's
    // complement: 2^32 - 3 = 0xFFFFFFFD, hence FF FF FF FD.
    EXPECT_EQ(payload.Items()[1].Blob(), (std::vector<uint8_t>{0, 0, 0, 7, 0xFF, 0xFF, 0xFF, 0xFD}));
}

// The codes are written as plain numbers, so the cases also hold the values used on the wire: 0
// cancel, 1 turn, 2 selection, 3 move, 4 emote. The swapped case implies the accepted order of a
// selection, the flag first and then the cell.
TEST(MatchMessages, PayloadsOfAnotherShapeAreDropped) {
    // A well-formed cell, so a case that contains it can be refused just for what is wrong around
    // it. The custom type 253 case likewise has the full eight bytes and differs only in its type
    // code.
    const RoomValue cell = services::relay::wire::PositionValue({1, 1});
    const struct {
        const char* why;
        uint8_t code;
        RoomValue payload;
    } cases[] = {
        {"an unknown code", 5, RoomValue::Int32(1)},
        {"a winner that is text", 0, RoomValue::String("1")},
        {"an emote in an array", 4, RoomValue::Array({RoomValue::Int32(1)})},
        {"a turn with no payload", 1, RoomValue()},
        {"a selection without its flag", 2, RoomValue::Array({cell})},
        {"a selection with its parts swapped", 2, RoomValue::Array({cell, RoomValue::Bool(true)})},
        {"a move with one cell", 3, RoomValue::Array({cell})},
        {"a move with three cells", 3, RoomValue::Array({cell, cell, cell})},
        {"a move whose cell is another custom type", 3, RoomValue::Array({cell, RoomValue::Custom(253, std::vector<uint8_t>(8))})},
        {"a move whose cell is short", 3, RoomValue::Array({cell, RoomValue::Custom(254, {0, 0, 0, 1})})},
        {"a move as a dictionary", 3, RoomValue::Dictionary()},
    };
    for (const auto& c : cases) EXPECT_FALSE(FromEvent(c.code, c.payload)) << c.why;
}

// The defaults describe a room that can be joined: one player of two, visible, open and with a
// map. Each excluded room in the test below changes one of these.
Modules::Network::RoomInfo Room(const char* name, std::optional<int> rank, int players = 1, bool visible = true,
                                bool hasMap = true, bool open = true) {
    Modules::Network::RoomInfo room;
    room.name = name;
    room.playerCount = players;
    room.maxPlayers = 2;
    room.visible = visible;
    room.open = open;
    room.rank = rank;
    if (hasMap) room.map = "01_Classic";
    return room;
}

TEST(RoomChoice, OnlyOpenRoomsWithAFreePlaceAndAMapInTheFarthestRankFirst) {
    // The excluded rooms have ranks that would put them at or near the front: 90 is 78 away from
    // 12, and "full" ties with "far" but stands earlier in the list. A filter that let one through
    // would therefore change the start of the result.
    const std::vector<Modules::Network::RoomInfo> rooms = {
        Room("near", 10), Room("full", 50, 2), Room("hidden", 90, 1, false), Room("noMap", 90, 1, true, false),
        Room("closed", 90, 1, true, true, false), Room("far", 50), Room("alsoNear", 14), Room("noRank", std::nullopt)};
    // A room without a rank counts as rank 0, so "noRank" is 12 away from the player's 12 and
    // comes between "far" and "near".
    EXPECT_EQ(Modules::Network::RoomsToJoin(rooms, 12), (std::vector<std::string>{"far", "noRank", "near", "alsoNear"}))
        << "distances 38, 12, 2 and 2: equal ones keep the list's order";
    // A rank equal to the player's own does not make up for a full room, and with no other room
    // the result is empty.
    EXPECT_TRUE(Modules::Network::RoomsToJoin({Room("full", 3, 2)}, 3).empty());
}

}  // namespace
}  // namespace Tessil::Testing
