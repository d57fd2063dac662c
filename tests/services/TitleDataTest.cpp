// Title data and news as a fresh server serves them, and the checks that keep
// an operator from setting a value the game cannot read.
#include <gtest/gtest.h>

#include "TestBackend.h"
#include "services/backend/TitleData.h"

namespace services::testing {
namespace {

TEST(TitleDataTest, FreshServerServesEveryKeyTheGameReadsWithAReadableValue) {
    // SQLite never sets a skip reason, so these tests need no skipped() check.
    TestBackend backend(Storage::Sqlite);
    const SignedIn player = backend.SignIn(DeviceId(1));
    const Answer answer = backend.Call("GetTitleData", {}, player.ticket);
    ASSERT_EQ(answer.status, 200) << answer.body;
    const auto& data = answer.data()["data"];
    for (const char* key : {"online_move_time", "online", "min_version", "entry_price", "win_reward", "lose_reward",
                            "lose_ai_reward", "hourly_bonus", "reward_value", "ai_level", "chat_colors", "chat"}) {
        // These two checks end the test at once because the next line depends on them: data is
        // const, where operator[] must not be given a missing key, and get<std::string>() throws
        // on a value that is not text.
        ASSERT_TRUE(data.contains(key)) << key;
        ASSERT_TRUE(data[key].is_string()) << key;
        // The check returns a problem or nothing, so false means the value is accepted.
        EXPECT_FALSE(backend::TitleDataValueProblem(key, data[key].get<std::string>())) << key << "=" << data[key];
    }
    EXPECT_EQ(data["entry_price"], "40");
    EXPECT_EQ(data["online"], "true");

    // An unknown key is left out of the answer, neither refused nor returned as null: two keys are
    // asked for and one comes back.
    const Answer some = backend.Call("GetTitleData", {{"keys", {"entry_price", "no_such_key"}}}, player.ticket);
    EXPECT_EQ(some.data()["data"], (nlohmann::json{{"entry_price", "40"}}));
}

TEST(TitleDataTest, ServicesBesideTheBackendAreAnnouncedAtTheHostTheClientUsed) {
    backend::BackendSettings settings;
    // The back-end takes its own copy of the settings, but servicePorts is a pointer both copies
    // share. That is why the ports set below, after the server has started, still show up in its
    // answers.
    TestBackend backend(Storage::Sqlite, settings);
    const SignedIn player = backend.SignIn(DeviceId(3));
    settings.servicePorts->Set("chat", 4101);
    settings.servicePorts->Set("social", 4103);
    // The chat is announced as host:port and the social network as a full URL. The relay was given
    // no port, so its key is missing from the answer.
    const auto data = backend.Call("GetTitleData", {{"keys", {"chat", "relay", "social"}}}, player.ticket).data()["data"];
    // The stored chat address of the seed gives way; a service not running here is not made up.
    EXPECT_EQ(data, (nlohmann::json{{"chat", "127.0.0.1:4101"}, {"social", "http://127.0.0.1:4103"}}));
    // Port 0 takes the service back: the next answer has no social key at all, not an address
    // ending in :0.
    settings.servicePorts->Set("social", 0);
    EXPECT_FALSE(backend.Call("GetTitleData", {}, player.ticket).data()["data"].contains("social"));
}

TEST(TitleDataTest, HostOfAnOrigin) {
    const struct {
        const char* origin;
        const char* host;
    } cases[] = {{"http://127.0.0.1:8780", "127.0.0.1"}, {"https://example.org", "example.org"},
                 {"http://[::1]:8780", "[::1]"},         {"game.example:80", "game.example"}};
    for (const auto& c : cases) EXPECT_EQ(backend::HostOfOrigin(c.origin), c.host) << c.origin;
}

TEST(TitleDataTest, NewsComeNewestFirst) {
    TestBackend backend(Storage::Sqlite);
    const SignedIn player = backend.SignIn(DeviceId(2));
    const Answer seeded = backend.Call("GetTitleNews", {}, player.ticket);
    ASSERT_EQ(seeded.data()["news"].size(), 1u);
    // The news body is itself JSON carried as text, with one entry per language, so it is parsed a
    // second time. Text that does not parse gives a discarded value, which is no object, and the
    // next line fails without an exception.
    const auto welcome = nlohmann::json::parse(seeded.data()["news"][0]["body"].get<std::string>(), nullptr, false);
    EXPECT_TRUE(welcome.is_object() && welcome.contains("English"));

    // The item goes straight into the database while the server runs, and the next call must
    // already serve it.
    backend.db().InTransaction([](soci::session& sql) { backend::AddTitleNews(sql, "Update", R"({"English":"1.1 is out"})"); });
    // With two items stored, a count of 1 has to pick the later one, which shows the order. The
    // count is an upper limit: asking for 5 below returns just the 2 there are.
    const Answer latest = backend.Call("GetTitleNews", {{"count", 1}}, player.ticket);
    ASSERT_EQ(latest.data()["news"].size(), 1u);
    EXPECT_EQ(latest.data()["news"][0]["title"], "Update");
    EXPECT_EQ(backend.Call("GetTitleNews", {{"count", 5}}, player.ticket).data()["news"].size(), 2u);
}

TEST(TitleDataTest, ValuesTheGameCannotReadAreRefused) {
    // Many rows come in pairs on either side of a rule: ai_level takes 6 but not 7, a price may be
    // 0 while a move time may not, and port 70000 lies above the highest possible, 65535. The last
    // row shows that a key without a rule of its own takes any text.
    const struct {
        const char* key;
        const char* value;
        bool accepted;
    } cases[] = {
        {"online", "TRUE", true},         {"online", "yes", false},
        {"online_move_time", "30", true}, {"online_move_time", "0", false},
        {"online_move_time", "3x", false}, {"entry_price", "0", true},
        {"entry_price", "-40", false},    {"entry_price", "", false},
        {"ai_level", "6", true},          {"ai_level", "7", false},
        {"min_version", "1.2.3", true},   {"min_version", "1", false},
        {"min_version", "1.2.3.4.5", false}, {"min_version", "1..2", false},
        {"hourly_bonus", R"({"time":60,"reward":20})", true},
        {"hourly_bonus", R"({"time":0,"reward":20})", false},
        {"hourly_bonus", R"({"time":"60","reward":20})", false},
        // Bounded so that the period in seconds and a balance plus the reward cannot overflow.
        {"hourly_bonus", R"({"time":1000001,"reward":20})", false},
        {"hourly_bonus", R"({"time":60,"reward":9223372036854775807})", false},
        {"hourly_bonus", R"({"time":60,"reward":-1})", false},
        {"like_reward", "100", true},     {"like_reward", "many", false},
        {"chat_colors", R"({"data":[{"color":"#ff0000","users":["A1"]}]})", true},
        {"chat_colors", R"({"data":[{"color":"#ff0000","users":[1]}]})", false},
        {"chat_colors", "[]", false},
        {"chat", "chat.example.org:8781", true}, {"chat", "chat.example.org", false},
        {"chat", "host:70000", false},
        {"fb_page_id", "1638295432156782", true}, {"fb_page_id", "page-1", false}, {"fb_page_id", "", false},
        {"some_new_key", "anything at all", true},
    };
    // The negation turns "no problem found" into accepted; key and value are printed because a
    // failure inside the loop would not tell which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(!backend::TitleDataValueProblem(c.key, c.value), c.accepted) << c.key << "=" << c.value;
}

}  // namespace
}  // namespace services::testing
