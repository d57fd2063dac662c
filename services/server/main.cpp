// bacteria-server: the game's services (for now the back-end) over HTTP or
// HTTPS, or with "admin" first, the operator's command line on the same storage.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "services/backend/BackendService.h"
#include "services/chat/ChatServer.h"
#include "services/chat/ChatStore.h"
#include "services/common/MetricsServer.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"
#include "services/relay/MatchReporter.h"
#include "services/relay/RelayServer.h"
#include "services/server/Admin.h"
#include "services/server/RelayMatches.h"
#include "services/server/ConsoleServer.h"
#include "services/server/ServerOptions.h"
#include "services/server/ServiceMetrics.h"
#include "services/server/Storage.h"
#include "services/social/SocialService.h"

namespace {

// Blocks SIGINT and SIGTERM in every thread, then waits for one on this thread.
sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

// Every connection is a descriptor: the soft limit (often 1024) would cap the connections far
// below what the server holds, so it is raised to the hard limit the operator allows.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "admin")
        return services::server::RunAdmin({args.begin() + 1, args.end()}, std::cout, std::cerr);
    std::string problem;
    const auto options = services::server::ParseServerOptions(args, problem);
    if (!options) {
        std::cerr << "bacteria-server: " << problem << '\n' << services::server::ServerUsage();
        return 2;
    }
    if (options->help) {
        std::cout << services::server::ServerUsage();
        return 0;
    }
    const sigset_t signals = StopSignals();
    RaiseDescriptorLimit();
    try {
        const std::string dataDir = services::server::PrepareDataDir(options->dataDir);
        auto db = services::server::OpenStorage(dataDir, options->dbUrl, options->dbSessions);
        // Declared before the services: its collectors read them, so it is stopped first (below).
        services::MetricsRegistry metrics;
        services::server::ExportDatabaseMetrics(metrics, *db);
        std::unique_ptr<services::backend::BackendServer> backend;
        std::string backendUrl = options->backendUrl;  // where the relay reports finished matches
        bool backendInProcess = false;
        std::shared_ptr<services::backend::ServicePorts> servicePorts;  // null without the back-end
        // Where the back-end asks the social network: its own service below, or --social-url.
        auto socialNetwork = std::make_shared<services::backend::SocialNetworkAddress>();
        socialNetwork->Set(options->socialUrl);
        if (options->Runs("backend")) {
            services::backend::BackendSettings settings;
            servicePorts = settings.servicePorts;
            settings.socialNetwork = socialNetwork;
            settings.tokenKey = services::LoadOrCreateTokenKey(dataDir);
            settings.contentDir = services::server::ContentDir(dataDir);
            // A service of this process, started below, announces its own port over these.
            for (const auto& [service, port] : options->announced) servicePorts->Set(service, port);
            // A handler thread per session at least, or sessions would stay idle while requests wait.
            services::HttpLimits limits;
            limits.threads = std::max(limits.threads, db->PoolSize());
            backend = std::make_unique<services::backend::BackendServer>(*db, settings, limits, options->tls);
            backend->ExportMetrics(metrics);
            const int port = backend->Start(options->listen, options->PortOf("backend"));
            // This process's own back-end, on loopback whatever address it listens on.
            if (backendUrl.empty()) {
                backendUrl = std::string(backend->Secure() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
                backendInProcess = true;
            }
            std::printf("backend listening on %s://%s:%d\n", backend->Secure() ? "https" : "http",
                        options->listen.c_str(), port);
            std::fflush(stdout);
        }
        std::unique_ptr<services::relay::MatchReporter> reporter;
        std::unique_ptr<services::relay::RelayServer> relay;
        if (options->Runs("relay")) {
            services::relay::RelaySettings relaySettings;
            relaySettings.tokenKey = services::LoadOrCreateTokenKey(dataDir);
            // Bans are the back-end's: the relay reads them from the same storage.
            relaySettings.bannedAmong = [storage = db.get()](const std::vector<std::string>& ids) {
                return storage->InTransaction(
                    [&](soci::session& sql) { return services::chat::BannedAmong(sql, ids); }, services::Access::Read);
            };
            services::server::ConfigureRelayMatches(relaySettings, *db, options->mapsDir);
            if (!backendUrl.empty()) {
                services::relay::MatchReporterSettings reporting;
                // The certificate names the public host, not the loopback address this process uses.
                reporting.verifyCertificate = !backendInProcess;
                reporter = std::make_unique<services::relay::MatchReporter>(backendUrl, relaySettings.tokenKey, reporting);
                relaySettings.onMatchFinished = [sink = reporter.get()](nlohmann::json match) {
                    sink->Report(std::move(match));
                };
            } else {
                services::LogWarning("the relay reports finished matches to no back-end: none runs here and "
                                     "--backend-url is not given, so online matches pay nothing");
            }
            relay = std::make_unique<services::relay::RelayServer>(relaySettings);
            services::server::ExportRelayMetrics(metrics, *relay);
            const int port = relay->Start(options->listen, options->PortOf("relay"));
            if (servicePorts) servicePorts->Set("relay", port);
            std::printf("relay listening on %s:%d\n", options->listen.c_str(), port);
            std::fflush(stdout);
        }
        std::unique_ptr<services::chat::ChatServer> chat;
        if (options->Runs("chat")) {
            services::chat::ChatSettings settings;
            settings.tokenKey = services::LoadOrCreateTokenKey(dataDir);
            settings.redisUrl = options->redisUrl;
            settings.trustedProxies = options->chatTrustedProxies;
            chat = std::make_unique<services::chat::ChatServer>(*db, settings);
            services::server::ExportChatMetrics(metrics, *chat);
            const int port = chat->Start(options->listen, options->PortOf("chat"));
            std::printf("chat listening on %s:%d\n", options->listen.c_str(), port);
            std::fflush(stdout);
            if (servicePorts) servicePorts->Set("chat", port);
        }
        std::unique_ptr<services::social::SocialServer> social;
        if (options->Runs("social")) {
            services::social::SocialSettings socialSettings;
            socialSettings.tokenKey = services::LoadOrCreateTokenKey(dataDir);
            social = std::make_unique<services::social::SocialServer>(*db, socialSettings);
            social->ExportMetrics(metrics);
            const int port = social->Start(options->listen, options->PortOf("social"));
            const std::string url = "http://" + options->listen + ":" + std::to_string(port);
            if (options->socialUrl.empty()) socialNetwork->Set(url);
            std::printf("social listening on %s\n", url.c_str());
            std::fflush(stdout);
            if (servicePorts) servicePorts->Set("social", port);
        }
        services::MetricsServer metricsServer(metrics);
        const int metricsPort = metricsServer.Start(options->metricsHost, options->metricsPort);
        const bool ipv6 = options->metricsHost.find(':') != std::string::npos;
        std::printf("metrics listening on http://%s%s%s:%d/metrics\n", ipv6 ? "[" : "", options->metricsHost.c_str(),
                    ipv6 ? "]" : "", metricsPort);
        std::fflush(stdout);
        std::unique_ptr<services::server::ConsoleServer> console;
        if (options->Runs("console")) {
            services::server::ConsoleSettings consoleSettings;
            consoleSettings.contentDir = services::server::ContentDir(dataDir);
            auto& live = consoleSettings.live;
            if (relay) {
                live.playersOnline = [r = relay.get()] { return std::optional<std::int64_t>(r->ConnectionCount()); };
                live.matchesRunning = [r = relay.get()] { return std::optional<std::int64_t>(r->RoomCount()); };
            }
            if (chat) live.chatClients = [c = chat.get()] { return std::optional<std::int64_t>(c->ClientCount()); };
            console = std::make_unique<services::server::ConsoleServer>(*db, consoleSettings, options->consoleTls);
            const int port = console->Start(options->consoleHost, options->PortOf("console"));
            std::printf("console listening on %s://%s:%d/console/\n", console->Secure() ? "https" : "http",
                        options->consoleHost.c_str(), port);
            std::fflush(stdout);
        }
        services::LogInfo("serving, data in " + dataDir);
        int signal = 0;
        sigwait(&signals, &signal);
        services::LogInfo("stopping on signal " + std::to_string(signal));
        if (console) console->Stop();
        metricsServer.Stop();
        if (social) social->Stop();
        if (chat) chat->Stop();
        if (relay) relay->Stop();
        // After the relay, so the matches it finished on its way out are posted while the back-end still answers.
        if (reporter) reporter->Stop();
        if (backend) backend->Stop();
    } catch (const std::exception& error) {
        std::cerr << "bacteria-server: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
