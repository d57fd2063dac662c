/*
 * Runs a social server over the database of a test back-end and ties the two together for as long
 * as the object lives. Sign-ups, sign-ins and likes travel over HTTP through Post and Read, while
 * Befriend writes to the shared database itself. The back-end is held by reference and used again
 * in the destructor, so it must outlive this object.
 */
#include "TestSocial.h"

#include <gtest/gtest.h>

#include "services/common/Clock.h"
#include "services/social/SocialStore.h"

namespace services::testing {

namespace {

// No reply fails the test and gives status 0 with a null body. A reply that is not JSON gives a
// discarded body without failing here, unlike in TestBackend::Post.
Answer Read(const httplib::Result& result, const std::string& what) {
    if (!result) {
        ADD_FAILURE() << what << ": no answer (" << httplib::to_string(result.error()) << ")";
        return {};
    }
    return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
}

}  // namespace

TestSocial::TestSocial(TestBackend& backend, social::SocialSettings settings) : backend_(backend) {
    // By default both servers work with one token key; the back-end's settings already hold the
    // one it was started with.
    if (settings.tokenKey.empty()) settings.tokenKey = backend.settings().tokenKey;
    // The hash is as slow as the server's only where its slowness is the point (PasswordHashTest).
    if (settings.passwordIterations == social::SocialSettings{}.passwordIterations) settings.passwordIterations = 1000;
    server_ = std::make_unique<social::SocialServer>(backend.db(), settings);
    port_ = server_->Start("127.0.0.1", 0);
    // The settings are const, but socialNetwork points to an object the running back-end shares,
    // so the address reaches it without a restart. It has to follow Start, since url() is built
    // from port_.
    backend.settings().socialNetwork->Set(url());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30, 0);
}

TestSocial::~TestSocial() {
    // The address is withdrawn first, so that the back-end is not left pointing at a server that
    // is shutting down.
    backend_.settings().socialNetwork->Set("");
    client_.reset();
    if (server_) server_->Stop();
}

Answer TestSocial::Post(const std::string& path, const nlohmann::json& body, const std::string& bearer) {
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    return Read(client_->Post(path, headers, body.dump(), "application/json"), path);
}

Answer TestSocial::Get(const std::string& path, const std::string& bearer) {
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
    return Read(client_->Get(path, headers), path);
}

std::string TestSocial::MakeAccount(const std::string& name, const std::string& password) {
    const Answer made = Post("/oauth/signup", {{"name", name}, {"password", password}});
    EXPECT_EQ(made.status, 200) << made.body;
    // An error object without an id yields an empty string; the status check above has then
    // already failed the test.
    return made.body.value("id", "");
}

std::string TestSocial::SignIn(const std::string& name, const std::string& password, const nlohmann::json& scopes) {
    const Answer token =
        Post("/oauth/token", {{"grant_type", "password"}, {"username", name}, {"password", password}, {"scope", scopes}});
    EXPECT_EQ(token.status, 200) << token.body;
    return token.body.value("access_token", "");
}

void TestSocial::Befriend(const std::string& a, const std::string& b) {
    // Takes social ids, not access tokens, because no request is made: the friendship is stored in
    // one transaction, stamped with the current time.
    backend_.db().InTransaction([&](soci::session& sql) { social::Befriend(sql, a, b, NowSeconds()); });
}

void TestSocial::Like(const std::string& accessToken) {
    // The path names only the page; the person who likes it is known from the bearer token.
    const Answer liked = Post(std::string("/v1/me/likes/") + kGamePageId, nlohmann::json::object(), accessToken);
    EXPECT_EQ(liked.status, 200) << liked.body;
}

}  // namespace services::testing
