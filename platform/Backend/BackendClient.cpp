#include "platform/Backend/BackendClient.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/Storage/JsonInput.h"
#include "protocol/BackendOperations.h"

namespace platform {

namespace {

constexpr const char* kTicketHeader = "X-Session-Ticket";

namespace op = protocol::backend::op;

bool RefusesTicket(int code) {
    const auto known = protocol::backend::ErrorCodeOf(code);
    return known && protocol::backend::RefusesTicket(*known);
}

// A member's text, empty when it is absent or not text: answers come from outside.
std::string TextOf(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// What a worker brings back: the raw answer, read on the main thread.
struct Outcome {
    bool noAnswer = false;
    std::string why;  // noAnswer: the reason
    int status = 0;
    std::string body;
};

struct Job {
    uint64_t id = 0;
    std::string operation;
    std::string body;
    std::string ticket;
};

}  // namespace

std::string BackendError::Report() const {
    std::string report = std::to_string(code) + " " + (name.empty() ? "Error" : name);
    if (!message.empty()) report += ": " + message;
    return report;
}

struct BackendClient::Impl {
    // What the workers and the posted deliveries share; the deliveries hold it weakly, so one that
    // runs after the client is gone finds nothing.
    struct Shared {
        std::mutex mutex;
        std::condition_variable work;
        std::condition_variable answered;
        std::deque<Job> queue;
        bool stopping = false;
        uint64_t answersPosted = 0;
        uint64_t answersDrained = 0;  // main thread only
        std::set<httplib::Client*> clients;  // stopped when the service goes
        Impl* owner = nullptr;               // touched on the main thread only
    };

    enum class Kind { Plain, Script, Login };
    struct Pending {
        Kind kind = Kind::Plain;
        std::string operation;
        BackendResult onResult;
        BackendFailure onError;
        engine::Handle<engine::Component> host;
        bool hasHost = false;
    };

    Impl(BackendClient& c, engine::Engine& e) : client(c), engine(e) {}
    ~Impl() { StopWorkers(); }

    BackendClient& client;
    engine::Engine& engine;
    BackendConfig config;
    bool configured = false;
    std::shared_ptr<Shared> shared;
    std::vector<std::thread> workers;
    std::map<uint64_t, Pending> pending;  // main thread only
    uint64_t lastId = 0;
    std::string ticket;
    std::string playerId;

    void StartWorkers() {
        shared = std::make_shared<Shared>();
        shared->owner = this;
        for (int i = 0; i < kWorkers; ++i)
            workers.emplace_back([this, s = shared, config = config] { WorkerLoop(s, config); });
    }

    void StopWorkers() {
        if (!shared) return;
        {
            std::lock_guard lock(shared->mutex);
            shared->stopping = true;
            shared->owner = nullptr;
        }
        shared->work.notify_all();
        // A stop only reaches a connection that exists: a worker that was just opening one when
        // the first came would wait out its time limit. So stop again until every worker is out.
        for (;;) {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->clients.empty()) break;
                for (httplib::Client* c : shared->clients) c->stop();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (std::thread& worker : workers) worker.join();
        workers.clear();
        shared.reset();
        pending.clear();
    }

    void WorkerLoop(const std::shared_ptr<Shared>& owned, const BackendConfig& settings) {
        Shared& s = *owned;
        httplib::Client http(settings.baseUrl);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings.timeout);
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(settings.timeout - seconds);
        http.set_connection_timeout(static_cast<time_t>(seconds.count()), static_cast<time_t>(micros.count()));
        http.set_read_timeout(static_cast<time_t>(seconds.count()), static_cast<time_t>(micros.count()));
        http.set_write_timeout(static_cast<time_t>(seconds.count()), static_cast<time_t>(micros.count()));
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
        http.set_follow_location(false);  // the API never redirects; a redirect is not its answer
        if (!settings.caFile.empty()) http.set_ca_cert_path(settings.caFile);
        {
            std::lock_guard lock(s.mutex);
            s.clients.insert(&http);
        }
        for (;;) {
            Job job;
            {
                std::unique_lock lock(s.mutex);
                s.work.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
                if (s.stopping) break;
                job = std::move(s.queue.front());
                s.queue.pop_front();
            }
            Outcome outcome = http.is_valid() ? Send(http, s, job, settings.timeout)
                                              : Outcome{true, "not a usable address: " + settings.baseUrl, 0, {}};
            std::weak_ptr<Shared> weak = owned;
            {
                // Posting under the lock: once the client has said stop, nothing more reaches the queue.
                std::lock_guard lock(s.mutex);
                if (s.stopping) break;
                engine.Post([weak, id = job.id, outcome = std::move(outcome)] {
                    const std::shared_ptr<Shared> alive = weak.lock();
                    if (!alive) return;
                    ++alive->answersDrained;
                    if (alive->owner) alive->owner->Deliver(id, outcome);
                });
                ++s.answersPosted;
            }
            s.answered.notify_all();
        }
        std::lock_guard lock(s.mutex);
        s.clients.erase(&http);
    }

    static Outcome Send(httplib::Client& http, Shared& s, const Job& job, std::chrono::milliseconds limit) {
        httplib::Request request;
        request.method = "POST";
        request.path = "/api/" + job.operation;
        request.headers = {{"Content-Type", "application/json"}};
        if (!job.ticket.empty()) request.headers.emplace(kTicketHeader, job.ticket);
        request.body = job.body;
        // Each read is bounded by the connection's limits; the whole answer is too, however slowly
        // it trickles in, and so is its size.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool overdue = false, tooLarge = false;
        request.progress = [&](uint64_t current, uint64_t) {
            overdue = std::chrono::steady_clock::now() > deadline;
            tooLarge = current > kMaxAnswerBytes;
            std::lock_guard lock(s.mutex);
            return !overdue && !tooLarge && !s.stopping;
        };
        const httplib::Result result = http.send(request);
        if (overdue) return {true, "no answer within " + std::to_string(limit.count()) + " ms", 0, {}};
        if (tooLarge) return {true, "answer larger than " + std::to_string(kMaxAnswerBytes) + " bytes", 0, {}};
        if (!result) {
            const httplib::Error error = result.error();
            std::string why = httplib::to_string(error);
            if (error == httplib::Error::Read || error == httplib::Error::ConnectionTimeout ||
                error == httplib::Error::Write)
                why += " (time limit " + std::to_string(limit.count()) + " ms)";
            return {true, why, 0, {}};
        }
        if (result->body.size() > kMaxAnswerBytes)
            return {true, "answer larger than " + std::to_string(kMaxAnswerBytes) + " bytes", 0, {}};
        return {false, {}, result->status, result->body};
    }

    uint64_t Enqueue(Kind kind, std::string operation, const nlohmann::json& body, BackendResult onResult,
                     BackendFailure onError, engine::Component* host) {
        const uint64_t id = ++lastId;
        Pending entry;
        entry.kind = kind;
        entry.operation = operation;
        entry.onResult = std::move(onResult);
        entry.onError = std::move(onError);
        entry.host = engine::Handle<engine::Component>(host);
        entry.hasHost = host != nullptr;
        pending.emplace(id, std::move(entry));
        {
            std::lock_guard lock(shared->mutex);
            shared->queue.push_back(Job{id, std::move(operation),
                                        body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), ticket});
        }
        shared->work.notify_one();
        return id;
    }

    // Main thread: the answer of request id, read and handed to its callbacks.
    void Deliver(uint64_t id, const Outcome& outcome) {
        auto it = pending.find(id);
        if (it == pending.end()) return;
        Pending entry = std::move(it->second);
        pending.erase(it);
        if (entry.hasHost && !entry.host.Get()) return;  // asked for a component that is gone
        // A callback that cannot read the answer it was given (a field of the wrong type from a
        // damaged or foreign server) must not take the game down with it.
        try {
            Answer(entry, outcome);
        } catch (const std::exception& error) {
            engine.log().Error("[Backend] the answer of " + entry.operation + " could not be used: " + error.what());
        }
    }

    void Fail(const Pending& entry, BackendError error) {
        if (entry.onError) entry.onError(error);
    }

    void Answer(const Pending& entry, const Outcome& outcome) {
        if (outcome.noAnswer) return Fail(entry, {BackendError::kNoAnswer, "NoAnswer", outcome.why});
        std::string why;
        const std::optional<nlohmann::json> answer = engine::ParseOutsideJson(outcome.body, kMaxAnswerDepth, &why);
        if (!answer || !answer->is_object())
            return Fail(entry, {BackendError::kNoAnswer, "BadAnswer",
                                "status " + std::to_string(outcome.status) + ", not the back-end's answer" +
                                    (why.empty() ? "" : ": " + why)});
        if (const auto error = answer->find("error"); error != answer->end() && error->is_object()) {
            BackendError failure;
            if (const auto code = error->find("code");
                code != error->end() && code->is_number_integer() && *code > 0 && *code < 1000000)
                failure.code = code->get<int>();
            failure.name = TextOf(*error, "name");
            failure.message = TextOf(*error, "message");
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
                if (const auto error = data->find("error"); error != data->end() && error->is_object()) {
                    BackendError failure{BackendError::kScriptError, TextOf(*error, "error"), TextOf(*error, "message")};
                    if (failure.name.empty()) failure.name = "ScriptError";
                    return Fail(entry, failure);
                }
                const auto result = data->find("functionResult");
                if (entry.onResult) entry.onResult(result != data->end() ? *result : nlohmann::json());
                return;
            }
            case Kind::Login: {
                const auto player = data->find("playerId");
                const auto session = data->find("sessionTicket");
                if (player == data->end() || !player->is_string() || session == data->end() || !session->is_string() ||
                    session->get_ref<const std::string&>().empty())
                    return Fail(entry, {BackendError::kNoAnswer, "BadAnswer", "the sign-in answer has no ticket"});
                ticket = *session;
                playerId = *player;
                if (entry.onResult) entry.onResult(*data);
                return;
            }
        }
    }
};

BackendClient::BackendClient(engine::Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {}

BackendClient::~BackendClient() = default;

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

void BackendClient::Call(std::string operation, nlohmann::json body, BackendResult onResult, BackendFailure onError,
                         engine::Component* host) {
    if (!IsSignedIn()) return;
    impl_->Enqueue(Impl::Kind::Plain, std::move(operation), body, std::move(onResult), std::move(onError), host);
}

void BackendClient::ExecuteScript(std::string name, nlohmann::json argument, BackendResult onResult,
                                  BackendFailure onError, engine::Component* host) {
    if (!IsSignedIn()) return;
    nlohmann::json body = {{"functionName", std::move(name)}};
    if (!argument.is_null()) body["functionParameter"] = std::move(argument);
    impl_->Enqueue(Impl::Kind::Script, op::ExecuteScript, body, std::move(onResult), std::move(onError), host);
}

void BackendClient::LoginWithDevice(std::string deviceId, bool createAccount, BackendResult onResult,
                                    BackendFailure onError, engine::Component* host) {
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
void BackendClient::SignOut() { impl_->ticket.clear(); }

std::size_t BackendClient::InFlight() const { return impl_->pending.size(); }

void BackendClient::WaitForAnswer(std::chrono::milliseconds limit) {
    if (!impl_->shared || impl_->pending.empty()) return;
    Impl::Shared& s = *impl_->shared;
    std::unique_lock lock(s.mutex);
    // An answer already posted but not yet drained needs no wait: the next frame delivers it.
    s.answered.wait_for(lock, limit, [&] { return s.answersPosted != s.answersDrained; });
}

}  // namespace platform
