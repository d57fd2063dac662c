// The game's back-end client against the real back-end on a loopback port:
// answers come once, on the main thread, on a later frame; errors keep the
// back-end's codes; no answer (a silent or dead server, a foreign one) is
// code 0 within the time limit; signed-out calls and calls of destroyed
// hosts hear nothing.
#include "platform/Backend/BackendClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "TestBackend.h"
#include "engine/Web/LoopbackServer.h"
#include "engine/Web/TestCertificate.h"
#include "services/backend/BackendService.h"

namespace platform {
namespace {

using services::testing::DeviceId;
using services::testing::Storage;
using services::testing::TestBackend;

// A screen that asks and may be gone before the answer comes.
class Asker : public engine::Component {};

// Each test points the client at a server, starts calls whose callbacks write into a Heard, and
// runs frames until the answer is in or nothing is in flight. The counts tell one answer from two,
// and both at zero means that no callback ran. The thread and the frame are noted inside the
// callback, so they show where and when the answer was delivered. The callbacks hold a reference,
// so a Heard must outlive its call.
struct Heard {
    int results = 0;
    int errors = 0;
    nlohmann::json data;
    BackendError error;
    std::thread::id thread;
    int frame = -1;
};

// The engine is stepped by hand, so answers can be delivered only while a test runs frames, and a
// test can look at the state between starting a call and hearing from it.
class ClientTest : public ::testing::Test {
protected:
    ClientTest() : engine(engine::Engine::CreateManual()), client(engine->Get<BackendClient>()) {}

    // The default limit of 10 s is shorter than RunUntil's 20 s, so a request that gets no answer
    // should end as an error of the client before the test gives up on it.
    void Point(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        BackendConfig config;
        config.baseUrl = url;
        config.timeout = timeout;
        client.Configure(config);
    }
    void Point(const TestBackend& backend) { Point("http://127.0.0.1:" + std::to_string(backend.port())); }

    // Runs frames, giving the workers real time, until done() or 20 s have passed.
    bool RunUntil(const std::function<bool()>& done) {
        // A steady clock, so a change of the system time cannot shorten or stretch the wait.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            // Sleeps at most 20 ms for a worker to finish, then runs the frame that can deliver
            // the answer. Without the wait the loop would spin through frames while the request is
            // still on its way.
            client.WaitForAnswer(std::chrono::milliseconds(20));
            engine->RunFrames(1);
            // Counted after the frame, so a callback in the very first frame notes 0, and -1 is
            // left to mean that nothing was heard.
            ++frames;
        }
        return true;
    }
    // Waits for every request at once, whichever way each ends. RunUntil's verdict is not passed
    // on, so the expectations that follow have to show a request that never finished.
    void Settle() { RunUntil([&] { return client.InFlight() == 0; }); }

    // Counts up instead of setting a flag, so that a second delivery of the same answer shows.
    BackendResult Result(Heard& heard) {
        return [this, &heard](const nlohmann::json& data) {
            ++heard.results;
            heard.data = data;
            heard.thread = std::this_thread::get_id();
            heard.frame = frames;
        };
    }
    BackendFailure Failure(Heard& heard) {
        return [this, &heard](const BackendError& error) {
            ++heard.errors;
            heard.error = error;
            heard.thread = std::this_thread::get_id();
            heard.frame = frames;
        };
    }

    // A failed ASSERT leaves only this helper, as is usual in GoogleTest; the calling test goes
    // on.
    void SignIn(const std::string& deviceId) {
        Heard heard;
        client.LoginWithDevice(deviceId, true, Result(heard), Failure(heard));
        ASSERT_TRUE(RunUntil([&] { return heard.results + heard.errors > 0; }));
        ASSERT_EQ(heard.results, 1) << heard.error.Report();
    }

    // The back-end of the test, made on first use. Declared before the engine, so the client's
    // kept-alive connections close before the server stops (it would wait them out).
    TestBackend& Backend() {
        // Tests that talk to a raw socket or a foreign server never start a back-end.
        if (!server) server = std::make_unique<TestBackend>(Storage::Sqlite);
        return *server;
    }

    std::unique_ptr<TestBackend> server;
    std::unique_ptr<engine::Engine> engine;
    // Refers to the engine's own service: the engine must be declared before it, and the reference
    // is dead once the engine is reset.
    BackendClient& client;
    int frames = 0;
};

TEST_F(ClientTest, SignsInAndAnswersEachCallOnceOnTheMainThreadOnALaterFrame) {
    TestBackend& backend = Backend();
    Point(backend);
    EXPECT_TRUE(client.IsConfigured());
    EXPECT_FALSE(client.IsSignedIn());

    Heard login;
    client.LoginWithDevice(DeviceId(1), true, Result(login), Failure(login));
    EXPECT_EQ(login.results + login.errors, 0) << "an answer never comes inside the call";
    ASSERT_TRUE(RunUntil([&] { return login.results + login.errors > 0; }));
    ASSERT_EQ(login.results, 1) << login.error.Report();
    EXPECT_EQ(login.thread, std::this_thread::get_id());
    // Any value from 0 up proves that the answer came inside a frame run by RunUntil.
    EXPECT_GE(login.frame, 0);
    EXPECT_TRUE(client.IsSignedIn());
    EXPECT_EQ(client.PlayerId(), login.data["playerId"]);
    EXPECT_TRUE(login.data["playerProfile"]["displayName"].is_string());

    Heard inventory, fee;
    client.Call("GetUserInventory", nlohmann::json::object(), Result(inventory), Failure(inventory));
    // The two run on different workers: the balance is read before the fee only if the read is answered first.
    Settle();
    client.ExecuteScript("PayOnlineMatchFee", nullptr, Result(fee), Failure(fee));
    Settle();
    // A duplicate would be delivered in one of these frames and raise a count to 2.
    for (int i = 0; i < 5; ++i) engine->RunFrames(1);  // nothing comes twice
    ASSERT_EQ(inventory.results, 1) << inventory.error.Report();
    EXPECT_EQ(inventory.errors, 0);
    // The new account is read at 500 before the fee, and the fee script then answers 460, so
    // exactly 40 was taken, once.
    EXPECT_EQ(inventory.data["virtualCurrency"]["CO"], 500);
    ASSERT_EQ(fee.results, 1) << fee.error.Report();
    EXPECT_EQ(fee.data["balance"], 460) << "the result is the script's functionResult";
}

TEST_F(ClientTest, ErrorsKeepTheBackendsCodesAndScriptErrorsTheirNames) {
    TestBackend& backend = Backend();
    Point(backend);
    // The account has to exist before it can be banned. It is made at the back-end directly, so
    // the client itself is still signed out when the logins below begin.
    const auto banned = backend.SignIn(DeviceId(2));
    backend.db().InTransaction([&](soci::session& sql) {
        sql << "UPDATE accounts SET banned = 1 WHERE player_id = :p", soci::use(banned.playerId);
    });
    const struct {
        const char* what;
        std::string deviceId;
        bool createAccount;
        int code;
    } logins[] = {
        {"no account and none to be made", DeviceId(3), false, 1001},
        {"a banned account", DeviceId(2), true, 1002},
        {"a device id too short", "short", true, 1000},
    };
    // Every row must fail without leaving a ticket behind, so each login starts from the same
    // signed-out state.
    for (const auto& login : logins) {
        Heard heard;
        client.LoginWithDevice(login.deviceId, login.createAccount, Result(heard), Failure(heard));
        ASSERT_TRUE(RunUntil([&] { return heard.results + heard.errors > 0; })) << login.what;
        EXPECT_EQ(heard.results, 0) << login.what;
        EXPECT_EQ(heard.error.code, login.code) << login.what << ": " << heard.error.Report();
        EXPECT_FALSE(heard.error.name.empty()) << login.what;
        EXPECT_NE(heard.error.Report().find(std::to_string(login.code)), std::string::npos);
        EXPECT_FALSE(client.IsSignedIn()) << login.what;
    }

    SignIn(DeviceId(4));
    // Without its price the fee script fails while running, which gives the script error code and
    // a name of the script's own, unlike a script that does not exist (1009).
    backend.db().InTransaction([](soci::session& sql) { sql << "DELETE FROM title_data WHERE name = 'entry_price'"; });
    Heard script, unknownScript, unknownOperation, badBody;
    client.ExecuteScript("PayOnlineMatchFee", nullptr, Result(script), Failure(script));
    client.ExecuteScript("NoSuchScript", nullptr, Result(unknownScript), Failure(unknownScript));
    client.Call("NoSuchOperation", nlohmann::json::object(), Result(unknownOperation), Failure(unknownOperation));
    // The name is a number where text is expected, so the body is refused with 1000, the same code
    // as the device id that was too short.
    client.Call("UpdateDisplayName", {{"displayName", 5}}, Result(badBody), Failure(badBody));
    Settle();
    EXPECT_EQ(script.error.code, BackendError::kScriptError);
    EXPECT_EQ(script.error.name, "EntryPriceNotSet");
    EXPECT_EQ(unknownScript.error.code, 1009);
    EXPECT_EQ(unknownOperation.error.code, 1006);
    EXPECT_EQ(badBody.error.code, 1000);
    // All four were in flight together, so this also shows that each error reached its own caller,
    // once.
    for (const Heard* heard : {&script, &unknownScript, &unknownOperation, &badBody}) {
        EXPECT_EQ(heard->results, 0);
        EXPECT_EQ(heard->errors, 1);
    }
    EXPECT_TRUE(client.IsSignedIn()) << "errors of requests leave the ticket alone";
}

TEST_F(ClientTest, SignedOutCallsAreDroppedWithoutAnyCallback) {
    TestBackend& backend = Backend();
    Heard unconfigured;
    // No address has been configured yet, so this login has nowhere to go; the two calls after
    // Point have an address but no ticket.
    client.LoginWithDevice(DeviceId(1), true, Result(unconfigured), Failure(unconfigured));
    Point(backend);
    Heard call, script;
    client.Call("GetUserInventory", nlohmann::json::object(), Result(call), Failure(call));
    client.ExecuteScript("PayOnlineMatchFee", nullptr, Result(script), Failure(script));
    // Checked before any frame runs: the calls are dropped on the spot, not queued for a later
    // sign-in.
    EXPECT_EQ(client.InFlight(), 0u);
    // RunUntil would have nothing to wait for, so a fixed number of frames gives a stray callback
    // its chance.
    engine->RunFrames(30);
    for (const Heard* heard : {&unconfigured, &call, &script}) EXPECT_EQ(heard->results + heard->errors, 0);
}

TEST_F(ClientTest, ATicketTheBackendRefusesSignsTheClientOutOnce) {
    TestBackend& backend = Backend();
    Point(backend);
    SignIn(DeviceId(5));
    int signedOut = 0;
    client.OnSignedOut.Subscribe([&] { ++signedOut; });
    // Banned after the ticket was issued: the client still believes it is signed in and learns
    // otherwise from the next answer.
    backend.db().InTransaction([&](soci::session& sql) {
        sql << "UPDATE accounts SET banned = 1 WHERE player_id = :p", soci::use(client.PlayerId());
    });
    Heard first, second;
    // Both calls start before a frame runs, so both go out under the same ticket and both are
    // refused. Had the second been made after the sign-out, it would have been dropped without a
    // callback.
    client.Call("GetUserInventory", nlohmann::json::object(), Result(first), Failure(first));
    client.Call("GetUserInventory", nlohmann::json::object(), Result(second), Failure(second));
    Settle();
    EXPECT_EQ(first.error.code, 1002);
    EXPECT_EQ(second.error.code, 1002);
    // Two refusals, but one event: the second finds the client already signed out.
    EXPECT_EQ(signedOut, 1);
    EXPECT_FALSE(client.IsSignedIn());
}

// A port that takes connections and never answers; and one where nothing listens.
class RawSocket {
public:
    explicit RawSocket(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so bind picks a free one and getsockname below reads back which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Nothing ever calls accept: the system completes the connection from the listen queue, so
        // the client connects and then waits in vain. In the other case the socket is closed at
        // once, and port_ keeps a number at which connections are refused.
        if (listening) ::listen(fd_, 16);
        else Close();
    }
    ~RawSocket() { Close(); }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        // Makes a second Close harmless, as the destructor calls it again after the constructor
        // may have.
        fd_ = -1;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(ClientTest, NoAnswerEndsAsCodeZeroWithinTheTimeLimit) {
    const struct {
        const char* what;
        bool listening;
    } cases[] = {{"a server that never answers", true}, {"a dead server", false}};
    for (const auto& c : cases) {
        RawSocket socket(c.listening);
        // Short, because the listening row has to sit out the whole limit.
        Point(socket.Url(), std::chrono::milliseconds(300));
        Heard heard;
        // Taken before the call starts, so the measured time cannot come out shorter than the
        // limit the client kept.
        const auto start = std::chrono::steady_clock::now();
        client.LoginWithDevice(DeviceId(1), true, Result(heard), Failure(heard));
        ASSERT_TRUE(RunUntil([&] { return heard.results + heard.errors > 0; })) << c.what;
        // How soon after its limit it ends is the machine's business; that it kept to the limit
        // rather than giving up at once is the client's.
        if (c.listening) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << c.what;
        }
        EXPECT_EQ(heard.errors, 1) << c.what;
        // A refused connection and a silent one end with the same code; only the message can tell
        // them apart.
        EXPECT_EQ(heard.error.code, BackendError::kNoAnswer) << c.what;
        EXPECT_FALSE(heard.error.message.empty()) << c.what;
    }
}

TEST_F(ClientTest, AnswersThatAreNotTheBackendsAreRefused) {
    engine::testing::LoopbackServer foreign;
    // Spaces before "{}" are still valid JSON, so the size, 1026 bytes over the maximum, has to be
    // what stops it.
    foreign.server.Post("/api/Huge", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(BackendClient::kMaxAnswerBytes + 1024, ' ') + "{}", "application/json");
    });
    foreign.server.Post("/api/Deep", [](const httplib::Request&, httplib::Response& response) {
        // Ten levels over the limit, with every bracket closed: the text is well formed and small,
        // and only its depth is out of bounds.
        const int depth = BackendClient::kMaxAnswerDepth + 10;
        response.set_content("{\"data\":" + std::string(depth, '[') + std::string(depth, ']') + "}", "application/json");
    });
    foreign.server.Post("/api/Html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html>proxy error</html>", "text/html");
        response.status = 502;
    });
    // Valid JSON with a success status, but without the "data" member that the login answer below
    // has.
    foreign.server.Post("/api/NoData", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("{\"other\":1}", "application/json");
    });
    // The code is the text "1002", not a number. Read as the number it would sign the client out,
    // as a real 1002 does, so the shape of an error is checked before its meaning.
    foreign.server.Post("/api/OddError", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"error":{"code":"1002","name":5}})", "application/json");
        response.status = 403;
    });
    // A well-formed answer, needed first: signed out, the client would drop the calls below
    // without a callback and the loop would wait for nothing.
    foreign.server.Post("/api/LoginWithDevice", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"data":{"playerId":"X","sessionTicket":"T"}})", "application/json");
    });
    foreign.Start();
    Point("http://127.0.0.1:" + std::to_string(foreign.port()));
    SignIn(DeviceId(1));
    for (const char* operation : {"Huge", "Deep", "Html", "NoData", "OddError"}) {
        Heard heard;
        client.Call(operation, nlohmann::json::object(), Result(heard), Failure(heard));
        ASSERT_TRUE(RunUntil([&] { return heard.results + heard.errors > 0; })) << operation;
        EXPECT_EQ(heard.results, 0) << operation;
        EXPECT_EQ(heard.error.code, BackendError::kNoAnswer) << operation << ": " << heard.error.Report();
    }
    EXPECT_TRUE(client.IsSignedIn()) << "only the back-end's own codes end a session";
    client.Configure({});  // closes the kept-alive connection before the server stops
}

TEST_F(ClientTest, AnswersForADestroyedHostOrAGoneClientAreDropped) {
    TestBackend& backend = Backend();
    Point(backend);
    SignIn(DeviceId(6));
    engine::GameObject& object = engine->CreateObject("Screen");
    Asker& host = object.AddComponent<Asker>();
    Heard dropped, kept;
    client.Call("GetUserInventory", nlohmann::json::object(), Result(dropped), Failure(dropped), &host);
    client.Call("GetUserInventory", nlohmann::json::object(), Result(kept), Failure(kept), &host);
    // Destroyed before a frame has run, so neither answer can have been delivered yet.
    engine->Destroy(&object);
    // Waits until both requests are finished, so the silence checked below means dropped answers
    // and not late ones.
    Settle();
    EXPECT_EQ(dropped.results + dropped.errors, 0);
    EXPECT_EQ(kept.results + kept.errors, 0);

    // The engine goes with a request hanging on a silent server: it neither waits for the time
    // limit nor calls back. The limit is an hour, so a teardown that waited for it would hang the
    // test until the run's own time limit ends it: no clock of this test can race the machine.
    RawSocket silent(true);
    Point(silent.Url(), std::chrono::hours(1));
    Heard abandoned;
    client.LoginWithDevice(DeviceId(1), true, Result(abandoned), Failure(abandoned));
    // The request is started and left hanging while a few frames pass, so the teardown meets it in
    // flight.
    engine->RunFrames(2);
    // Takes the client with it, so client must not be used from here on. The Heard is still alive,
    // and a callback during the teardown would be counted.
    engine.reset();
    EXPECT_EQ(abandoned.results + abandoned.errors, 0);
}

TEST_F(ClientTest, HttpsChecksTheCertificateAgainstTheAuthoritiesItIsGiven) {
    TestBackend& backend = Backend();
    engine::testing::TestCertificate certificate;
    const std::string caFile = certificate.pemPath;
    // The back-end's own server over TLS with the certificate, as an operator runs it.
    const std::string keyFile = caFile + ".key";
    // The server takes its key as a path, while the test certificate holds it in memory, so it is
    // written out beside the certificate.
    std::FILE* keyOut = std::fopen(keyFile.c_str(), "w");
    ASSERT_TRUE(keyOut);
    // No cipher and no passphrase: the key is written unencrypted, and the server can load it
    // without being asked for anything.
    PEM_write_PrivateKey(keyOut, certificate.key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyOut);
    // Shares the database and settings of the plain back-end, so only the transport differs from
    // the other tests.
    services::backend::BackendServer tls(backend.db(), backend.settings(), {}, {caFile, keyFile});
    const int port = tls.Start("127.0.0.1", 0);
    // The key is needed on disk only until the server has started; the logins below run with the
    // file already gone.
    std::filesystem::remove(keyFile);

    const struct {
        const char* what;
        std::string caFile;
        bool signsIn;
    } runs[] = {{"trusting its authority", caFile, true}, {"with the system's authorities alone", "", false}};
    // The server and the device stay the same in both runs, so the authorities given to the client
    // alone decide the outcome.
    for (const auto& run : runs) {
        BackendConfig config;
        config.baseUrl = "https://127.0.0.1:" + std::to_string(port);
        config.caFile = run.caFile;
        client.Configure(config);
        Heard heard;
        client.LoginWithDevice(DeviceId(7), true, Result(heard), Failure(heard));
        ASSERT_TRUE(RunUntil([&] { return heard.results + heard.errors > 0; })) << run.what;
        EXPECT_EQ(heard.results == 1, run.signsIn) << run.what << ": " << heard.error.Report();
        if (!run.signsIn) {
            // The connection is given up before the back-end can reply, so there is no code of its
            // own to report and the failure counts as no answer.
            EXPECT_EQ(heard.error.code, BackendError::kNoAnswer) << run.what;
        }
    }
}

}  // namespace
}  // namespace platform
