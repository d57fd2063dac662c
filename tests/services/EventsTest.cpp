// Analytics events: a batch is stored whole with its sender and the server's
// time, a malformed batch is refused whole, and the operator's count by name
// sees what the server stored.
#include <gtest/gtest.h>

#include "Process.h"
#include "TestBackend.h"
#include "services/common/Clock.h"

namespace services::testing {
namespace {

using nlohmann::json;

// Builds an event with a fixed time, so the stored client time can be compared exactly. When no
// data is given the key is left out altogether, which is a different case from an empty object.
json Event(const std::string& name, json data = nullptr) {
    json event = {{"name", name}, {"time", 1767225600}};
    if (!data.is_null()) event["data"] = std::move(data);
    return event;
}

// Sends batches through the running server and reads the counts with an admin command in a
// separate process, so both have to agree on what the database holds.
class EventsTest : public BackendTest {
protected:
    // The database address is the one option these commands are given; no data folder is passed.
    Finished Admin(std::vector<std::string> words) {
        words.insert(words.begin(), {"admin", "--db", backend->dbUrl()});
        return RunServerBinary(words);
    }
};

TEST_P(EventsTest, BatchIsStoredWithItsSenderAndTheServersTime) {
    const SignedIn player = backend->SignIn(DeviceId(1));
    // Taken before the call, so together with the clock read after it this brackets the server's
    // receive time.
    const std::int64_t before = NowSeconds();
    // Covers flat data, no data and nested data in one batch.
    const json events = {Event("MatchStart", {{"type", "AI"}}), Event("Store.LikeFacebook"),
                         Event("Language", {{"Preferred", "English"}, {"nested", {{"depth", {1, 2}}}}})};
    const Answer answer = backend->Call("WriteEvents", {{"events", events}}, player.ticket);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.data(), (json{{"accepted", 3}}));
    // An empty list is a valid batch that stores nothing, unlike a missing list, which the next
    // test expects to be refused.
    EXPECT_EQ(backend->Call("WriteEvents", {{"events", json::array()}}, player.ticket).data(), (json{{"accepted", 0}}));

    struct Row {
        std::string player, name, data;
        long long clientTime, receivedAt;
    };
    // Sorting by name gives a fixed order that differs from the order sent: Language was the third
    // event of the batch and comes back as row 0.
    const std::vector<Row> rows = backend->db().InTransaction([](soci::session& sql) {
        std::vector<Row> found;
        Row row;
        // The columns are bound to the fields of one row variable. Each fetch overwrites it, so
        // the loop stores a copy before the next one.
        soci::statement query = (sql.prepare << "SELECT player_id, name, data, client_time, received_at FROM events "
                                                "ORDER BY name",
                                 soci::into(row.player), soci::into(row.name), soci::into(row.data),
                                 soci::into(row.clientTime), soci::into(row.receivedAt));
        // Runs the query without reading a row, so the first fetch in the loop gets the first row.
        query.execute();
        while (query.fetch()) found.push_back(row);
        return found;
    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Language");
    // Both sides are compared as parsed JSON, so spacing in the stored text does not matter.
    EXPECT_EQ(json::parse(rows[0].data), events[2]["data"]);
    EXPECT_EQ(rows[1].name, "MatchStart");
    EXPECT_EQ(rows[2].name, "Store.LikeFacebook");
    EXPECT_EQ(json::parse(rows[2].data), json::object());  // an event without data has an empty object
    for (const Row& row : rows) {
        EXPECT_EQ(row.player, player.playerId);
        EXPECT_EQ(row.clientTime, 1767225600);
        // Equal values are allowed at both ends, because the clock counts whole seconds and the
        // whole test may fit into one.
        EXPECT_GE(row.receivedAt, before);
        EXPECT_LE(row.receivedAt, NowSeconds());
    }
}

TEST_P(EventsTest, MalformedBatchIsRefusedWholeAndStoresNothing) {
    const SignedIn player = backend->SignIn(DeviceId(2));
    const json good = Event("MatchEnd", {{"winnerType", "Blue"}});
    json tooMany = json::array();
    // 101 events are one more than a batch may hold. Each is valid by itself, so the count is the
    // sole reason for a refusal.
    for (int i = 0; i < 101; ++i) tooMany.push_back(good);
    json deep = json::object();
    // Each pass wraps the former value in another object, giving 40 levels around an empty one:
    // {"d":{"d":...}}.
    for (int i = 0; i < 40; ++i) deep = {{"d", deep}};
    // Each body has one thing wrong with it. The long text, for example, has 4096 characters and
    // the object around it adds 11 more, {"text":""}, which takes the data over 4 KiB.
    const struct {
        const char* what;
        json body;
    } cases[] = {
        {"no events", json::object()},
        {"events that are not a list", {{"events", good}}},
        {"more than 100 events", {{"events", tooMany}}},
        {"an event that is not an object", {{"events", {good, "MatchEnd"}}}},
        {"no name", {{"events", {{{"time", 1}}}}}},
        {"an empty name", {{"events", {Event("")}}}},
        {"a name of 65 characters", {{"events", {Event(std::string(65, 'a'))}}}},
        {"a name with a space", {{"events", {Event("Match End")}}}},
        {"a name with a dash", {{"events", {Event("Match-End")}}}},
        {"a name with a letter outside ASCII", {{"events", {Event("Match\xc3\xa9")}}}},
        {"a number for a name", {{"events", {{{"name", 7}, {"time", 1}}}}}},
        {"no time", {{"events", {{{"name", "MatchEnd"}}}}}},
        {"a text for the time", {{"events", {{{"name", "MatchEnd"}, {"time", "1767225600"}}}}}},
        {"a fraction for the time", {{"events", {{{"name", "MatchEnd"}, {"time", 1.5}}}}}},
        {"a time before 1970", {{"events", {{{"name", "MatchEnd"}, {"time", -1}}}}}},
        {"a list for the data", {{"events", {Event("MatchEnd", {1, 2})}}}},
        {"a text for the data", {{"events", {Event("MatchEnd", "Blue")}}}},
        {"data over 4 KiB", {{"events", {Event("MatchEnd", {{"text", std::string(4096, 'x')}})}}}},
        {"data nested too deep", {{"events", {Event("MatchEnd", deep)}}}},
        {"one bad event among good ones", {{"events", {good, good, Event("bad name"), good}}}},
    };
    for (const auto& c : cases) {
        const Answer answer = backend->Call("WriteEvents", c.body, player.ticket);
        // All the cases share one status and code, so the description in the message is what tells
        // them apart.
        EXPECT_EQ(answer.status, 400) << c.what << ": " << answer.body;
        EXPECT_EQ(answer.code(), 1000) << c.what << ": " << answer.body;
    }
    // The event is valid, so the missing ticket is what gets this call refused.
    EXPECT_EQ(backend->Call("WriteEvents", {{"events", {good}}}).code(), 1003);
    // Counted after all the refusals, so it also covers the last case, whose three good events
    // must not be kept without the bad one.
    EXPECT_EQ(backend->Count("events"), 0);
    // The largest batch the rules allow goes in.
    tooMany.erase(tooMany.begin());
    // One event fewer makes exactly 100, and the same events are now accepted.
    EXPECT_EQ(backend->Call("WriteEvents", {{"events", tooMany}}, player.ticket).data()["accepted"], 100);
}

// Two players send events under shared names, so the counts must add up across senders.
TEST_P(EventsTest, OperatorCountsEventsByNameSinceAGivenTime) {
    const SignedIn one = backend->SignIn(DeviceId(3));
    const SignedIn two = backend->SignIn(DeviceId(4));
    backend->Call("WriteEvents", {{"events", {Event("MatchStart"), Event("MatchStart"), Event("MatchEnd")}}}, one.ticket);
    backend->Call("WriteEvents", {{"events", {Event("MatchStart"), Event("TutorialSkip")}}}, two.ticket);
    // The first player's events arrived long ago.
    backend->db().InTransaction([&](soci::session& sql) {
        // Moves the first player's three events to second 1000, while the second player's two keep
        // the current time. A limit between the two times then separates them.
        sql << "UPDATE events SET received_at = 1000 WHERE player_id = :p", soci::use(one.playerId);
    });

    const Finished all = Admin({"events"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    // MatchStart has two events from the first player and one from the second. The names come in
    // alphabetical order and the total is 1 + 3 + 1 = 5.
    EXPECT_EQ(all.out, "MatchEnd 1\nMatchStart 3\nTutorialSkip 1\ntotal 5 events\n");
    const Finished recent = Admin({"events", "--since", "2000"});
    ASSERT_EQ(recent.exitCode, 0) << recent.err;
    // A limit of 2000 drops the three events moved to 1000, and MatchEnd disappears from the list
    // instead of showing 0.
    EXPECT_EQ(recent.out, "MatchStart 1\nTutorialSkip 1\ntotal 2 events received since 2000\n");
    // An hour ahead of the clock nothing can match, and the total line must still be printed.
    const Finished future = Admin({"events", "--since", std::to_string(NowSeconds() + 3600)});
    EXPECT_NE(future.out.find("total 0 events"), std::string::npos) << future.out;

    // An option without its value, a value that is no number and an unknown option all end with
    // the usage text and exit code 2.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"events", "--since"},
                                                {"events", "--since", "yesterday"},
                                                {"events", "--until", "5"}}) {
        const Finished run = Admin(bad);
        EXPECT_EQ(run.exitCode, 2) << bad.back();
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Storage, EventsTest, kBothStorages, StorageParamName);

}  // namespace
}  // namespace services::testing
