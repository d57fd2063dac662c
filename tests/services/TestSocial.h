#pragma once
// The social network's stand-in beside a test back-end: a real SocialServer
// on 127.0.0.1, port 0, over the back-end's database, with the back-end told
// where it answers; and the calls a person's phone makes to it.
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "TestBackend.h"
#include "services/social/SocialService.h"

namespace services::testing {

class TestSocial {
public:
    explicit TestSocial(TestBackend& backend, social::SocialSettings settings = {});
    ~TestSocial();

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // A new account; returns its social id (fails the test when it cannot be made).
    std::string MakeAccount(const std::string& name, const std::string& password = "password1");
    // The access token of a sign-in with the three read permissions (or those given).
    std::string SignIn(const std::string& name, const std::string& password = "password1",
                       const nlohmann::json& scopes = {"public_profile", "user_friends", "user_likes"});
    void Befriend(const std::string& socialIdA, const std::string& socialIdB);
    void Like(const std::string& accessToken);

    // A raw request; the answer's status and JSON body.
    Answer Post(const std::string& path, const nlohmann::json& body, const std::string& bearer = "");
    Answer Get(const std::string& path, const std::string& bearer = "");

private:
    TestBackend& backend_;
    std::unique_ptr<social::SocialServer> server_;
    std::unique_ptr<httplib::Client> client_;
    int port_ = 0;
};

// The game's page id as the fresh database has it.
inline constexpr const char* kGamePageId = "1638295432156782";

}  // namespace services::testing
