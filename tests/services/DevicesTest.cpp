// Linking and unlinking device ids of the signed-in account: which account a
// later device sign-in reaches.
#include <gtest/gtest.h>

#include "TestBackend.h"

namespace services::testing {
namespace {

class DevicesTest : public BackendTest {
protected:
    // The account a device signs in to without creating one; "" when none (1001).
    std::string AccountOfDevice(const std::string& deviceId) {
        const Answer answer = backend->Call("LoginWithDevice", {{"deviceId", deviceId}});
        if (answer.code() == 1001) return "";
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.status == 200 ? answer.data()["playerId"].get<std::string>() : "?";
    }
};

TEST_P(DevicesTest, LinkedDeviceSignsInToTheAccountAndMovesOnlyWhenForced) {
    const SignedIn a = backend->SignIn(DeviceId(1)), b = backend->SignIn(DeviceId(2));
    const std::string tablet = DeviceId(3);
    const struct {
        const char* what;
        const SignedIn& caller;
        const char* operation;
        nlohmann::json body;
        int code;
        std::string tabletReaches;  // the account the tablet signs in to afterwards
    } steps[] = {
        {"a links the tablet", a, "LinkDevice", {{"deviceId", tablet}}, 0, a.playerId},
        {"a links it again", a, "LinkDevice", {{"deviceId", tablet}}, 0, a.playerId},
        {"b cannot take it", b, "LinkDevice", {{"deviceId", tablet}}, 1037, a.playerId},
        {"b cannot take it without force", b, "LinkDevice", {{"deviceId", tablet}, {"forceLink", false}}, 1037, a.playerId},
        {"b takes it by force", b, "LinkDevice", {{"deviceId", tablet}, {"forceLink", true}}, 0, b.playerId},
        {"a cannot unlink b's device", a, "UnlinkDevice", {{"deviceId", tablet}}, 1038, b.playerId},
        {"b unlinks it", b, "UnlinkDevice", {{"deviceId", tablet}}, 0, ""},
        {"b unlinks it again", b, "UnlinkDevice", {{"deviceId", tablet}}, 1038, ""},
        {"a short id", a, "LinkDevice", {{"deviceId", "short"}}, 1000, ""},
        {"an id with a space", a, "LinkDevice", {{"deviceId", "0123456789 abcdef"}}, 1000, ""},
        {"no id", a, "UnlinkDevice", nlohmann::json::object(), 1000, ""},
        {"force that is no flag", a, "LinkDevice", {{"deviceId", tablet}, {"forceLink", "yes"}}, 1000, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(backend->Call(step.operation, step.body, step.caller.ticket).code(), step.code);
        EXPECT_EQ(AccountOfDevice(tablet), step.tabletReaches);
    }
    // The first devices of both still reach their accounts, and the tablet's id is stored only as a hash.
    EXPECT_EQ(AccountOfDevice(DeviceId(1)), a.playerId);
    EXPECT_EQ(AccountOfDevice(DeviceId(2)), b.playerId);
    ASSERT_EQ(backend->Call("LinkDevice", {{"deviceId", tablet}}, a.ticket).status, 200);
    const long long plain = backend->db().InTransaction([&](soci::session& sql) {
        long long n = 0;
        sql << "SELECT COUNT(*) FROM devices WHERE device_hash = :d", soci::use(tablet), soci::into(n);
        return n;
    });
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(backend->Count("devices"), 3);
}

TEST_P(DevicesTest, AccountMoveKeepsTheAccountLeftBehind) {
    // As the game moves a device to another account: unlink from the current one, link to the other.
    const SignedIn phone = backend->SignIn(DeviceId(1)), target = backend->SignIn(DeviceId(2));
    ASSERT_EQ(backend->Call("UnlinkDevice", {{"deviceId", DeviceId(1)}}, phone.ticket).status, 200);
    ASSERT_EQ(backend->Call("LinkDevice", {{"deviceId", DeviceId(1)}}, target.ticket).status, 200);
    EXPECT_EQ(AccountOfDevice(DeviceId(1)), target.playerId);
    EXPECT_EQ(backend->Call("GetPlayerProfile", {{"playerId", phone.playerId}}, target.ticket).status, 200);
    EXPECT_EQ(backend->Count("accounts"), 2);
}

INSTANTIATE_TEST_SUITE_P(Storage, DevicesTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
