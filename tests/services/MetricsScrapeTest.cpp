// The operator's /metrics of a running bacteria-server, scraped as a scraper
// does: the port is printed with the others and bound to loopback, and the
// figures of each service move with what its clients do.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "Process.h"
#include "TestBackend.h"
#include "chat/ChatTestClient.h"
#include "services/backend/RequestAnswers.h"

namespace services::testing {
namespace {

// Every sample of a scrape by its name and labels as written ("x{a=\"1\"}").
using Samples = std::map<std::string, double>;

// Comment and blank lines are dropped, and a name that appears twice keeps its last value. The
// whole text before the value is the key, so a lookup must write the labels in the order the
// server prints them.
Samples Parse(const std::string& text) {
    Samples samples;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The last space is taken because a label value may contain spaces itself: x{a="b c"} 2
        // gives the key x{a="b c"} and the value 2. This relies on the server printing no
        // timestamp after the value.
        const auto space = line.rfind(' ');
        samples[line.substr(0, space)] = std::strtod(line.c_str() + space + 1, nullptr);
    }
    return samples;
}

// A sample that is absent reads as 0, which suits counters that first appear with their first
// event. It also means that a misspelt key passes a check for 0; where presence matters, the tests
// ask count() instead.
double Of(const Samples& samples, const std::string& key) {
    const auto found = samples.find(key);
    return found == samples.end() ? 0 : found->second;
}

// Searching backwards from position 0 can match only at the start of the line. 0 means that this
// is another line, and atoi stops at the first character after the digits.
int PortAfter(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0 ? std::atoi(line.c_str() + prefix.size()) : 0;
}

// Each test starts a real server process with an empty data directory, learns its ports from the
// lines it prints and then talks to it over the network like any client. The counters therefore
// start from nothing in every test.
class MetricsScrapeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps a key set in the tester's own shell from reaching the server through the inherited
        // environment.
        unsetenv("BACTERIA_TOKEN_KEY");
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char pattern[] = "/tmp/bacteria-metrics-XXXXXX";
        dir = mkdtemp(pattern);
        // Port 0 lets the system choose free ports, so runs side by side do not collide. The
        // printed lines are then the only way to learn them.
        server = std::make_unique<ServerProcess>(std::vector<std::string>{"--data-dir", dir, "--port", "0"},
                                                 dir + "/stderr.log");
        // Reading stops at the metrics line or at an empty one. The other ports are found only if
        // they are printed before it, so a service announced later would keep its 0 here.
        for (std::string line = server->firstLine(); !line.empty(); line = server->NextLine()) {
            if (!backend) backend = PortAfter(line, "backend listening on http://127.0.0.1:");
            if (!relay) relay = PortAfter(line, "relay listening on 127.0.0.1:");
            if (!chat) chat = PortAfter(line, "chat listening on 127.0.0.1:");
            if (!social) social = PortAfter(line, "social listening on http://127.0.0.1:");
            if (!metrics) metrics = PortAfter(line, "metrics listening on http://127.0.0.1:");
            if (metrics) break;
        }
        // Only the two ports that Call and Scrape depend on are required here; the tests that need
        // relay, chat or social check those themselves.
        ASSERT_GT(backend, 0);
        ASSERT_GT(metrics, 0);
    }
    void TearDown() override {
        // The process has to end before its directory is deleted, or it could still be writing its
        // data and log there.
        server.reset();
        std::filesystem::remove_all(dir);
    }

    // A failed scrape is recorded as a failure and gives an empty set. Without that record, every
    // check for 0 would pass on it. ASSERT cannot be used here because the function returns a
    // value.
    Samples Scrape() {
        httplib::Client scraper("127.0.0.1", metrics);
        const auto answer = scraper.Get("/metrics");
        if (!answer || answer->status != 200) {
            ADD_FAILURE() << "no scrape";
            return {};
        }
        // Compared as a prefix, so a charset after the version is allowed.
        EXPECT_EQ(answer->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
        return Parse(answer->body);
    }

    // Scrapes until holds(samples) (the figure of a connection the server takes on its own thread).
    bool ScrapeUntil(const std::function<bool(const Samples&)>& holds) {
        // The time limit only bounds a failing run; a passing one returns with the first scrape
        // that fits. The steady clock keeps a change of the system time from cutting the wait
        // short.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < giveUp)
            if (holds(Scrape())) return true;
        return false;
    }

    // Every call opens its own connection. Passing the same requestId again marks a retry of the
    // earlier request, while an empty one leaves the header out. The result is empty if no answer
    // came, so it must be checked before use.
    httplib::Result Call(const std::string& operation, const nlohmann::json& body, const std::string& ticket = "",
                         const std::string& requestId = "") {
        httplib::Client client("127.0.0.1", backend);
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Session-Ticket", ticket);
        if (!requestId.empty()) headers.emplace(backend::kClientRequestHeader, requestId);
        return client.Post(("/api/" + operation).c_str(), headers, body.dump(), "application/json");
    }

    std::string dir;
    std::unique_ptr<ServerProcess> server;
    // 0 means that the server has not printed a line for that port.
    int backend = 0, relay = 0, chat = 0, social = 0, metrics = 0;
};

TEST_F(MetricsScrapeTest, BackendRequestsAreCountedByOperationAndStatusWithTheirLatency) {
    const Samples before = Scrape();
    const std::string signedIn = "bacteria_backend_requests_total{operation=\"LoginWithDevice\",status=\"200\"}";
    EXPECT_EQ(Of(before, signedIn), 0);

    const auto signIn = Call("LoginWithDevice", {{"deviceId", DeviceId(1)}, {"createAccount", true}});
    ASSERT_TRUE(signIn && signIn->status == 200);
    const std::string ticket = nlohmann::json::parse(signIn->body)["data"]["sessionTicket"];
    const nlohmann::json buy = {{"itemId", "icon_smile"}, {"price", 60}, {"currency", "CO"}};
    ASSERT_EQ(Call("PurchaseItem", buy, ticket, "buy-1")->status, 200);
    ASSERT_EQ(Call("PurchaseItem", buy, ticket, "buy-1")->status, 200);  // a retry, answered from the first
    // The same purchase without the request id is a new request, so it is judged afresh and meets
    // the item already owned.
    ASSERT_EQ(Call("PurchaseItem", buy, ticket)->status, 409);          // owned already
    ASSERT_EQ(Call("NoSuchOperation", {}, ticket)->status, 404);
    ASSERT_EQ(httplib::Client("127.0.0.1", backend).Get("/api/GetAccountInfo")->status, 405);

    const Samples after = Scrape();
    EXPECT_EQ(Of(after, signedIn), 1);
    // Two 200s although the item was bought once: a replayed answer counts as a request too, and
    // is counted a second time under the replays below.
    EXPECT_EQ(Of(after, "bacteria_backend_requests_total{operation=\"PurchaseItem\",status=\"200\"}"), 2);
    EXPECT_EQ(Of(after, "bacteria_backend_requests_total{operation=\"PurchaseItem\",status=\"409\"}"), 1);
    // The name the client made up is not used as a label. Otherwise any client could add new
    // series at will.
    EXPECT_EQ(Of(after, "bacteria_backend_requests_total{operation=\"(unknown)\",status=\"404\"}"), 1);
    EXPECT_EQ(Of(after, "bacteria_backend_requests_total{operation=\"(unrouted)\",status=\"405\"}"), 1);
    EXPECT_EQ(Of(after, "bacteria_backend_replayed_answers_total") - Of(before, "bacteria_backend_replayed_answers_total"),
              1);
    // The latency histogram: every purchase counted, its buckets rising to +Inf = the count.
    const std::string latency = "bacteria_backend_request_seconds";
    // Two answered with 200 and one with 409: the latency is kept per operation, whatever the
    // status.
    EXPECT_EQ(Of(after, latency + "_count{operation=\"PurchaseItem\"}"), 3);
    EXPECT_EQ(Of(after, latency + "_bucket{operation=\"PurchaseItem\",le=\"+Inf\"}"), 3);
    // Buckets are cumulative, so the one up to 0.001 seconds can never hold more than the one up
    // to 10. How fast the purchases really were does not matter.
    EXPECT_LE(Of(after, latency + "_bucket{operation=\"PurchaseItem\",le=\"0.001\"}"),
              Of(after, latency + "_bucket{operation=\"PurchaseItem\",le=\"10\"}"));
    EXPECT_GT(Of(after, latency + "_sum{operation=\"PurchaseItem\"}"), 0);
    // Presence is checked with count(), since Of would give 0 for a missing name as well.
    EXPECT_TRUE(after.count("bacteria_database_pool_waits_total"));
    EXPECT_TRUE(after.count("bacteria_backend_open_connections"));
}

TEST_F(MetricsScrapeTest, RelayAndChatConnectionsAndClientsAreCountedWhileTheyAreOpen) {
    ASSERT_GT(relay, 0);
    ASSERT_GT(chat, 0);
    const auto signIn = Call("LoginWithDevice", {{"deviceId", DeviceId(2)}, {"createAccount", true}});
    ASSERT_TRUE(signIn && signIn->status == 200);
    const auto signedIn = nlohmann::json::parse(signIn->body)["data"];
    const auto token = Call("GetChatToken", nlohmann::json::object(), signedIn["sessionTicket"]);
    ASSERT_TRUE(token);
    ASSERT_EQ(token->status, 200) << token->body;
    EXPECT_EQ(Of(Scrape(), "bacteria_chat_clients"), 0);
    EXPECT_EQ(Of(Scrape(), "bacteria_relay_open_connections"), 0);
    EXPECT_EQ(Of(Scrape(), "bacteria_relay_rooms"), 0);
    {
        // A bare connection that sends nothing: it has to count as open at the relay from the
        // moment it is accepted.
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(relay));
        ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ChatTestClient client(chat);
        ASSERT_TRUE(client.connected());
        // The chat server learns who the client is from this message, which carries the player id
        // and the token fetched above. A connected client alone would not show as an online
        // player.
        client.Send("[6:" + signedIn["playerId"].get<std::string>() + ":" +
                    nlohmann::json::parse(token->body)["data"]["token"].get<std::string>() + "]");
        // Both connections are still open while this polls, as the socket is closed after it and
        // the client lives until the end of the block.
        EXPECT_TRUE(ScrapeUntil([](const Samples& now) {
            return Of(now, "bacteria_chat_clients") == 1 && Of(now, "bacteria_chat_online_players") == 1 &&
                   Of(now, "bacteria_relay_open_connections") == 1;
        }));
        ::close(socket);
    }
    // Polled again, because the server notices a closed connection only some time after the client
    // has closed it.
    EXPECT_TRUE(ScrapeUntil([](const Samples& now) {
        return Of(now, "bacteria_chat_clients") == 0 && Of(now, "bacteria_chat_open_connections") == 0 &&
               Of(now, "bacteria_relay_open_connections") == 0;
    }));
}

TEST_F(MetricsScrapeTest, SocialRequestsAreCountedByRoute) {
    ASSERT_GT(social, 0);
    // Sums over the statuses, so the test does not depend on which status a route answers with.
    // The prefix ends with the closing quote and comma, so a longer route that merely begins with
    // the same text is left out.
    const auto total = [](const Samples& samples, const std::string& route) {
        double sum = 0;
        const std::string prefix = "bacteria_social_requests_total{operation=\"" + route + "\",";
        for (const auto& [key, value] : samples)
            if (key.rfind(prefix, 0) == 0) sum += value;
        return sum;
    };
    EXPECT_EQ(total(Scrape(), "/debug_token"), 0);
    httplib::Client client("127.0.0.1", social);
    // The label is the path alone: the query must not appear in it, or each different token would
    // start a series of its own.
    ASSERT_TRUE(client.Get("/debug_token?input_token=nothing"));
    ASSERT_TRUE(client.Get("/no/such/path"));
    const Samples after = Scrape();
    EXPECT_EQ(total(after, "/debug_token"), 1);
    EXPECT_EQ(total(after, "(unrouted)"), 1);
}

}  // namespace
}  // namespace services::testing
