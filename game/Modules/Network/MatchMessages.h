#pragma once
// The messages two devices exchange during an online match. Each device
// runs the whole match by the same rules; the messages carry only what the
// other cannot know: a selection, a move, that the turn passed (to restart
// the clock), that a player left and who won, and emotes.
//
// On the room service each is a custom event: its code and a payload of the
// service's typed values, with board cells as the 8-byte position type.
// A payload of another shape than its code's (it comes from another
// player's device) is not a message: it is dropped, never half read.
#include <cstdint>
#include <optional>

#include "rules/Board/Position.h"
#include "platform/RoomService/RoomClient.h"

namespace Tessil::Modules::Network {

enum class EventCode : uint8_t {
    OnGameCancel = 0,       // int32: the winner (1 Blue, 2 Red); to the others
    OnMatchTurn = 1,        // int32: the side to move next; to everybody, the sender too
    OnBacteriumSelect = 2,  // [bool selected, Position cell]; to the others
    OnBacteriumMove = 3,    // [Position from, Position to]; to the others
    OnEmoteSent = 4,        // int32: the emote (0 to 9); to the others
};

struct MatchMessage {
    EventCode code = EventCode::OnMatchTurn;
    int32_t value = 0;      // the winner, the side or the emote
    bool selected = false;  // OnBacteriumSelect
    Board::Cells::Position from, to;  // the selected cell is `from`

    // Whether the room service hands it to the sender as well.
    bool ToEverybody() const { return code == EventCode::OnMatchTurn; }
    friend bool operator==(const MatchMessage&, const MatchMessage&) = default;
};

platform::RoomValue ToPayload(const MatchMessage& message);
// The message of a received event, or none for an unknown code or a payload of the wrong shape.
std::optional<MatchMessage> FromEvent(uint8_t code, const platform::RoomValue& payload);

}  // namespace Tessil::Modules::Network
