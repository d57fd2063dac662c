/*
 * Signs the player in to a social network over HTTP, keeps the tokens in memory and in an optional
 * file, and sends authorised requests. Configure sets up the worker pool and Init loads kept
 * tokens, so they are called in that order. Requests go through Enqueue, whose answers Read turns
 * into an Outcome and ProblemOf into an error text or none. At most one sign-in is open at a time:
 * LogInWithReadPermissions opens it and shows the presenter, SubmitLogin exchanges the name and
 * password for tokens, and FinishLogin closes it and reports the result.
 */
#include "platform/Social/SocialClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/Storage/JsonInput.h"
#include "engine/Storage/ReadFile.h"
#include "platform/Http/HttpWorkerPool.h"

namespace platform {

namespace {

// The deepest nesting accepted in an answer. The token file is read with a limit of its own in
// Load.
constexpr int kMaxAnswerDepth = 16;
constexpr std::size_t kMaxTokenFileBytes = 16 * 1024;

// What the worker brings back; read on the main thread.
struct Outcome {
    std::string why;  // no answer: the reason
    int status = 0;
    nlohmann::json body;  // the answer's object; null without one
};

// Gives an empty string when the value is not an object, the key is absent or its value is not
// text, so callers test only for emptiness.
std::string TextOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The network's own words for a refusal, else the transport's.
std::string ProblemOf(const Outcome& outcome) {
    if (!outcome.why.empty()) return outcome.why;
    // An error message in the body counts even with status 200, and it is preferred to the bare
    // status.
    if (outcome.body.is_object() && outcome.body.contains("error")) {
        const std::string message = TextOf(outcome.body["error"], "message");
        if (!message.empty()) return message;
    }
    // Only 200 is success; a 201 or 204 is reported as a problem too.
    if (outcome.status != 200) return "the social network answered " + std::to_string(outcome.status);
    return {};
}

// Reads both the network's answers and the token file, which Save writes with the same keys.
// Missing or mistyped fields keep their defaults, and scope entries that are not text are skipped.
SocialAccessToken TokenFrom(const nlohmann::json& answer) {
    SocialAccessToken token;
    token.token = TextOf(answer, "access_token");
    token.userId = TextOf(answer, "user_id");
    if (const auto expires = answer.find("expires_at"); expires != answer.end() && expires->is_number_integer())
        token.expiresAt = expires->get<std::int64_t>();
    if (const auto scope = answer.find("scope"); scope != answer.end() && scope->is_array())
        for (const auto& each : *scope)
            if (each.is_string()) token.permissions.push_back(each.get<std::string>());
    return token;
}

// Written beside the target with mode 0600 from its creation, then renamed over it: the tokens
// sign the player in to the network and are never readable by others, not even for a moment.
bool WritePrivately(const std::filesystem::path& file, const std::string& text) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    const std::filesystem::path temporary = file.string() + ".tmp-" + std::to_string(getpid());
    // The process id in the name keeps two running games from writing the same temporary file.
    // O_NOFOLLOW makes the open fail if that name is a symbolic link.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // A short write counts as failure. The fsync comes before the rename so that the target name
    // is not given to data that has not reached the disk.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // On failure the temporary file is removed and the earlier target stays as it was.
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

struct SocialClient::Impl {
    // The open sign-in. hasHost tells a caller that gave no host from one whose host has since
    // been destroyed, because the handle yields null in both cases.
    struct Login {
        std::vector<std::string> permissions;
        LoginDone result;
        engine::Handle<engine::Component> host;
        bool hasHost = false;
    };

    explicit Impl(engine::Engine& e) : engine(e) {}

    engine::Engine& engine;
    SocialConfig config;
    bool initialized = false;
    SocialAccessToken token;
    std::string refreshToken;
    std::function<void(const SocialLoginPrompt&)> presenter;
    std::optional<Login> login;
    std::unique_ptr<HttpWorkerPool> pool;

    void Start() {
        HttpPoolSettings settings;
        settings.baseUrl = config.baseUrl;
        settings.timeout = config.timeout;
        settings.maxAnswerBytes = kMaxAnswerBytes;
        settings.logName = "Social";
        pool = std::make_unique<HttpWorkerPool>(engine, std::move(settings));
    }

    void Stop() { pool.reset(); }

    // The network's answer as the readers take it: its object, or why there is none.
    static Outcome Read(const HttpAnswer& answer) {
        using Failure = HttpAnswer::Failure;
        // Failures without an answer carry status 0, so a reader that looks for a particular
        // status, such as 401, never mistakes silence for a refusal.
        switch (answer.failure) {
            case Failure::None: break;
            case Failure::BadAddress: return {answer.why, 0, nullptr};
            case Failure::TooLarge: return {"the social network's answer is too large", 0, nullptr};
            case Failure::Overdue:
            case Failure::Transport: return {"the social network does not answer: " + answer.why, 0, nullptr};
        }
        std::string why;
        auto body = engine::ParseOutsideJson(answer.body, kMaxAnswerDepth, &why);
        // The status is kept even when the body is unusable: a 401 with an HTML page still reads
        // as a 401.
        if (!body || !body->is_object()) return {"the answer is not the social network's", answer.status, nullptr};
        return {"", answer.status, *body};
    }

    void Enqueue(std::string method, std::string path, const nlohmann::json& body, std::string bearer,
                 std::function<void(const Outcome&)> deliver, engine::Component* host) {
        if (!pool) {
            // Unconfigured: the answer still comes once, on a later frame.
            engine.Post([deliver] { deliver({"the game knows no social network", 0, nullptr}); });
            return;
        }
        HttpJob job;
        job.method = std::move(method);
        job.path = std::move(path);
        // A null body sends no content at all, rather than the text "null".
        job.body = body.is_null() ? "" : body.dump();
        if (!bearer.empty()) job.headers.emplace_back("Authorization", "Bearer " + bearer);
        pool->Send(std::move(job), [deliver = std::move(deliver)](const HttpAnswer& answer) { deliver(Read(answer)); },
                   host);
    }

    // Takes over the tokens of a successful answer. The access token is replaced whole, but the
    // refresh token changes only when the answer brings one, so a network that does not renew it
    // leaves the old one in use.
    void Keep(const nlohmann::json& answer) {
        token = TokenFrom(answer);
        if (const std::string refresh = TextOf(answer, "refresh_token"); !refresh.empty()) refreshToken = refresh;
        Save();
    }

    void Forget() {
        token = {};
        refreshToken.clear();
        Save();
    }

    void Save() {
        if (config.tokenFile.empty()) return;
        // With neither token left the file is deleted, so the next Load finds no sign-in. A
        // refresh token alone is enough to keep it.
        if (token.Empty() && refreshToken.empty()) {
            std::error_code ignored;
            std::filesystem::remove(config.tokenFile, ignored);
            return;
        }
        const nlohmann::json kept = {{"access_token", token.token}, {"user_id", token.userId},
                                     {"expires_at", token.expiresAt}, {"scope", token.permissions},
                                     {"refresh_token", refreshToken}};
        if (!WritePrivately(config.tokenFile, kept.dump()))
            engine.log().Warning("[Social] the sign-in is kept for this run only: " + config.tokenFile + " cannot be written");
    }

    // A missing, oversized or unreadable file leaves the tokens as they are, which after Configure
    // means signed out.
    void Load() {
        if (config.tokenFile.empty()) return;
        const auto text = engine::ReadWholeFile(config.tokenFile, nullptr, kMaxTokenFileBytes);
        if (!text) return;
        const auto kept = engine::ParseOutsideJson(*text, 4, nullptr);
        if (!kept || !kept->is_object()) return;
        token = TokenFrom(*kept);
        refreshToken = TextOf(*kept, "refresh_token");
    }

    void FinishLogin(SocialLoginResult result) {
        if (!login) return;
        // Moved out and cleared before the callback runs, so the callback sees no sign-in pending
        // and may open another.
        Login done = std::move(*login);
        login.reset();
        // The sign-in has ended either way; only the report is dropped when its host is gone.
        if (done.hasHost && !done.host.Get()) return;
        if (done.result) done.result(result);
    }
};

SocialClient::SocialClient(engine::Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
SocialClient::~SocialClient() = default;

void SocialClient::Configure(SocialConfig config) {
    // The old pool goes before the settings it was started with are replaced.
    impl_->Stop();
    impl_->config = std::move(config);
    impl_->initialized = false;
    // Cleared directly and not through Forget, which would also delete the token file that the
    // next Init is to load.
    impl_->token = {};
    impl_->refreshToken.clear();
    if (IsConfigured()) impl_->Start();
}

bool SocialClient::IsConfigured() const { return !impl_->config.baseUrl.empty(); }

void SocialClient::Init(std::function<void()> onInitComplete) {
    // The file is read only on the first Init after a Configure; later calls just report
    // completion. The callback runs before Init returns.
    if (!impl_->initialized) impl_->Load();
    impl_->initialized = true;
    if (onInitComplete) onInitComplete();
}

bool SocialClient::IsInitialized() const { return impl_->initialized; }
// A refresh token without an access token counts as signed in, since RefreshCurrentAccessToken can
// obtain a new one from it.
bool SocialClient::IsLoggedIn() const { return !impl_->token.Empty() || !impl_->refreshToken.empty(); }
const SocialAccessToken& SocialClient::CurrentAccessToken() const { return impl_->token; }

void SocialClient::LogInWithReadPermissions(std::vector<std::string> permissions, LoginDone result, engine::Component* host) {
    impl_->FinishLogin({true, "", {}});  // an earlier sign-in still open ends as cancelled
    if (!IsConfigured() || !impl_->presenter) {
        const std::string why = IsConfigured() ? "the game has no sign-in screen" : "the game knows no social network";
        // Reported in a later frame, so the caller never gets this failure from inside its own
        // call. The handle is checked again then, because the host may be destroyed in between.
        impl_->engine.Post([result, why, alive = engine::Handle<engine::Component>(host), hasHost = host != nullptr] {
            if (hasHost && !alive.Get()) return;
            if (result) result({false, why, {}});
        });
        return;
    }
    // Stored before the presenter is called, so a presenter that submits or cancels at once finds
    // the sign-in open.
    impl_->login = Impl::Login{permissions, std::move(result), engine::Handle<engine::Component>(host), host != nullptr};
    impl_->presenter(SocialLoginPrompt{std::move(permissions)});
}

void SocialClient::SetLoginPresenter(std::function<void(const SocialLoginPrompt&)> show) { impl_->presenter = std::move(show); }
bool SocialClient::LoginPending() const { return impl_->login.has_value(); }

// Does nothing without an open sign-in. A problem goes to the callback and leaves the sign-in
// open, so the player can correct the entry and submit again.
void SocialClient::SubmitLogin(const std::string& name, const std::string& password, bool createAccount,
                               std::function<void(const std::string& problem)> problem) {
    if (!impl_->login) return;
    // Holds its own copies of the name and password, because after a signup it runs only when that
    // answer has arrived.
    const auto signIn = [this, name, password, problem] {
        const nlohmann::json body = {{"grant_type", "password"}, {"username", name}, {"password", password},
                                     {"scope", impl_->login ? impl_->login->permissions : std::vector<std::string>{}}};
        impl_->Enqueue("POST", "/oauth/token", body, "", [this, problem](const Outcome& outcome) {
            // The sign-in may have been cancelled while the request was under way. With none open
            // the answer is dropped and its tokens are not kept.
            if (!impl_->login) return;
            if (const std::string why = ProblemOf(outcome); !why.empty()) {
                if (problem) problem(why);
                return;
            }
            // Kept before the result is reported, so CurrentAccessToken already gives the new
            // token inside the caller's callback.
            impl_->Keep(outcome.body);
            impl_->FinishLogin({false, "", impl_->token});
        }, nullptr);
    };
    if (!createAccount) return signIn();
    // Creating an account yields no tokens here. Success leads on to the ordinary password
    // sign-in, and a refusal stops before it.
    impl_->Enqueue("POST", "/oauth/signup", {{"name", name}, {"password", password}}, "",
                   [this, signIn, problem](const Outcome& outcome) {
                       if (!impl_->login) return;
                       if (const std::string why = ProblemOf(outcome); !why.empty()) {
                           if (problem) problem(why);
                           return;
                       }
                       signIn();
                   },
                   nullptr);
}

void SocialClient::CancelLogin() { impl_->FinishLogin({true, "", {}}); }

void SocialClient::RefreshCurrentAccessToken(std::function<void(const SocialAccessToken&, const std::string&)> result,
                                             engine::Component* host) {
    // Needs only the refresh token, so it also works when the access token is missing. Without one
    // the failure is posted to a later frame and nothing is sent.
    if (impl_->refreshToken.empty()) {
        impl_->engine.Post([result] {
            if (result) result({}, "not signed in to the social network");
        });
        return;
    }
    impl_->Enqueue("POST", "/oauth/token", {{"grant_type", "refresh_token"}, {"refresh_token", impl_->refreshToken}}, "",
                   [this, result](const Outcome& outcome) {
                       if (const std::string why = ProblemOf(outcome); !why.empty()) {
                           // A refused refresh token signs the person out; silence from the network does not.
                           if (outcome.status == 401) impl_->Forget();
                           if (result) result({}, why);
                           return;
                       }
                       impl_->Keep(outcome.body);
                       if (result) result(impl_->token, "");
                   },
                   host);
}

// Signs out locally at once, whatever the network answers. The revoke request is queued first
// because Forget clears the tokens it carries; its answer is ignored.
void SocialClient::LogOut() {
    if (IsLoggedIn())
        impl_->Enqueue("POST", "/oauth/revoke", {{"refresh_token", impl_->refreshToken}}, impl_->token.token,
                       [](const Outcome&) {}, nullptr);
    impl_->Forget();
}

void SocialClient::GraphGet(const std::string& path, std::function<void(const SocialGraphResult&)> result,
                            engine::Component* host) {
    // The access token is copied into the request now, so a later refresh or sign-out does not
    // change it. Without a token the request goes out with no Authorization header.
    impl_->Enqueue("GET", "/v1" + path, nullptr, impl_->token.token, [result](const Outcome& outcome) {
        if (!result) return;
        const std::string why = ProblemOf(outcome);
        // The body is passed on only on success; with a problem the caller gets its text and a
        // null value.
        result({why, why.empty() ? outcome.body : nlohmann::json()});
    }, host);
}

std::string SocialClient::PageLink(const std::string& pageId) const { return impl_->config.baseUrl + "/pages/" + pageId; }

// Without a pool nothing is counted, so failures posted by an unconfigured client do not show
// here.
std::size_t SocialClient::InFlight() const { return impl_->pool ? impl_->pool->InFlight() : 0; }

void SocialClient::WaitForAnswer(std::chrono::milliseconds limit) {
    if (impl_->pool) impl_->pool->WaitForAnswer(limit);
}

}  // namespace platform
