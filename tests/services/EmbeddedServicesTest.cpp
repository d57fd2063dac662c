// The services a game hosts for itself: on a loopback port with their data in
// the game's folder, found (not started twice) by a second game on the same
// machine, and refused, with a reason, when something else holds the port.
#include "services/embedded/EmbeddedServices.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "chat/ChatTestClient.h"
#include "TestBackend.h"

namespace services::testing {
namespace {

// Makes a new, empty folder with a unique name and returns its path, or an empty string when that
// fails. The caller removes it.
std::string TempFolder() {
    char pattern[] = "/tmp/bacteria-embedded-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// Keeps the permission bits and drops the file type. A path that cannot be read gives 0, so a
// missing file fails a comparison with 0600 or 0700.
unsigned Mode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Creates the account at a device's first sign-in and finds it again later. The same player id
// from two calls therefore means that both reached the same stored data. Any failure gives an
// empty string.
std::string SignIn(int port, const std::string& deviceId) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    const nlohmann::json body = {{"deviceId", deviceId}, {"createAccount", true}};
    const auto answer = client.Post("/api/LoginWithDevice", body.dump(), "application/json");
    if (!answer || answer->status != 200) return "";
    return nlohmann::json::parse(answer->body)["data"]["playerId"];
}

TEST(EmbeddedServicesTest, ServeFromTheGamesFolderAndASecondGameUsesThem) {
    const std::string dir = TempFolder();
    const std::string data = dir + "/server";  // not there yet
    std::string why;
    // Port 0 lets the system pick a free one, so the test cannot collide with a running server.
    // BackendPort() then tells which it became.
    auto first = embedded::Start(data, embedded::Ports{0}, &why);
    ASSERT_TRUE(first) << why;
    EXPECT_FALSE(first->UsesAnotherProcess());
    const int port = first->BackendPort();
    ASSERT_GT(port, 0);
    // The folder and the key file are open to their owner alone.
    EXPECT_EQ(Mode(data), 0700u);
    EXPECT_EQ(Mode(data + "/token.key"), 0600u);
    EXPECT_TRUE(std::filesystem::exists(data + "/backend.db"));
    const std::string player = SignIn(port, DeviceId(1));
    ASSERT_FALSE(player.empty());
    {
        // The chat runs beside it, where title data says, and greets whoever connects.
        httplib::Client client("127.0.0.1", port);
        // There is no createAccount here: the sign-in above has already made the account.
        const nlohmann::json body = {{"deviceId", DeviceId(1)}};
        const auto signIn = client.Post("/api/LoginWithDevice", body.dump(), "application/json");
        ASSERT_TRUE(signIn);
        const httplib::Headers ticket = {
            {"X-Session-Ticket", nlohmann::json::parse(signIn->body)["data"]["sessionTicket"].get<std::string>()}};
        const auto titleData = client.Post("/api/GetTitleData", ticket, R"({"keys":["chat"]})", "application/json");
        ASSERT_TRUE(titleData);
        // A missing entry becomes an empty string, which fails the next assertion with the answer
        // in its message.
        const std::string chat = nlohmann::json::parse(titleData->body)["data"]["data"].value("chat", "");
        ASSERT_EQ(chat.rfind("127.0.0.1:", 0), 0u) << titleData->body;
        // The port is what follows the colon, and the check above has made sure that there is one.
        ChatTestClient greeted(std::atoi(chat.c_str() + chat.find(':') + 1));
        EXPECT_TRUE(greeted.WaitFor("[0]"));
    }

    // A different folder with the first game's port: the running services must be found by the
    // port, before any data is created.
    auto second = embedded::Start(dir + "/another", embedded::Ports{port}, &why);
    ASSERT_TRUE(second) << why;
    EXPECT_TRUE(second->UsesAnotherProcess());
    EXPECT_EQ(second->BackendPort(), port);
    EXPECT_FALSE(std::filesystem::exists(dir + "/another")) << "the second game keeps no server data";
    second.reset();
    EXPECT_EQ(SignIn(port, DeviceId(1)), player) << "the second game's end leaves the first one's services running";

    // Restarted on its folder, the back-end knows its players.
    first.reset();
    // The first instance is gone by now, so this one starts its own services on the folder and has
    // to read the player from disk.
    auto again = embedded::Start(data, embedded::Ports{0}, &why);
    ASSERT_TRUE(again) << why;
    EXPECT_EQ(SignIn(again->BackendPort(), DeviceId(1)), player);
    again.reset();
    std::filesystem::remove_all(dir);
}

TEST(EmbeddedServicesTest, APortHeldBySomethingElseIsRefusedWithAReason) {
    // Answers any POST with success and a text that is no back-end answer, so a status of 200
    // alone must not count as finding the services.
    httplib::Server other;
    other.Post(".*", [](const httplib::Request&, httplib::Response& response) { response.set_content("hello", "text/plain"); });
    const int port = other.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop() is called, so it needs its own thread, and the stop
    // must come before the join at the end.
    std::thread serving([&] { other.listen_after_bind(); });
    while (!other.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    EXPECT_FALSE(embedded::BackendAnswersAt(port));
    const std::string dir = TempFolder();
    std::string why;
    EXPECT_FALSE(embedded::Start(dir + "/server", embedded::Ports{port}, &why));
    EXPECT_NE(why.find(std::to_string(port)), std::string::npos) << why;
    other.stop();
    serving.join();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace services::testing
