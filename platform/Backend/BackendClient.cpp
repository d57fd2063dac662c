/*
 * Sends the game's requests to the back-end as JSON over a pool of HTTP workers and keeps the
 * session that a sign-in returns. The public methods check that the client may send, build a body
 * and pass it to Enqueue, which adds the headers and hands the job to the pool. The answer comes
 * back through Deliver to Answer, which sorts it into one success or failure callback. Configure
 * has to come first, then a login: its ticket goes into the headers of later requests until it is
 * refused, cleared by SignOut or dropped by a new Configure.
 */
#include "platform/Backend/BackendClient.h"

#include <cstdio>
#include <random>
#include <set>

#include "engine/Storage/JsonInput.h"
#include "platform/Http/HttpWorkerPool.h"
#include "protocol/BackendOperations.h"

namespace platform {

namespace {

constexpr const char* kTicketHeader = "X-Session-Ticket";

namespace op = protocol::backend::op;

// A code that the protocol doesn't know counts as an ordinary failure and leaves the session
// alone.
bool RefusesTicket(int code) {
    const auto known = protocol::backend::ErrorCodeOf(code);
    return known && protocol::backend::RefusesTicket(*known);
}

// A member's text, empty when it is absent or not text: answers come from outside.
std::string TextOf(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The scripts whose run pays or charges coins.
bool ScriptMovesCoins(std::string_view name) {
    // The transparent comparison lets find take a string_view without building a string. A name in
    // this set makes the script's request one that is repeated when its answer is lost.
    static const std::set<std::string, std::less<>> scripts = {
        "PayOnlineMatchFee", "GetMatchReward", "GetGameoverExtraCoins",
        "GetStoreReward",    "GetHourlyBonus", "GetFacebookLikeReward",
    };
    return scripts.find(name) != scripts.end();
}

// 128 random bits in hex: unique per request without asking anyone.
std::string NewRequestId() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    // Two draws of 16 hex digits each and the terminating zero: 33 characters.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(generator()),
                  static_cast<unsigned long long>(generator()));
    return text;
}

// Pauses between the attempts of a lost request: a server that is restarting gets a moment.
constexpr std::chrono::milliseconds kRetryPause{250};

}  // namespace

// Code 7 with no name and the message "x" gives "7 Error: x"; without a message the colon goes
// too.
std::string BackendError::Report() const {
    std::string report = std::to_string(code) + " " + (name.empty() ? "Error" : name);
    if (!message.empty()) report += ": " + message;
    return report;
}

struct BackendClient::Impl {
    // Decides how Answer unpacks the data. Login also stands apart in two rules: it is never given
    // a request id for repeating, and its failure never ends the current session.
    enum class Kind { Plain, Script, Login };
    struct Pending {
        Kind kind = Kind::Plain;
        std::string operation;
        BackendResult onResult;
        BackendFailure onError;
    };

    Impl(BackendClient& c, engine::Engine& e) : client(c), engine(e) {}

    BackendClient& client;
    engine::Engine& engine;
    BackendConfig config;
    bool configured = false;
    std::unique_ptr<HttpWorkerPool> pool;
    // Empty means signed out; IsSignedIn and the ticket header both depend on that.
    std::string ticket;
    std::string playerId;

    void StartWorkers() {
        HttpPoolSettings settings;
        settings.baseUrl = config.baseUrl;
        settings.caFile = config.caFile;
        settings.timeout = config.timeout;
        settings.maxAnswerBytes = kMaxAnswerBytes;
        settings.workers = kWorkers;
        settings.keepAlive = true;
        settings.logName = "Backend";
        pool = std::make_unique<HttpWorkerPool>(engine, std::move(settings));
    }

    // Abandons what is in flight: nothing of it is delivered.
    void StopWorkers() { pool.reset(); }

    // Needs a running pool, so callers check the configuration first. The ticket is read here,
    // when the request is queued: a later sign-in doesn't change the headers of a request already
    // handed over.
    void Enqueue(Kind kind, std::string operation, const nlohmann::json& body, BackendResult onResult,
                 BackendFailure onError, engine::Component* host) {
        HttpJob job;
        job.path = "/api/" + operation;
        if (!ticket.empty()) job.headers.emplace_back(kTicketHeader, ticket);
        // Sent again with the same id while its answer is lost: the back-end runs it once.
        if (kind != Kind::Login && IsRetriedOnLoss(operation, body)) {
            job.headers.emplace_back(kRequestIdHeader, NewRequestId());
            job.attempts = kAttempts;
            job.retryPause = kRetryPause;
        }
        // With the replace handler, text that isn't valid UTF-8 goes out with replacement
        // characters; the default handler would throw here, in the caller's frame.
        job.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The operation is moved only now, after the path and the retry check have used it.
        Pending entry{kind, std::move(operation), std::move(onResult), std::move(onError)};
        pool->Send(std::move(job), [this, entry = std::move(entry)](const HttpAnswer& answer) { Deliver(entry, answer); },
                   host);
    }

    // Main thread: the answer of a request, read and handed to its callbacks.
    void Deliver(const Pending& entry, const HttpAnswer& answer) {
        // A callback that cannot read the answer it was given (a field of the wrong type from a
        // damaged or foreign server) must not take the game down with it.
        try {
            Answer(entry, answer);
        } catch (const std::exception& error) {
            engine.log().Error("[Backend] the answer of " + entry.operation + " could not be used: " + error.what());
        }
    }

    void Fail(const Pending& entry, BackendError error) {
        if (entry.onError) entry.onError(error);
    }

    // The checks run from the outside in: no answer at all, not a JSON object, an error object,
    // missing data, and only then the data by kind. Each branch ends in at most one callback.
    void Answer(const Pending& entry, const HttpAnswer& outcome) {
        if (!outcome.Answered()) return Fail(entry, {BackendError::kNoAnswer, "NoAnswer", outcome.why});
        std::string why;
        const std::optional<nlohmann::json> answer = engine::ParseOutsideJson(outcome.body, kMaxAnswerDepth, &why);
        if (!answer || !answer->is_object())
            return Fail(entry, {BackendError::kNoAnswer, "BadAnswer",
                                "status " + std::to_string(outcome.status) + ", not the back-end's answer" +
                                    (why.empty() ? "" : ": " + why)});
        // Looked at before the HTTP status, so an error sent with a status other than 200 still
        // reaches the caller with its own code and name.
        if (const auto error = answer->find("error"); error != answer->end() && error->is_object()) {
            BackendError failure;
            // The range is checked on the JSON number before it is narrowed to int, so a huge
            // value can't wrap into some other code. Anything outside 1 to 999999 leaves the
            // default code in place.
            if (const auto code = error->find("code");
                code != error->end() && code->is_number_integer() && *code > 0 && *code < 1000000)
                failure.code = code->get<int>();
            failure.name = TextOf(*error, "name");
            failure.message = TextOf(*error, "message");
            // When several requests in flight are refused together, the first clears the ticket
            // and raises the signal; the others find it empty and only fail. Listeners run before
            // the request's own error callback and already see the client signed out.
            if (entry.kind != Kind::Login && RefusesTicket(failure.code) && !ticket.empty()) {
                ticket.clear();
                client.OnSignedOut.Raise();
            }
            return Fail(entry, failure);
        }
        const auto data = answer->find("data");
        if (outcome.status != 200 || data == answer->end())
            return Fail(entry, {BackendError::kNoAnswer, "BadAnswer",
                                "status " + std::to_string(outcome.status) + " without the back-end's answer"});
        switch (entry.kind) {
            case Kind::Plain:
                if (entry.onResult) entry.onResult(*data);
                return;
            case Kind::Script: {
                // A script can fail inside a request that succeeded: the outer answer is good and
                // the error sits within its data.
                if (const auto error = data->find("error"); error != data->end() && error->is_object()) {
                    BackendError failure{BackendError::kScriptError, TextOf(*error, "error"), TextOf(*error, "message")};
                    if (failure.name.empty()) failure.name = "ScriptError";
                    return Fail(entry, failure);
                }
                const auto result = data->find("functionResult");
                // A script that returns nothing still counts as a success; its callback receives a
                // JSON null.
                if (entry.onResult) entry.onResult(result != data->end() ? *result : nlohmann::json());
                return;
            }
            case Kind::Login: {
                const auto player = data->find("playerId");
                const auto session = data->find("sessionTicket");
                // Both fields are checked before either is stored, so an incomplete answer leaves
                // the ticket and player id as they were.
                if (player == data->end() || !player->is_string() || session == data->end() || !session->is_string() ||
                    session->get_ref<const std::string&>().empty())
                    return Fail(entry, {BackendError::kNoAnswer, "BadAnswer", "the sign-in answer has no ticket"});
                // Stored before the callback runs, so that the callback can already make signed-in
                // calls.
                ticket = *session;
                playerId = *player;
                if (entry.onResult) entry.onResult(*data);
                return;
            }
        }
    }
};

BackendClient::BackendClient(engine::Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {}

// Defined here because unique_ptr needs the complete Impl to destroy it.
BackendClient::~BackendClient() = default;

// The old workers stop before the settings change, so no answer from the previous server can
// arrive under the new ones. The session is dropped without raising OnSignedOut. An empty base URL
// leaves the client unconfigured and without a pool.
void BackendClient::Configure(BackendConfig config) {
    impl_->StopWorkers();
    impl_->config = std::move(config);
    impl_->configured = !impl_->config.baseUrl.empty();
    impl_->ticket.clear();
    impl_->playerId.clear();
    if (impl_->configured) impl_->StartWorkers();
}

bool BackendClient::IsConfigured() const { return impl_->configured; }
const BackendConfig& BackendClient::Config() const { return impl_->config; }

// Without a session nothing is sent and neither callback runs, so a caller that waits for an
// outcome must check IsSignedIn first.
void BackendClient::Call(std::string operation, nlohmann::json body, BackendResult onResult, BackendFailure onError,
                         engine::Component* host) {
    if (!IsSignedIn()) return;
    impl_->Enqueue(Impl::Kind::Plain, std::move(operation), body, std::move(onResult), std::move(onError), host);
}

void BackendClient::ExecuteScript(std::string name, nlohmann::json argument, BackendResult onResult,
                                  BackendFailure onError, engine::Component* host) {
    if (!IsSignedIn()) return;
    nlohmann::json body = {{"functionName", std::move(name)}};
    // A null argument leaves the member out of the body entirely.
    if (!argument.is_null()) body["functionParameter"] = std::move(argument);
    impl_->Enqueue(Impl::Kind::Script, op::ExecuteScript, body, std::move(onResult), std::move(onError), host);
}

void BackendClient::LoginWithDevice(std::string deviceId, bool createAccount, BackendResult onResult,
                                    BackendFailure onError, engine::Component* host) {
    // Only the configuration is required, since this call is what obtains the ticket.
    if (!IsConfigured()) return;
    const nlohmann::json body = {{"deviceId", std::move(deviceId)}, {"createAccount", createAccount}};
    impl_->Enqueue(Impl::Kind::Login, op::LoginWithDevice, body, std::move(onResult), std::move(onError), host);
}

void BackendClient::LoginWithSocialToken(std::string accessToken, BackendResult onResult, BackendFailure onError,
                                         engine::Component* host) {
    if (!IsConfigured()) return;
    const nlohmann::json body = {{"accessToken", std::move(accessToken)}};
    impl_->Enqueue(Impl::Kind::Login, op::LoginWithFacebook, body, std::move(onResult), std::move(onError), host);
}

bool BackendClient::IsSignedIn() const { return impl_->configured && !impl_->ticket.empty(); }
const std::string& BackendClient::PlayerId() const { return impl_->playerId; }
// Local only: the back-end isn't told, OnSignedOut isn't raised, PlayerId keeps its value and
// requests in flight still deliver their answers.
void BackendClient::SignOut() { impl_->ticket.clear(); }

std::size_t BackendClient::InFlight() const { return impl_->pool ? impl_->pool->InFlight() : 0; }

void BackendClient::WaitForAnswer(std::chrono::milliseconds limit) {
    if (impl_->pool) impl_->pool->WaitForAnswer(limit);
}

// True for requests where a blind repeat could move coins or buy twice, which is why they carry an
// id. PurchaseItem qualifies with any body; ExecuteScript only when functionName is in the list,
// such as GetHourlyBonus. Other requests get neither the id nor the extra attempts set in Enqueue.
bool BackendClient::IsRetriedOnLoss(std::string_view operation, const nlohmann::json& body) {
    if (operation == op::PurchaseItem) return true;
    if (operation != op::ExecuteScript || !body.is_object()) return false;
    const auto name = body.find("functionName");
    return name != body.end() && name->is_string() && ScriptMovesCoins(name->get_ref<const std::string&>());
}

}  // namespace platform
