#pragma once
// The game's client of its back-end: POST /api/OPERATION with a JSON body,
// answered with {"data": ...} or {"error": {"code", "name", "message"}}.
// Get it with engine.Get<platform::BackendClient>().
//
// Calls are made on the main thread and are fire-and-callback: each answer
// arrives exactly once, on the main thread, on a later frame, through
// onResult (the answer's "data") or onError. A caller that passes no onError
// hears nothing on failure. Every call but LoginWithDevice needs a signed-in
// client; one made while signed out is dropped without any callback, so
// callers test IsSignedIn first (or wait for the sign-in event) and need not
// handle "not yet".
//
// Requests run on a few worker threads, each with its own kept-alive
// connection (TCP_NODELAY, since every request would otherwise wait ~40 ms
// for a delayed acknowledgement). Every request has a time limit on
// connecting, on each write and each read, and on the whole answer; an
// answer larger than kMaxAnswerBytes or nested deeper than kMaxAnswerDepth
// is refused. No answer at all (refused, timed out, dropped, garbled) is a
// BackendError with code 0.
//
// A call may name its host, a component it is made for: when the host is
// destroyed before the answer arrives, the answer is dropped, so nothing
// calls into a screen that is gone. The service's own destruction abandons
// what is in flight and delivers nothing.
//
// The session ticket lives in memory only, for this run. A call refused for
// its ticket (unknown, expired, or a ban since the sign-in) signs the client
// out and raises OnSignedOut, so the game signs in again.
//
// A request that moves coins or items (IsRetriedOnLoss) carries a request id
// of its own, made once when the game calls (one call per player's action):
// when its answer is lost (the connection broke, or the time limit passed) it
// is sent again with the same id, at most kAttempts times in all, and the
// back-end answers a repeat with the first answer instead of paying, charging
// or granting twice. Only after the last attempt does the caller hear of the
// failure (code 0), so such a call waits at most kAttempts time limits and the
// short pauses between them.
//
// Not here: retries of other calls (the sign-in module retries), caching, batching.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Core/Engine.h"
#include "protocol/BackendErrors.h"

namespace platform {

struct BackendError {
    // The back-end's code (protocol::backend::ErrorCode); 0: no answer came
    // (network, time-out, an answer that is not the back-end's); kScriptError: the server-side
    // script ran and failed, name says how.
    int code = 0;
    std::string name;
    std::string message;

    static constexpr int kNoAnswer = 0;
    static constexpr int kScriptError = 1900;

    bool Is(protocol::backend::ErrorCode known) const { return code == static_cast<int>(known); }

    // One line for the log: "CODE NAME: message".
    std::string Report() const;
};

using BackendResult = std::function<void(const nlohmann::json& data)>;
using BackendFailure = std::function<void(const BackendError&)>;

struct BackendConfig {
    // http://HOST:PORT or https://HOST:PORT, no path.
    std::string baseUrl;
    // https: a PEM file of the authorities to trust instead of the system's.
    std::string caFile;
    std::chrono::milliseconds timeout{10000};
};

class BackendClient final : public engine::Service {
public:
    static constexpr std::size_t kMaxAnswerBytes = 4u << 20;
    static constexpr int kMaxAnswerDepth = 32;
    static constexpr int kWorkers = 4;
    static constexpr int kAttempts = 3;
    static constexpr const char* kRequestIdHeader = "X-Client-Request-Id";

    // Whether this call moves coins or items, and so is sent with a request id and sent again
    // when its answer is lost.
    static bool IsRetriedOnLoss(std::string_view operation, const nlohmann::json& body);

    explicit BackendClient(engine::Engine& engine);
    ~BackendClient() override;
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    // Points the client at a back-end. Until then it is not configured: the run is offline and
    // every call, LoginWithDevice included, is dropped.
    void Configure(BackendConfig config);
    bool IsConfigured() const;
    const BackendConfig& Config() const;

    // host: null for none (always delivered), else the answer is dropped once it is destroyed.
    void Call(std::string operation, nlohmann::json body, BackendResult onResult, BackendFailure onError = {},
              engine::Component* host = nullptr);
    // onResult gets the script's functionResult; a script error reaches onError with code
    // kScriptError and the script's error name as name.
    void ExecuteScript(std::string name, nlohmann::json argument, BackendResult onResult, BackendFailure onError = {},
                       engine::Component* host = nullptr);
    // Signs the device in (creating its account when createAccount), keeps the ticket and the
    // player id, then answers with the sign-in's data (playerId, playerProfile, ...).
    void LoginWithDevice(std::string deviceId, bool createAccount, BackendResult onResult, BackendFailure onError,
                         engine::Component* host = nullptr);

    // Signs in with the social network's access token (the back-end checks it with the network and
    // creates no account: an identity it does not know is 1001), then as LoginWithDevice.
    void LoginWithSocialToken(std::string accessToken, BackendResult onResult, BackendFailure onError,
                              engine::Component* host = nullptr);

    bool IsSignedIn() const;
    const std::string& PlayerId() const;
    // Forgets the ticket; answers still in flight arrive as they would.
    void SignOut();

    // Raised once when a call was refused for the ticket and the client signed itself out.
    engine::Event<> OnSignedOut;

    // Requests whose answer has not been delivered (or dropped) yet.
    std::size_t InFlight() const;
    // Blocks the calling (main) thread until an answer has come back from a worker or limit has
    // passed; at once when nothing is in flight. Scripted runs on a manual clock give the network
    // real time this way.
    void WaitForAnswer(std::chrono::milliseconds limit);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
