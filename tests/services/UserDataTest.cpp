// User data: each player writes its own keys; others read only the public ones;
// keys, values and their number are bounded and a refused update changes nothing.
#include <gtest/gtest.h>

#include "TestBackend.h"

namespace services::testing {
namespace {

class UserDataTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped()) return;
        owner = backend->SignIn(DeviceId(1));
        viewer = backend->SignIn(DeviceId(2));
    }

    // key -> value of what caller reads of owner's data.
    std::map<std::string, std::string> Read(const SignedIn& caller, nlohmann::json body = nlohmann::json::object()) {
        body["playerId"] = owner.playerId;
        const Answer answer = backend->Call("GetUserData", body, caller.ticket);
        EXPECT_EQ(answer.status, 200) << answer.body;
        std::map<std::string, std::string> values;
        for (const auto& [key, entry] : answer.data()["data"].items()) values[key] = entry["value"];
        return values;
    }

    Answer Update(const nlohmann::json& body) { return backend->Call("UpdateUserData", body, owner.ticket); }

    SignedIn owner, viewer;
};

using Values = std::map<std::string, std::string>;

TEST_P(UserDataTest, OthersReadOnlyPublicKeys) {
    ASSERT_EQ(Update({{"data", {{"Hat", "hat_3"}}}, {"permission", "Public"}}).status, 200);
    ASSERT_EQ(Update({{"data", {{"notes", "mine"}}}}).status, 200);  // private by default
    EXPECT_EQ(Read(owner), (Values{{"Hat", "hat_3"}, {"notes", "mine"}}));
    EXPECT_EQ(Read(viewer), (Values{{"Hat", "hat_3"}}));
    EXPECT_EQ(Read(viewer, {{"keys", {"Hat"}}}), (Values{{"Hat", "hat_3"}}));
    EXPECT_EQ(Read(viewer, {{"keys", {"notes"}}}), Values{});
    const Answer entry = backend->Call("GetUserData", {{"playerId", owner.playerId}}, viewer.ticket);
    EXPECT_EQ(entry.data()["data"]["Hat"]["permission"], "Public");

    // A null value and keysToRemove both remove; the hat goes back to none.
    ASSERT_EQ(Update({{"data", {{"Hat", nullptr}}}}).status, 200);
    ASSERT_EQ(Update({{"keysToRemove", {"notes"}}}).status, 200);
    EXPECT_EQ(Read(owner), Values{});
    EXPECT_EQ(backend->Call("GetUserData", {{"playerId", "NOSUCHPLAYER"}}, viewer.ticket).code(), 1011);
}

TEST_P(UserDataTest, RefusedUpdatesChangeNothing) {
    ASSERT_EQ(Update({{"data", {{"Hat", "hat_1"}}}, {"permission", "public"}}).status, 200);
    nlohmann::json seventeen = nlohmann::json::object();
    for (int i = 0; i < 17; ++i) seventeen["k" + std::to_string(i)] = "v";
    const struct {
        const char* what;
        nlohmann::json body;
        int code;
    } cases[] = {
        {"nothing to do", nlohmann::json::object(), 1000},
        {"data that is no object", {{"data", "Hat=hat_2"}}, 1034},
        {"a value that is no text", {{"data", {{"Hat", 2}}}}, 1034},
        {"a long value", {{"data", {{"Hat", std::string(4097, 'x')}}}}, 1034},
        {"an empty key", {{"data", {{"", "x"}}}}, 1034},
        {"a key with a space", {{"data", {{"my hat", "x"}}}}, 1034},
        {"a long key", {{"data", {{std::string(65, 'k'), "x"}}}}, 1034},
        {"seventeen keys at once", {{"data", seventeen}}, 1034},
        {"a bad key to remove", {{"keysToRemove", {"my hat"}}}, 1034},
        {"a bad permission", {{"data", {{"Hat", "hat_2"}}}, {"permission", "friends"}}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Update(c.body).code(), c.code);
    }
    EXPECT_EQ(Read(owner), (Values{{"Hat", "hat_1"}}));

    // At most 64 keys: an update that would pass the bound is undone as a whole.
    for (int batch = 0; batch < 4; ++batch) {
        nlohmann::json data = nlohmann::json::object();
        for (int i = 0; i < 16 && batch * 16 + i < 63; ++i) data["key" + std::to_string(batch * 16 + i)] = "v";
        ASSERT_EQ(Update({{"data", data}}).status, 200);
    }
    EXPECT_EQ(Read(owner).size(), 64u);
    const Answer full = Update({{"data", {{"Hat", "hat_9"}, {"one_more", "v"}}}});
    EXPECT_EQ(full.code(), 1035) << full.body;
    EXPECT_EQ(Read(owner).at("Hat"), "hat_1");
    EXPECT_EQ(Read(owner).count("one_more"), 0u);
    // Rewriting a key that exists is no new key.
    EXPECT_EQ(Update({{"data", {{"Hat", "hat_9"}}}}).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Storage, UserDataTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
