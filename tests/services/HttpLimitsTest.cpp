// The HTTP server's limits on a bare server with routes of its own: the cap of
// connections per address against heads that never end, the deadline of a
// whole request against one that trickles in, the idle limit and the requests
// of a kept-alive connection, and handlers on workers, apart from the
// connections. Deadlines that are not under test are made long.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "RawHttp.h"
#include "services/common/HttpServer.h"
#include "services/common/ServerLog.h"

namespace services::testing {
namespace {

class HttpLimitsTest : public ::testing::Test {
protected:
    void Serve(HttpLimits limits) {
        SetLogLevel(LogLevel::Error);  // each refused connection is a line
        HttpRoutes routes;
        routes.Get("/hello", [](const HttpRequest&, HttpResponse& response) { response.SetContent("hello", "text/plain"); });
        routes.Get("/block", [this](const HttpRequest&, HttpResponse& response) {
            std::unique_lock lock(mutex_);
            ++blocked_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
            response.SetContent("released", "text/plain");
        });
        server_ = std::make_unique<HttpServer>(std::move(routes), limits);
        port_ = server_->Start("127.0.0.1", 0);
    }
    void TearDown() override {
        Release();
        server_.reset();
    }
    bool Blocked(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return blocked_ >= count; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    static std::string Hello(const std::string& extra = "") {
        return "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
    }

    std::unique_ptr<HttpServer> server_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    int blocked_ = 0;
    bool released_ = false;
};

TEST_F(HttpLimitsTest, TricklingConnectionsOfOneAddressAreCappedAndOthersAreStillAnswered) {
    HttpLimits limits = PatientLimits();
    limits.connectionsPerAddress = 8;
    Serve(limits);
    // Heads that never end, from one address: more of them than its cap.
    std::vector<std::unique_ptr<RawConnection>> tricklers;
    for (int i = 0; i < 40; ++i) {
        tricklers.push_back(std::make_unique<RawConnection>(port_, "127.0.0.2"));
        ASSERT_TRUE(tricklers.back()->connected());
        tricklers.back()->Send("GET /hello HTTP/1.1\r\nX-Slow: ");
    }
    // Those over the cap are closed by the server as they arrive; the ones it holds stay open.
    int closed = 0;
    for (std::size_t i = 8; i < tricklers.size(); ++i) closed += tricklers[i]->ClosedWithoutAnswer() ? 1 : 0;
    EXPECT_EQ(closed, 32);
    EXPECT_EQ(server_->ConnectionCount(), 8u);

    // A fresh client of the same host, from its own address, is answered.
    RawConnection fresh(port_);
    ASSERT_TRUE(fresh.Send(Hello()));
    const auto answer = fresh.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "hello");
    // The held ones are still served once their heads end.
    ASSERT_TRUE(tricklers[0]->Send("1\r\n\r\n"));
    const auto late = tricklers[0]->Read();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->body, "hello");
}

TEST_F(HttpLimitsTest, AHeadThatTricklesLosesItsConnectionAtTheDeadline) {
    HttpLimits limits = PatientLimits();
    limits.requestDeadline = std::chrono::milliseconds(300);
    Serve(limits);
    RawConnection trickler(port_);
    ASSERT_TRUE(trickler.Send("GET /hello HTTP/1.1\r\nX-"));
    // A byte at a time keeps every single read short; the deadline holds for the whole head, so
    // the server closes the connection long before these 2,000 bytes of a header's name are through.
    bool closed = false;
    for (int i = 0; i < 2000 && !closed; ++i) {
        closed = trickler.ClosesWithin(20);
        if (!closed && !trickler.Send("a")) closed = true;
    }
    EXPECT_TRUE(closed);
    // The server answers others as before.
    RawConnection fresh(port_);
    ASSERT_TRUE(fresh.Send(Hello()));
    ASSERT_TRUE(fresh.Read());
}

TEST_F(HttpLimitsTest, AKeptAliveConnectionIsClosedWhenIdleAndAfterItsRequests) {
    HttpLimits limits = PatientLimits();
    limits.idleLimit = std::chrono::milliseconds(200);
    limits.keepAliveRequests = 3;
    Serve(limits);
    RawConnection idle(port_);
    ASSERT_TRUE(idle.Send(Hello()));
    ASSERT_TRUE(idle.Read());
    EXPECT_TRUE(idle.ClosedWithoutAnswer());

    RawConnection busy(port_);
    ASSERT_TRUE(busy.Send(Hello() + Hello() + Hello() + Hello()));
    for (int i = 0; i < 3; ++i) {
        const auto answer = busy.Read();
        ASSERT_TRUE(answer) << i;
        EXPECT_EQ(answer->headers.count("connection") && answer->headers.at("connection") == "close", i == 2) << i;
    }
    EXPECT_TRUE(busy.ClosedWithoutAnswer());
}

TEST_F(HttpLimitsTest, AHandlerThatBlocksHoldsAWorkerNotTheConnections) {
    HttpLimits limits = PatientLimits();
    limits.threads = 2;
    limits.ioThreads = 1;
    Serve(limits);
    RawConnection blocked(port_);
    ASSERT_TRUE(blocked.Send("GET /block HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(Blocked(1));
    // The other worker answers while the first waits, on the same I/O thread.
    for (int i = 0; i < 3; ++i) {
        RawConnection other(port_);
        ASSERT_TRUE(other.Send(Hello()));
        const auto answer = other.Read();
        ASSERT_TRUE(answer) << i;
        EXPECT_EQ(answer->body, "hello");
    }
    Release();
    const auto answer = blocked.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "released");
}

}  // namespace
}  // namespace services::testing
