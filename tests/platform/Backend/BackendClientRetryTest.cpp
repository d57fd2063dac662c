// The back-end client sends a request that moves coins or items again, under
// the same request id, when its answer is lost: through a relay on loopback
// that lets the request reach the real back-end but drops the answer and the
// connection, the call still ends with the first answer, paid once; when no
// answer ever comes, the call ends as code 0 after its bounded attempts.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestBackend.h"
#include "platform/Backend/BackendClient.h"
#include "services/backend/Wallet.h"

namespace platform {
namespace {

using services::testing::DeviceId;
using services::testing::Storage;
using services::testing::TestBackend;

// Between the client and the back-end: passes every byte both ways, except that a request with a
// client request id that dropsAnswer() says to lose reaches the back-end, and once the back-end
// starts answering, the client's connection is closed without the answer.
class LosingRelay {
public:
    LosingRelay(int backendPort, std::function<bool(const std::string& id, int seen)> dropsAnswer)
        : backendPort_(backendPort), dropsAnswer_(std::move(dropsAnswer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 16);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~LosingRelay() {
        stopping_ = true;
        acceptor_.join();
        for (std::thread& pipe : pipes_) pipe.join();
        ::close(listener_);
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The client request ids seen, in the order their requests came.
    std::vector<std::string> Ids() {
        std::lock_guard lock(mutex_);
        return ids_;
    }

private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return address;
    }

    // Polls in short steps only to notice the end of the test; nothing waits on them.
    void Accept() {
        while (!stopping_) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client >= 0) pipes_.emplace_back([this, client] { Pipe(client); });
        }
    }

    // The id of a request whose head is in bytes, if it has one.
    static std::string IdIn(const std::string& bytes) {
        const std::string name = std::string(BackendClient::kRequestIdHeader) + ": ";
        const auto at = bytes.find(name);
        if (at == std::string::npos) return {};
        const auto end = bytes.find("\r\n", at);
        return bytes.substr(at + name.size(), end - at - name.size());
    }

    void Pipe(int client) {
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(backendPort_);
        if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        bool losing = false;
        char buffer[16384];
        while (!stopping_) {
            pollfd ready[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(ready, 2, 20) <= 0) continue;
            if (ready[0].revents) {
                const ssize_t got = ::read(client, buffer, sizeof buffer);
                if (got <= 0) break;
                const std::string bytes(buffer, static_cast<std::size_t>(got));
                if (const std::string id = IdIn(bytes); !id.empty()) {
                    std::lock_guard lock(mutex_);
                    ids_.push_back(id);
                    losing = dropsAnswer_(id, static_cast<int>(std::count(ids_.begin(), ids_.end(), id)));
                }
                if (::write(server, buffer, static_cast<std::size_t>(got)) != got) break;
            }
            if (ready[1].revents) {
                const ssize_t got = ::read(server, buffer, sizeof buffer);
                if (got <= 0 || losing) break;  // the request ran; its answer is lost
                if (::write(client, buffer, static_cast<std::size_t>(got)) != got) break;
            }
        }
        ::close(client);
        ::close(server);
    }

    int backendPort_;
    std::function<bool(const std::string&, int)> dropsAnswer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> pipes_;  // the acceptor's only
    std::mutex mutex_;
    std::vector<std::string> ids_;
};

class RetryTest : public ::testing::Test {
protected:
    RetryTest() : engine(engine::Engine::CreateManual()), client(engine->Get<BackendClient>()) {}
    ~RetryTest() override { client.Configure({}); }

    void Point(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        BackendConfig config;
        config.baseUrl = url;
        config.timeout = timeout;
        client.Configure(config);
    }

    // Runs frames, giving the workers real time, until done() or 30 s have passed.
    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            client.WaitForAnswer(std::chrono::milliseconds(20));
            engine->RunFrames(1);
        }
        return true;
    }

    struct Heard {
        int results = 0, errors = 0;
        nlohmann::json data;
        BackendError error;
        bool done() const { return results + errors > 0; }
    };
    BackendResult Result(Heard& heard) {
        return [&heard](const nlohmann::json& data) {
            ++heard.results;
            heard.data = data;
        };
    }
    BackendFailure Failure(Heard& heard) {
        return [&heard](const BackendError& error) {
            ++heard.errors;
            heard.error = error;
        };
    }

    void SignIn() {
        Heard heard;
        client.LoginWithDevice(DeviceId(1), true, Result(heard), Failure(heard));
        ASSERT_TRUE(RunUntil([&] { return heard.done(); }));
        ASSERT_EQ(heard.results, 1) << heard.error.Report();
    }

    TestBackend backend{Storage::Sqlite};
    std::unique_ptr<engine::Engine> engine;
    BackendClient& client;
};

TEST_F(RetryTest, ALostAnswerIsAskedForAgainWithTheSameIdAndPaysOnce) {
    LosingRelay relay(backend.port(), [](const std::string&, int seen) { return seen == 1; });
    Point(relay.Url());
    SignIn();
    struct Case {
        std::string label;
        std::function<void(Heard&)> call;
    };
    const std::vector<Case> cases = {
        {"a purchase",
         [&](Heard& heard) {
             client.Call("PurchaseItem", {{"itemId", "icon_smile"}, {"price", 60}, {"currency", "CO"}}, Result(heard),
                         Failure(heard));
         }},
        {"a match reward",
         [&](Heard& heard) {
             client.ExecuteScript("GetMatchReward", {{"winner", true}, {"isAI", true}}, Result(heard), Failure(heard));
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.label);
        Heard heard;
        each.call(heard);
        ASSERT_TRUE(RunUntil([&] { return heard.done(); }));
        EXPECT_EQ(heard.results, 1) << heard.error.Report();
    }
    // Each call: one id, sent twice; the two calls had ids of their own.
    const std::vector<std::string> ids = relay.Ids();
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[2], ids[3]);
    EXPECT_NE(ids[0], ids[2]);
    backend.db().InTransaction([&](soci::session& sql) {
        long long balance = 0;
        sql << "SELECT balance FROM accounts", soci::into(balance);
        EXPECT_EQ(balance, 500 - 60 + 40);
        EXPECT_EQ(services::backend::SummarizeLedger(sql, client.PlayerId()).entries, 3);
    });
}

TEST_F(RetryTest, AnAnswerLostEveryTimeEndsAsNoAnswerAfterTheLastAttempt) {
    LosingRelay relay(backend.port(), [](const std::string&, int) { return true; });
    Point(relay.Url());
    SignIn();
    Heard heard;
    client.ExecuteScript("GetStoreReward", nullptr, Result(heard), Failure(heard));
    ASSERT_TRUE(RunUntil([&] { return heard.done(); }));
    EXPECT_EQ(heard.errors, 1);
    EXPECT_EQ(heard.error.code, BackendError::kNoAnswer);
    EXPECT_NE(heard.error.message.find(std::to_string(BackendClient::kAttempts) + " attempts"), std::string::npos)
        << heard.error.Report();
    const std::vector<std::string> ids = relay.Ids();
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(BackendClient::kAttempts));
    for (const std::string& id : ids) EXPECT_EQ(id, ids.front());
    // Paid once, though no answer ever reached the player.
    EXPECT_EQ(backend.Count("ledger"), 2);
}

// A call that moves nothing is sent once, as before, and carries no id.
TEST_F(RetryTest, CallsThatMoveNothingAreNotRetried) {
    LosingRelay relay(backend.port(), [](const std::string&, int) { return true; });
    Point(relay.Url());
    SignIn();
    Heard heard;
    client.Call("GetUserInventory", nlohmann::json::object(), Result(heard), Failure(heard));
    ASSERT_TRUE(RunUntil([&] { return heard.done(); }));
    EXPECT_EQ(heard.results, 1);
    EXPECT_TRUE(relay.Ids().empty());
}

}  // namespace
}  // namespace platform
