/*
 * Translates match messages to and from the room service's typed values. ToPayload and FromEvent
 * are mirror images: the element order and types one writes are exactly what the other demands, so
 * a change to either must be made in both. The event code travels beside the payload, not inside
 * it.
 */
#include "Modules/Network/MatchMessages.h"

namespace Tessil::Modules::Network {

namespace {

using platform::RoomValue;
using services::relay::wire::Tag;
using services::relay::wire::WirePosition;

RoomValue CellValue(Board::Cells::Position p) { return services::relay::wire::PositionValue(WirePosition{p.X, p.Y}); }

// Empty when the value does not hold a position, which lets the callers reject the whole message.
std::optional<Board::Cells::Position> CellOf(const RoomValue& value) {
    const auto p = services::relay::wire::PositionOf(value);
    if (!p) return std::nullopt;
    return Board::Cells::Position(p->x, p->y);
}

}  // namespace

RoomValue ToPayload(const MatchMessage& message) {
    switch (message.code) {
        case EventCode::OnBacteriumSelect:
            return RoomValue::Array({RoomValue::Bool(message.selected), CellValue(message.from)});
        case EventCode::OnBacteriumMove:
            return RoomValue::Array({CellValue(message.from), CellValue(message.to)});
        // These three carry a single number and share the return below. Listing them instead of
        // writing a default lets a compiler warn when a new code is not handled.
        case EventCode::OnGameCancel:
        case EventCode::OnMatchTurn:
        case EventCode::OnEmoteSent: break;
    }
    return RoomValue::Int32(message.value);
}

std::optional<MatchMessage> FromEvent(uint8_t code, const RoomValue& payload) {
    MatchMessage message;
    // Switches on the raw byte, since a received code may match no enumerator; the cast to
    // EventCode happens only inside a matched case.
    switch (code) {
        case static_cast<uint8_t>(EventCode::OnGameCancel):
        case static_cast<uint8_t>(EventCode::OnMatchTurn):
        case static_cast<uint8_t>(EventCode::OnEmoteSent): {
            const auto value = payload.Is(Tag::Int32) ? payload.AsInt32() : std::nullopt;
            if (!value) return std::nullopt;
            message.code = static_cast<EventCode>(code);
            message.value = *value;
            return message;
        }
        case static_cast<uint8_t>(EventCode::OnBacteriumSelect): {
            // The size is tested before the elements are indexed, and it must be exact: an array
            // of three is refused just like an array of one.
            if (!payload.Is(Tag::Array) || payload.Size() != 2) return std::nullopt;
            const auto selected = payload.Items()[0].AsBool();
            const auto cell = CellOf(payload.Items()[1]);
            if (!selected || !cell) return std::nullopt;
            message.code = EventCode::OnBacteriumSelect;
            message.selected = *selected;
            message.from = *cell;
            return message;
        }
        case static_cast<uint8_t>(EventCode::OnBacteriumMove): {
            if (!payload.Is(Tag::Array) || payload.Size() != 2) return std::nullopt;
            const auto from = CellOf(payload.Items()[0]);
            const auto to = CellOf(payload.Items()[1]);
            // One bad cell discards the move. A move from (1,2) to (3,2) sent as two positions
            // comes back with the same from and to.
            if (!from || !to) return std::nullopt;
            message.code = EventCode::OnBacteriumMove;
            message.from = *from;
            message.to = *to;
            return message;
        }
        default: return std::nullopt;
    }
}

}  // namespace Tessil::Modules::Network
