/*
 * Links the signed-in player's account to a device and removes that link, one row per device hash.
 * Linking reads the current owner, then writes under a condition that holds only while that
 * reading is still true; when another request got in between, RetryTransaction is thrown so that
 * the operation is decided afresh.
 */
#include "services/backend/Devices.h"

#include "services/backend/Accounts.h"
#include "services/common/Clock.h"

namespace services::backend {

namespace {

std::optional<std::string> LinkedPlayer(soci::session& sql, const std::string& deviceHash) {
    std::string playerId;
    soci::indicator found = soci::i_null;
    sql << "SELECT player_id FROM devices WHERE device_hash = :d", soci::use(deviceHash), soci::into(playerId, found);
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    return playerId;
}

nlohmann::json LinkDevice(Call& call, soci::session& sql) {
    const std::string deviceHash = DeviceHash(CheckedDeviceId(call.body));
    const bool force = OptionalBool(call.body, "forceLink", false);
    const long long now = NowSeconds();
    const auto linked = LinkedPlayer(sql, deviceHash);
    // An empty optional never equals a player id, so an unlinked device goes on to the insert.
    // Repeating a link writes nothing, and linked_at keeps its earlier time.
    if (linked == call.playerId) return {{"linked", true}, {"moved", false}};
    if (linked) {
        if (!force)
            throw ApiError(ErrorCode::DeviceLinkedElsewhere,
                           "this device is linked to another account; link with forceLink to move it here");
        // If the device was read as A's and another request has since moved it to C, the condition
        // on the old owner matches no row, and C's link is not silently overwritten.
        soci::statement move = (sql.prepare << "UPDATE devices SET player_id = :p, linked_at = :t "
                                               "WHERE device_hash = :d AND player_id = :old",
                                soci::use(call.playerId), soci::use(now), soci::use(deviceHash), soci::use(*linked));
        move.execute(true);
        if (move.get_affected_rows() != 1) throw RetryTransaction{};
        return {{"linked", true}, {"moved", true}};
    }
    soci::statement link = (sql.prepare << "INSERT INTO devices (device_hash, player_id, linked_at) VALUES (:d, :p, :t) "
                                           "ON CONFLICT (device_hash) DO NOTHING",
                            soci::use(deviceHash), soci::use(call.playerId), soci::use(now));
    link.execute(true);
    // A sign-in or link of the same device got there first: decide again on what it wrote.
    if (link.get_affected_rows() != 1) throw RetryTransaction{};
    return {{"linked", true}, {"moved", false}};
}

// The owner is part of the DELETE, so a player cannot remove another account's link, and gets the
// same answer whether the device is linked elsewhere or not at all.
nlohmann::json UnlinkDevice(Call& call, soci::session& sql) {
    const std::string deviceHash = DeviceHash(CheckedDeviceId(call.body));
    soci::statement unlink = (sql.prepare << "DELETE FROM devices WHERE device_hash = :d AND player_id = :p",
                              soci::use(deviceHash), soci::use(call.playerId));
    unlink.execute(true);
    if (unlink.get_affected_rows() != 1)
        throw ApiError(ErrorCode::DeviceNotLinked, "this device is not linked to the signed-in account");
    return {{"unlinked", true}};
}

}  // namespace

void AddDeviceOperations(OperationTable& table) {
    table[op::LinkDevice] = {true, Access::Write, LinkDevice};
    table[op::UnlinkDevice] = {true, Access::Write, UnlinkDevice};
}

}  // namespace services::backend
