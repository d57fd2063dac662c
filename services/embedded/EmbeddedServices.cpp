#include "services/embedded/EmbeddedServices.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "services/backend/BackendService.h"
#include "services/chat/ChatServer.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"
#include "services/relay/MatchReporter.h"
#include "services/relay/RelayServer.h"
#include "services/server/RelayMatches.h"
#include "services/server/Storage.h"
#include "services/social/SocialService.h"

namespace services::embedded {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kProbeSeconds = 2;
// The game's own back-end serves one player (or two on one machine): a small pool will do.
constexpr std::size_t kDatabaseConnections = 4;
// One player's game (or two on one machine) needs few handler threads.
HttpLimits Limits() {
    HttpLimits limits;
    limits.threads = 8;
    limits.ioThreads = 1;
    return limits;
}

class OwnServices final : public RunningServices {
public:
    OwnServices(std::unique_ptr<Database> db, backend::BackendSettings settings)
        : db_(std::move(db)), backend_(std::make_unique<backend::BackendServer>(*db_, std::move(settings), Limits())) {}
    ~OwnServices() override {
        if (social_) social_->Stop();
        social_.reset();
        if (chat_) chat_->Stop();
        if (relay_) relay_->Stop();
        // After the relay, so the matches it finished on its way out reach the back-end.
        reporter_.reset();
        backend_->Stop();
        backend_.reset();
    }
    void Listen(int port) { port_ = backend_->Start(kLoopback, port); }
    // The room service beside the back-end; the game plays on without online matches when its
    // port is held by something else.
    void ListenRelay(const std::string& tokenKey, int port, const std::shared_ptr<backend::ServicePorts>& ports,
                     const std::string& extraMaps) {
        relay::RelaySettings settings;
        settings.tokenKey = tokenKey;
        settings.threads = 1;  // one player's game, or two on one machine
        server::ConfigureRelayMatches(settings, *db_, extraMaps);
        // The back-end beside it pays and scores only the matches the relay recorded there.
        reporter_ = std::make_unique<relay::MatchReporter>(
            "http://" + std::string(kLoopback) + ":" + std::to_string(port_), tokenKey);
        settings.onMatchFinished = [sink = reporter_.get()](nlohmann::json match) { sink->Report(std::move(match)); };
        relay_ = std::make_unique<relay::RelayServer>(settings);
        try {
            ports->Set("relay", relay_->Start(kLoopback, port));
        } catch (const std::exception& failure) {
            LogError(std::string("no room service: ") + failure.what());
            relay_.reset();
        }
    }

    // The social network beside the back-end; a port held by something else costs only it.
    void ListenSocial(int port, const std::string& tokenKey, const backend::BackendSettings& backendSettings) {
        social::SocialSettings settings;
        settings.tokenKey = tokenKey;
        social_ = std::make_unique<social::SocialServer>(*db_, settings, Limits());
        try {
            const int bound = social_->Start(kLoopback, port);
            backendSettings.socialNetwork->Set("http://" + std::string(kLoopback) + ":" + std::to_string(bound));
            backendSettings.servicePorts->Set("social", bound);
        } catch (const std::exception& failure) {
            LogError(std::string("the social network is not hosted: ") + failure.what());
            social_.reset();
        }
    }
    // The chat is one feature among many: a port held by something else costs the chat, not the back-end.
    // Returns the chat's port, 0 without a chat.
    int ListenChat(const std::string& tokenKey, int port) {
        try {
            chat::ChatSettings settings;
            settings.tokenKey = tokenKey;
            chat_ = std::make_unique<chat::ChatServer>(*db_, settings);
            return chat_->Start(kLoopback, port);
        } catch (const std::exception& failure) {
            LogError(std::string("no chat: ") + failure.what());
            chat_.reset();
            return 0;
        }
    }
    int BackendPort() const override { return port_; }
    bool UsesAnotherProcess() const override { return false; }

private:
    std::unique_ptr<Database> db_;
    std::unique_ptr<backend::BackendServer> backend_;
    std::unique_ptr<relay::MatchReporter> reporter_;
    std::unique_ptr<relay::RelayServer> relay_;
    std::unique_ptr<social::SocialServer> social_;
    std::unique_ptr<chat::ChatServer> chat_;
    int port_ = 0;
};

class OtherProcessServices final : public RunningServices {
public:
    explicit OtherProcessServices(int port) : port_(port) {}
    int BackendPort() const override { return port_; }
    bool UsesAnotherProcess() const override { return true; }

private:
    int port_;
};

}  // namespace

bool BackendAnswersAt(int port) {
    httplib::Client client(kLoopback, port);
    client.set_connection_timeout(kProbeSeconds, 0);
    client.set_read_timeout(kProbeSeconds, 0);
    client.set_write_timeout(kProbeSeconds, 0);
    // Without a ticket every back-end operation answers with its error shape; nothing changes.
    const httplib::Result answer = client.Post("/api/GetAccountInfo", "{}", "application/json");
    if (!answer || answer->body.size() > 64 * 1024) return false;
    const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
    if (!body.is_object()) return false;
    const auto error = body.find("error");
    return error != body.end() && error->is_object() && error->contains("code") && (*error)["code"].is_number_integer();
}

std::unique_ptr<RunningServices> Start(const std::string& dataDir, Ports ports, std::string* error,
                                       const std::string& extraMaps) {
    // A game already hosting them on this machine: share its services (and so its players).
    if (BackendAnswersAt(ports.backend)) return std::make_unique<OtherProcessServices>(ports.backend);
    try {
        // Every request of the game's own would otherwise print a line in the game's log.
        SetLogLevel(LogLevel::Warning);
        const std::string dir = server::PrepareDataDir(dataDir);
        auto db = server::OpenStorage(dir, "", kDatabaseConnections);
        backend::BackendSettings settings;
        settings.tokenKey = LoadOrCreateTokenKey(dir);
        settings.contentDir = server::ContentDir(dir);
        const std::string tokenKey = settings.tokenKey;
        const auto servicePorts = settings.servicePorts;
        const backend::BackendSettings shared = settings;  // the same address holders as the back-end's
        auto services = std::make_unique<OwnServices>(std::move(db), std::move(settings));
        services->Listen(ports.backend);
        // A back-end on a free port (tests, a second copy) takes free ports for the rest too.
        const bool freePorts = ports.backend == 0;
        services->ListenRelay(tokenKey, freePorts ? 0 : ports.relay, servicePorts, extraMaps);
        servicePorts->Set("chat", services->ListenChat(tokenKey, freePorts ? 0 : ports.chat));
        services->ListenSocial(freePorts ? 0 : ports.social, tokenKey, shared);
        return services;
    } catch (const std::exception& failure) {
        if (error) *error = failure.what();
        return nullptr;
    }
}

}  // namespace services::embedded
