// bacteria-server: the game's back-end over HTTP, or with "admin" first, the
// operator's command line on the same storage.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "services/backend/BackendService.h"
#include "services/common/PlayerToken.h"
#include "services/common/ServerLog.h"
#include "services/server/Admin.h"
#include "services/server/Storage.h"

namespace {

constexpr const char* kUsage =
    "usage: bacteria-server [--data-dir DIR] [--db URL] [--listen HOST] [--port P]\n"
    "       bacteria-server admin [--data-dir DIR | --db URL] COMMAND   (admin --help for the commands)\n"
    "  --data-dir DIR  the server's data (database, token key); default $XDG_DATA_HOME/bacteria-server\n"
    "  --db URL        sqlite:PATH or postgresql://...; default sqlite in the data folder\n"
    "  --listen HOST   address to listen on; default 127.0.0.1\n"
    "  --port P        port of the back-end; 0 picks a free one; default 8780\n";

struct Options {
    std::string dataDir, dbUrl, listen = "127.0.0.1";
    int port = 8780;
};

bool ParseOptions(const std::vector<std::string>& args, Options& options) {
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return false;
        const std::string& value = args[i + 1];
        if (args[i] == "--data-dir") options.dataDir = value;
        else if (args[i] == "--db") options.dbUrl = value;
        else if (args[i] == "--listen") options.listen = value;
        else if (args[i] == "--port") {
            try {
                std::size_t used = 0;
                options.port = std::stoi(value, &used);
                if (used != value.size() || options.port < 0 || options.port > 65535) return false;
            } catch (const std::exception&) {
                return false;
            }
        } else return false;
    }
    return true;
}

// Blocks SIGINT and SIGTERM in every thread, then waits for one on this thread.
sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "admin")
        return services::server::RunAdmin({args.begin() + 1, args.end()}, std::cout, std::cerr);
    Options options;
    if (!ParseOptions(args, options)) {
        std::cerr << kUsage;
        return 2;
    }
    const sigset_t signals = StopSignals();
    try {
        const std::string dataDir = services::server::PrepareDataDir(options.dataDir);
        auto db = services::server::OpenStorage(dataDir, options.dbUrl, 8);
        services::backend::BackendSettings settings;
        settings.tokenKey = services::LoadOrCreateTokenKey(dataDir);
        settings.contentDir = services::server::ContentDir(dataDir);
        services::backend::BackendServer backend(*db, settings);
        const int port = backend.Start(options.listen, options.port);
        std::printf("backend listening on http://%s:%d\n", options.listen.c_str(), port);
        std::fflush(stdout);
        services::LogInfo("backend: serving, data in " + dataDir);
        int signal = 0;
        sigwait(&signals, &signal);
        services::LogInfo("stopping on signal " + std::to_string(signal));
        backend.Stop();
    } catch (const std::exception& error) {
        std::cerr << "bacteria-server: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
