#pragma once
// The game's client of the social network (our stand-in service in
// services/social, over HTTP with JSON): what a network's client library
// offers a game. Get it with engine.Get<platform::SocialClient>().
//
//   - Init: readies the client (reads the token kept from an earlier run).
//   - LogInWithReadPermissions: the network's own sign-in. The library has no
//     screen of its own here, so it asks the game's sign-in screen (the login
//     presenter) to gather a name and a password, or to make an account;
//     the presenter answers with SubmitLogin or CancelLogin. The answer is an
//     access token for the permissions asked for, with its expiry; a cancel is
//     reported as cancelled, a refusal as an error text.
//   - RefreshCurrentAccessToken: a new access token from the refresh token.
//   - LogOut: forgets and revokes the tokens.
//   - GraphGet: a read of the network's graph ("/me", "/me/friends" - the
//     player's friends who play this game - and "/me/likes/PAGE_ID"), with
//     the current access token.
//   - PageLink: the address of a page of the network (the game's page, with
//     its like button), for the link opener.
//
// Like the back-end client, every call is made on the main thread and
// answers exactly once, on the main thread, on a later frame; a host that is
// destroyed before the answer drops it. Requests run on a worker thread with
// a time limit; no answer is an error text, never a hang.
//
// The tokens are kept in the data folder (readable by the owner only), so a
// player signed in once stays signed in across runs until the refresh token
// runs out or the player signs out, as with a phone's network app.
//
// Not here: publishing to the graph, app invitations, other networks.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Core/Engine.h"

namespace platform {

struct SocialAccessToken {
    std::string token;
    std::string userId;                    // the network's id of the signed-in person
    std::vector<std::string> permissions;  // those granted, e.g. "public_profile"
    std::int64_t expiresAt = 0;            // unix seconds
    bool Empty() const { return token.empty(); }
};

struct SocialLoginResult {
    bool cancelled = false;
    std::string error;  // empty on success
    SocialAccessToken accessToken;
};

struct SocialGraphResult {
    std::string error;    // empty when the graph answered
    nlohmann::json result;  // the answer's object ("data", "id", ...)
};

struct SocialConfig {
    // http://HOST:PORT of the social network, no path.
    std::string baseUrl;
    // Where the tokens are kept between runs; empty keeps them for this run only.
    std::string tokenFile;
    std::chrono::milliseconds timeout{10000};
};

// What the sign-in screen is asked to show: the permissions the game asks for.
struct SocialLoginPrompt {
    std::vector<std::string> permissions;
};

class SocialClient final : public engine::Service {
public:
    static constexpr std::size_t kMaxAnswerBytes = 1u << 20;

    explicit SocialClient(engine::Engine& engine);
    ~SocialClient() override;
    SocialClient(const SocialClient&) = delete;
    SocialClient& operator=(const SocialClient&) = delete;

    // Points the client at the network. Unconfigured, every sign-in answers an error at once.
    void Configure(SocialConfig config);
    bool IsConfigured() const;

    void Init(std::function<void()> onInitComplete);
    bool IsInitialized() const;
    // A person is signed in: the client holds an access token (possibly expired: refresh it).
    bool IsLoggedIn() const;
    const SocialAccessToken& CurrentAccessToken() const;

    using LoginDone = std::function<void(const SocialLoginResult&)>;
    // Shows the login presenter; result comes once, when it submits a working sign-in or cancels.
    // A second call while one is pending cancels the first.
    void LogInWithReadPermissions(std::vector<std::string> permissions, LoginDone result,
                                  engine::Component* host = nullptr);

    // The sign-in screen: shown with the prompt by LogInWithReadPermissions.
    void SetLoginPresenter(std::function<void(const SocialLoginPrompt&)> show);
    bool LoginPending() const;
    // Signs in (or first makes the account) with what the screen gathered. A refusal (wrong
    // password, a taken name) reaches problem and leaves the login pending, so the screen can
    // say why and let the player try again; success ends the login with its token.
    void SubmitLogin(const std::string& name, const std::string& password, bool createAccount,
                     std::function<void(const std::string& problem)> problem);
    void CancelLogin();

    // A fresh access token from the kept refresh token; an empty token with the error when it
    // cannot be had (then the client is signed out).
    void RefreshCurrentAccessToken(std::function<void(const SocialAccessToken&, const std::string& error)> result,
                                   engine::Component* host = nullptr);

    void LogOut();

    // GET of a graph path with the current access token.
    void GraphGet(const std::string& path, std::function<void(const SocialGraphResult&)> result,
                  engine::Component* host = nullptr);

    // The web address of a page of the network, e.g. the game's page with its like button.
    std::string PageLink(const std::string& pageId) const;

    // Requests not yet delivered; WaitForAnswer blocks the (main) thread until one came back or
    // limit passed, so scripted runs on a manual clock give the network real time.
    std::size_t InFlight() const;
    void WaitForAnswer(std::chrono::milliseconds limit);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
