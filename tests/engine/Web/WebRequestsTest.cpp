// Web requests against a real HTTP server on loopback: answers arrive once, on
// the main thread, decoded when they are pictures; failures of every kind end
// as a failed answer within the time limit; an answer whose host has gone is
// dropped.
#include "engine/Web/WebRequests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <unistd.h>

#include "engine/Core/Engine.h"
#include "engine/Web/LoopbackServer.h"
#include "engine/Web/StalledListener.h"
#include "engine/Web/TestCertificate.h"

namespace {

using namespace std::chrono_literals;
using engine::Image;
using engine::ImagePtr;
using engine::WebRequestOptions;
using engine::WebRequests;
using engine::WebResponse;
using engine::testing::LoopbackServer;
using engine::testing::StalledListener;

// The picture goes through a file because SavePNG writes to a path. The process id in the name
// keeps test processes running side by side from overwriting each other's file.
std::string PngBytes(const Image& image) {
    const auto path = std::filesystem::temp_directory_path() / ("web-test-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(image.SavePNG(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// Frames until done says so, for at most a few real seconds: a hung request fails the test, never the suite.
template <class Pred>
bool RunUntil(engine::Engine& e, Pred done, std::chrono::milliseconds limit = 5000ms) {
    // The condition is tested before the clock, so an answer delivered by the last frame still
    // counts even when that frame ran past the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        e.RunFrames(1);
        // Frames alone would spin; the pause gives the network and server threads time to produce
        // what the next frame delivers.
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

WebRequestOptions WithTimeLimit(std::chrono::milliseconds limit) {
    WebRequestOptions options;
    options.timeout = limit;
    return options;
}
WebRequestOptions NoRedirects() {
    WebRequestOptions options;
    options.followRedirects = false;
    return options;
}

// Each test gets its own server and manually stepped engine. Nothing is delivered until a test
// runs frames, which lets it check what holds before, during and after delivery.
class WebRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two odd pixels on a 3 by 2 picture: swapped axes, mixed-up colour channels or a lost
        // alpha would each change what PictureIsDownloadedAndDecoded reads back.
        picture.at(0, 0) = {255, 0, 0, 255};
        picture.at(2, 1) = {0, 0, 255, 128};
        png = PngBytes(picture);
        server.server.Get("/pic.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        server.server.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.server.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.Url("/text"));
        });
        server.server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            server.HoldUntilReleased();
            res.set_content("late", "text/plain");
        });
        server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold(5000ms);
            res.set_content("late", "text/plain");
        });
        // Started last, so the routes and the png bytes their handlers read are in place before a
        // request can come.
        server.Start();
    }

    // One request; its answer after the frames that deliver it.
    std::optional<WebResponse> Fetch(const std::string& url, WebRequestOptions options = {}) {
        std::optional<WebResponse> answer;
        int calls = 0;
        requests.Get(url, nullptr, [&](const WebResponse& r) {
            answer = r;
            ++calls;
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << "answers come on the main thread";
        }, options);
        // No frame has run since Get, so an answer here could only have come from inside the call
        // itself.
        EXPECT_FALSE(answer) << "never within the call";
        EXPECT_TRUE(RunUntil(*e, [&] { return answer.has_value(); })) << url;
        // Extra frames after the first answer give a second delivery the chance to show up in the
        // count.
        e->RunFrames(3);
        EXPECT_EQ(calls, 1) << "delivered once";
        return answer;
    }

    // Members are destroyed in reverse order: the engine goes first, while the server still
    // stands, and the server goes before the picture bytes its handlers use. The requests
    // reference points into the engine and is dead once a test resets it.
    Image picture{3, 2, {10, 20, 30, 255}};
    std::string png;
    LoopbackServer server;
    std::unique_ptr<engine::Engine> e = engine::Engine::CreateManual();
    WebRequests& requests = e->Get<WebRequests>();
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(WebRequestsTest, PictureIsDownloadedAndDecoded) {
    ImagePtr image;
    std::optional<WebResponse> answer;
    requests.GetImage(server.Url("/pic.png"), nullptr, [&](const WebResponse& r, ImagePtr i) {
        answer = r;
        image = std::move(i);
    });
    // Response and image arrive in the same callback, so waiting for the response is enough for
    // both.
    ASSERT_TRUE(RunUntil(*e, [&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->Succeeded());
    EXPECT_EQ(answer->status, 200);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(image->at(0, 0), (engine::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image->at(2, 1), (engine::Pixel{0, 0, 255, 128}));
    // An untouched pixel keeps the fill colour. PNG is lossless, so the colours are compared
    // exactly.
    EXPECT_EQ(image->at(1, 1), (engine::Pixel{10, 20, 30, 255}));
    EXPECT_EQ(requests.InFlight(), 0u);
}

TEST_F(WebRequestsTest, EveryKindOfFailureEndsAsAFailedAnswer) {
    // A port nobody listens on: the one a stopped server had.
    LoopbackServer closed;
    // The address is kept as a string, since it is used after the server behind it has stopped.
    const std::string refusedUrl = closed.Url("/");
    closed.Start();
    closed.Stop();

    // A status of 0 means no HTTP answer was received. An error status such as 404 is still a
    // completed exchange, so networkError stays false, while a refused redirect is a network error
    // that keeps its 302.
    struct Case {
        const char* name;
        std::string url;
        WebRequestOptions options;
        bool networkError;
        int status;
    };
    const Case cases[] = {
        {"plain answer", server.Url("/text"), {}, false, 200},
        {"error status", server.Url("/missing"), {}, false, 404},
        {"refused connection", refusedUrl, {}, true, 0},
        {"time-out", server.Url("/slow"), WithTimeLimit(300ms), true, 0},
        {"redirect refused", server.Url("/moved"), NoRedirects(), true, 302},
        {"redirect followed", server.Url("/moved"), {}, false, 200},
        {"not http", "ftp://127.0.0.1/file", {}, true, 0},
        {"no host", "http:///path", {}, true, 0},
        {"https to a server without TLS", "https://127.0.0.1:" + std::to_string(server.port()) + "/text", WithTimeLimit(2000ms),
         true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        const std::optional<WebResponse> answer = Fetch(c.url, c.options);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->networkError, c.networkError) << answer->error;
        EXPECT_EQ(answer->status, c.status);
        // Success needs both a 200 and no network error, but error text comes only with a network
        // error. For 404 that gives Succeeded false with an empty error; for the refused redirect,
        // Succeeded false with a text.
        EXPECT_EQ(answer->Succeeded(), c.status == 200 && !c.networkError);
        EXPECT_EQ(answer->error.empty(), !c.networkError);
        if (c.status == 200) {
            EXPECT_EQ(answer->body, "hello");
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << "well within the held handler's five seconds";
    }
}

// https answers only from a server whose certificate an authority we trust signed.
TEST_F(WebRequestsTest, HttpsChecksTheServersCertificate) {
    engine::testing::TestCertificate identity;
    LoopbackServer tls(std::make_unique<httplib::SSLServer>(identity.cert, identity.key));
    tls.server.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    tls.Start();
    WebRequestOptions trusting;
    // The server's self-signed certificate serves as its own authority for this one request.
    trusting.caCertificateFile = identity.pemPath;
    const std::optional<WebResponse> trusted = Fetch(tls.Url("/text", "https"), trusting);
    ASSERT_TRUE(trusted);
    EXPECT_TRUE(trusted->Succeeded()) << trusted->error;
    EXPECT_EQ(trusted->body, "secret");

    // Same server and path, but without the authority file: the only difference from the request
    // above is whom the client trusts.
    const std::optional<WebResponse> stranger = Fetch(tls.Url("/text", "https"));
    ASSERT_TRUE(stranger);
    EXPECT_TRUE(stranger->networkError) << "a self-signed certificate is no system authority's";
    EXPECT_TRUE(stranger->body.empty());
}

TEST_F(WebRequestsTest, AnswerThatIsNoPictureGivesNoImage) {
    for (const char* path : {"/text", "/missing"}) {
        SCOPED_TRACE(path);
        bool answered = false;
        // Starts as a real image, so the null check below proves that the callback handed over
        // null and not that it left the variable alone.
        ImagePtr image = std::make_shared<Image>(1, 1);
        requests.GetImage(server.Url(path), nullptr, [&](const WebResponse&, ImagePtr i) {
            answered = true;
            image = std::move(i);
        });
        ASSERT_TRUE(RunUntil(*e, [&] { return answered; }));
        EXPECT_FALSE(image);
    }
}

TEST_F(WebRequestsTest, AnswerForADestroyedHostIsDropped) {
    engine::GameObject& host = e->CreateObject("screen");
    engine::GameObject& stays = e->CreateObject("other screen");
    bool droppedOneCame = false, otherCame = false;
    requests.Get(server.Url("/text"), &host, [&](const WebResponse&) { droppedOneCame = true; });
    requests.Get(server.Url("/text"), &stays, [&](const WebResponse&) { otherCame = true; });
    // Destroyed before any frame runs, so neither answer can have been delivered yet.
    e->Destroy(&host);
    // The surviving host's answer shows that delivery works. Waiting for InFlight to reach 0 as
    // well makes sure the other request has ended too, so its flag is not read too early.
    ASSERT_TRUE(RunUntil(*e, [&] { return otherCame && requests.InFlight() == 0; }));
    EXPECT_FALSE(droppedOneCame);
}

// Shutting down abandons what is in flight and never waits on the network, wherever the
// request is: waiting for an answer the server holds back, or still connecting.
TEST_F(WebRequestsTest, ShuttingDownAbandonsWhatIsInFlight) {
    bool came = false;
    requests.Get(server.Url("/held"), nullptr, [&](const WebResponse&) { came = true; });
    // Without this wait the engine could go before the request reached the handler, and the test
    // would not cover a request waiting for its answer.
    ASSERT_TRUE(server.WaitForHeld(30s)) << "the request never reached the server";
    e.reset();
    // The handler is still holding its answer after reset has returned, so the shutdown cannot
    // have waited for it.
    EXPECT_TRUE(server.StillHolding()) << "shutdown waited for the answer";
    EXPECT_FALSE(came);
}

TEST(WebRequestsConnecting, ShuttingDownDoesNotWaitForAConnectInProgress) {
    StalledListener listener;
    auto e = engine::Engine::CreateManual();
    // The 20 second limit keeps the connect pending long past a prompt shutdown. A shutdown that
    // sat it out would find the connect gone from the kernel's table and the count below at 0.
    e->Get<WebRequests>().Get("http://127.0.0.1:" + std::to_string(listener.Port()) + "/", nullptr,
                              [](const WebResponse&) {}, WithTimeLimit(20s));
    ASSERT_TRUE(listener.WaitForConnecting(1, 30s)) << "the request never started connecting";
    e.reset();
    EXPECT_EQ(listener.Connecting(), 1u) << "shutdown waited for the connect to give up";
}

}  // namespace
