// The connection probe and the picture loader against a real HTTP server on
// loopback: what each reports, and when the loader answers from the game's
// texture cache instead of downloading.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "engine/Core/Engine.h"
#include "engine/Web/LoopbackServer.h"
#include "engine/Web/WebRequests.h"
#include "Extensions.h"
#include "Utils/TextureCache.h"

namespace Tessil::Testing::extensions_web_test {
namespace {

using namespace std::chrono_literals;
using engine::ImagePtr;

struct Host : engine::Component {};

// Encodes a picture by saving it to a temporary file and reading the bytes back. The process id in
// the file name keeps test processes running side by side from overwriting each other's file.
std::string PngBytes(int width, int height) {
    const auto path = std::filesystem::temp_directory_path() / ("extensions-web-" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(engine::Image(width, height, {1, 2, 3, 255}).SavePNG(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

class ExtensionsWeb : public ::testing::Test {
protected:
    void SetUp() override {
        png = PngBytes(4, 3);
        // The handlers run on the server's thread while the test reads the counter on its own, so
        // downloads is atomic. The routes are registered before Start, so no request can arrive
        // ahead of them.
        server.server.Get(R"(/icons/(\w+)\.png)", [this](const httplib::Request&, httplib::Response& res) {
            ++downloads;
            res.set_content(png, "image/png");
        });
        server.server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        server.server.Get("/gone", [this](const httplib::Request&, httplib::Response& res) {
            ++downloads;
            res.status = 404;
        });
        server.server.Get("/moved", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(server.Url("/ok")); });
        server.Start();
        e->RunFrames(1);
    }

    // Frames until done; the real-time limit is only a safety net for a busy machine.
    template <class Pred>
    bool RunUntil(Pred done) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        // The condition is tested before a frame is run, so something already done costs no frame.
        // The short sleep after each frame leaves the server and the network time to work.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            e->RunFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // One LoadTexture call run to its end: every image handed to the callback, in order.
    std::vector<ImagePtr> Load(const std::string& url, ImagePtr shownMeanwhile, bool cache = true, const std::string& key = "") {
        std::vector<ImagePtr> got;
        // The callback may already have run when LoadTexture returns, as it does for a cached
        // picture, so got has to exist before the call.
        const engine::RoutineHandle handle =
            Extensions::LoadTexture(host, url, shownMeanwhile, [&](ImagePtr i) { got.push_back(std::move(i)); }, cache, key);
        EXPECT_TRUE(RunUntil([&] { return !e->routines().IsRunning(handle); }));
        // Two more frames let a surplus callback show up in the result instead of being missed.
        e->RunFrames(2);
        return got;
    }

    std::string png;
    std::atomic<int> downloads{0};
    engine::testing::LoopbackServer server;
    // Members are destroyed in reverse order: the engine goes before the server, and the server
    // before the png and the counter its handlers use. The engine must also stay above host, which
    // is a reference into it.
    std::unique_ptr<engine::Engine> e = engine::Engine::CreateManual();
    Host& host = e->CreateObject("host").AddComponent<Host>();
    const ImagePtr placeholder = std::make_shared<engine::Image>(1, 1);
};

TEST_F(ExtensionsWeb, ConnectionProbeReportsOnlyAPlainAnswer) {
    // Starting and stopping a second server leaves an address of the right form where nothing
    // listens, which gives the refused connection.
    engine::testing::LoopbackServer closed;
    const std::string refused = closed.Url("/");
    closed.Start();
    closed.Stop();
    const std::pair<std::string, bool> cases[] = {
        {server.Url("/ok"), true},
        {server.Url("/gone"), false},
        {server.Url("/moved"), false},  // a redirect is not followed, so it is no answer
        {refused, false},
    };
    for (const auto& [url, expected] : cases) {
        SCOPED_TRACE(url);
        // The optional tells a probe that has not answered yet from one that answered false; a
        // plain bool would end the wait too early or never.
        std::optional<bool> reported;
        host.StartRoutine(Extensions::CR_CheckInternetConnection(host, [&](bool ok) { reported = ok; }, url));
        ASSERT_TRUE(RunUntil([&] { return reported.has_value(); }));
        EXPECT_EQ(*reported, expected);
    }
}

// A first load reports twice, the placeholder and then the picture, while a cached one reports
// once. Images are compared as pointers, so equality means the very same picture object and not an
// equal copy.
TEST_F(ExtensionsWeb, SecondLoadOfAKeyAnswersFromTheCache) {
    const std::string url = server.Url("/icons/a.png");
    const std::vector<ImagePtr> first = Load(url, placeholder);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], placeholder) << "shown while the download runs";
    ASSERT_TRUE(first[1]);
    EXPECT_EQ(first[1]->width(), 4);
    EXPECT_EQ(downloads, 1);

    std::vector<ImagePtr> second;
    const engine::RoutineHandle handle =
        Extensions::LoadTexture(host, url, placeholder, [&](ImagePtr i) { second.push_back(std::move(i)); });
    // Checked before any frame has run, so the picture must have come during the LoadTexture call
    // itself.
    EXPECT_EQ(second, (std::vector<ImagePtr>{first[1]})) << "at once, the cached picture alone";
    EXPECT_FALSE(e->routines().IsRunning(handle));
    e->RunFrames(5);
    EXPECT_EQ(downloads, 1);

    // A custom key names the picture whatever its address.
    const std::vector<ImagePtr> keyed = Load(server.Url("/icons/b.png"), nullptr, true, "hat:7");
    // A null placeholder is not reported when the download succeeds, so only the picture arrives.
    // The next load asks for c.png under the same key and gets b.png's picture, leaving the count
    // at two: a.png and b.png.
    ASSERT_EQ(keyed.size(), 1u);
    EXPECT_EQ(Load(server.Url("/icons/c.png"), placeholder, true, "hat:7"), keyed);
    EXPECT_EQ(downloads, 2);
}

TEST_F(ExtensionsWeb, WithoutCachingEveryLoadDownloads) {
    const std::string url = server.Url("/icons/a.png");
    Load(url, nullptr, false);
    const std::vector<ImagePtr> again = Load(url, nullptr, false);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(downloads, 2);
    // Turning caching off also keeps the picture from being stored, not just from being looked up.
    EXPECT_EQ(e->Get<Utils::TextureCache>().size(), 0u);
}

TEST_F(ExtensionsWeb, NothingToLoadAnswersWithThePlaceholder) {
    EXPECT_EQ(Load("", placeholder), (std::vector<ImagePtr>{placeholder}));
    EXPECT_EQ(Load("", placeholder, true, "hat:1"), (std::vector<ImagePtr>{placeholder})) << "a key without an address";
    EXPECT_EQ(downloads, 0);
}

TEST_F(ExtensionsWeb, FailedDownloadIsNotCachedAndIsTriedAgain) {
    const std::string url = server.Url("/gone");
    EXPECT_EQ(Load(url, placeholder), (std::vector<ImagePtr>{placeholder})) << "the placeholder stays";
    // With a placeholder, a failure adds no second call. Without one, a single null is the only
    // sign that the load has ended.
    EXPECT_EQ(Load(url, nullptr), (std::vector<ImagePtr>{nullptr})) << "without a placeholder the caller still hears";
    EXPECT_EQ(downloads, 2);
    EXPECT_EQ(e->Get<Utils::TextureCache>().size(), 0u);
}

TEST_F(ExtensionsWeb, LoadStopsWithItsHost) {
    auto& screen = e->CreateObject("screen").AddComponent<Host>();
    e->RunFrames(1);
    int calls = 0;
    Extensions::LoadTexture(screen, server.Url("/icons/a.png"), nullptr, [&](ImagePtr) { ++calls; });
    e->Destroy(&screen.gameObject());
    auto& requests = e->Get<engine::WebRequests>();
    // The counter rises before the answer is sent, so the wait also needs no request in flight.
    // The frames after it give a wrongly surviving routine its chance to call back.
    ASSERT_TRUE(RunUntil([&] { return downloads == 1 && requests.InFlight() == 0; }));
    e->RunFrames(3);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace Tessil::Testing::extensions_web_test
