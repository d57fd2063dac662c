#pragma once
// The room service's messages: a frame is a 4-byte big-endian length, then a
// message type byte, then the message's fields as typed values, in the order
// listed beside each type (docs/relay-protocol.md has the whole protocol).
#include <cstdint>
#include <string_view>

namespace services::relay::wire {

// What the client sends.
enum class ClientMessage : std::uint8_t {
    Authenticate = 1,   // userId string, token string, appVersion string, nickname string
    JoinLobby = 2,      // -
    LeaveLobby = 3,     // -
    CreateRoom = 4,     // maxPlayers byte, visible bool, open bool, properties dictionary, lobbyKeys array of strings
    JoinRoom = 5,       // name string
    LeaveRoom = 6,      // becomeInactive bool
    SetRoomVisible = 7, // visible bool
    SetRoomOpen = 8,    // open bool
    RaiseEvent = 9,     // code byte, receivers byte (Receivers), payload any value
    SetNickname = 10,   // nickname string
    Ping = 11,          // -
    Pong = 12,          // -
    Disconnect = 13,    // -
    // Joins the best waiting room that qualifies or, when none does, opens one with the options
    // given, in one step: maxRankDifference int32 (negative: any), requiredKeys array of strings,
    // rankKey string, then CreateRoom's fields. Answered by RoomMatched, then RoomJoined; or by
    // CreateFailed.
    MatchRoom = 14,
};

// What the server sends.
enum class ServerMessage : std::uint8_t {
    Authenticated = 64,  // userId string, roomsInUse int32, features array of strings (kFeature...)
    LobbyJoined = 65,    // -
    LobbyLeft = 66,      // -
    RoomList = 67,       // roomsInUse int32, rooms array of [name, open, visible, players byte, maxPlayers byte, properties]
    RoomJoined = 68,     // name, maxPlayers byte, open, visible, properties, localActor int32,
                         // players array of [actor int32, userId string, nickname string]
    CreateFailed = 69,   // code int32 (RoomError), message string
    JoinFailed = 70,     // code int32 (RoomError), message string
    RoomLeft = 71,       // -
    PlayerEntered = 72,  // actor int32, userId string, nickname string
    PlayerLeft = 73,     // actor int32, inactive bool
    Event = 74,          // code byte, senderActor int32, payload any value
    Disconnected = 75,   // cause int32 (DisconnectCause), message string; the server then closes
    Ping = 76,           // -
    Pong = 77,           // -
    NicknameChanged = 78, // actor int32, nickname string (to the others of the room)
    // created bool: the player opened the room (and waits in it) or joined a waiting one; the
    // RoomJoined of that room follows. Comes unasked too, when the service moves a player who
    // waits alone in a room it opened with MatchRoom into another waiting room that qualifies.
    RoomMatched = 79,
    // code byte, reason string: the event the sender raised (a move, or a cancel naming the wrong
    // winner) broke the rules of the room's match; nobody else got it.
    EventRefused = 80,
    // end string (the report's end), winnerActor int32, scores array of two int32 (Blue, Red):
    // the service ended the room's match; to everyone in the room. The games end the match by
    // themselves; this is what the service recorded.
    MatchEnded = 81,
    // side int32 (0 Blue, 1 Red), toMove int32, timeLeftMs int32, board array of strings (rows, a
    // character a cell: 1 Blue, 2 Red, . empty, x brick, s hole): a player whose connection dropped
    // came back into its room's match in time and keeps its seat; after its RoomJoined.
    MatchResumed = 82,
};

// The events of a match whose payloads the service reads (the others it passes on unread):
// a move, [Position from, Position to]; and a cancel, int32 the winner (1 Blue, 2 Red).
enum class MatchEvent : std::uint8_t {
    GameCancel = 0,
    BacteriumMove = 3,
};

// What a service names in Authenticated's features; a client asks only for what is named, as an
// older service closes the connection on a message type it does not know.
inline constexpr std::string_view kFeatureMatchRoom = "MatchRoom";

enum class Receivers : std::uint8_t {
    Others = 0,  // everyone in the room but the sender
    All = 1,     // the sender too, in the same order as the others get it
};

// Why a connection ended. The names (CauseName) are what logs and analytics show.
enum class DisconnectCause : std::int32_t {
    None = 0,
    ClientDisconnect = 1,        // the client closed it (Disconnect or its own end)
    ServerDisconnect = 2,        // the server closed it: stopping, or the socket failed
    ServerTimeout = 3,           // the server heard nothing for its time limit
    ClientTimeout = 4,           // the client heard nothing (or no answer) for its time limit
    AuthenticationRefused = 5,   // forged token, wrong audience, another player's token
    AuthenticationExpired = 6,   // a genuine token past its expiry
    ConnectFailed = 7,           // no connection could be opened
    ProtocolError = 8,           // a malformed frame or a message out of place
    SendQueueFull = 9,           // the client read too slowly; its queue hit the bound
    TooManyConnections = 10,     // its address holds too many connections already
};
std::string_view CauseName(DisconnectCause cause);

// Why a create or a join was refused.
enum class RoomError : std::int32_t {
    None = 0,
    RoomFull = 1,
    RoomClosed = 2,
    RoomNotFound = 3,
    AlreadyInRoom = 4,
    InvalidOptions = 5,
    TimedOut = 6,      // client side: no answer within the time limit
    NotConnected = 7,  // client side: not connected and authenticated
    TooManyRooms = 8,
};
std::string_view RoomErrorName(RoomError error);

// What any end accepts from the other. Both ends apply the same bounds.
struct Limits {
    std::uint32_t maxFrameBytes = 64 * 1024;  // after the length prefix
    int maxDepth = 16;                        // arrays and dictionaries inside each other
    std::uint32_t maxStringBytes = 8 * 1024;  // a string, a key, a byte array, a custom value
    std::uint32_t maxItems = 1024;            // an array's items, a dictionary's entries
};

inline constexpr std::uint8_t kMaxPlayersPerRoom = 16;
inline constexpr std::size_t kMaxNicknameBytes = 64;
inline constexpr std::size_t kMaxVersionBytes = 32;

}  // namespace services::relay::wire
