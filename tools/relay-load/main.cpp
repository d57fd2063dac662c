// relay-load: bot players on loopback against a running room service, and the
// plain TCP echo it is compared with. Figures, not tests (make bench runs it
// through bench/relay/pinned-relay.sh, with the services pinned to two cores).
//
//   relay-load echo-server [--port P]
//       a plain TCP echo on 127.0.0.1, one thread per CPU it may use
//   relay-load run --relay HOST:PORT --echo HOST:PORT --key KEY [--relay-pid PID]
//                  [--idle N] [--rooms N] [--rate HZ] [--seconds S]
//       1. N idle connections (signed in, nothing else): the relay's memory per connection
//       2. rooms created and joined per second by N pairs of bots
//       3. while those N rooms play (each sends an event every 1/HZ s): the round trip of one
//          event from one player to the other and back, p50 and p99, against the same load of
//          round trips through the plain echo (twice through it, as an event goes twice through
//          the relay)
//       4. --seekers N players in the lobby while up to --lobby-rooms N rooms appear, each showing
//          the most lobby properties a room may: whether every list stays readable within the
//          client's bounds, and how soon a fresh player is signed in and answered
//   relay-load meet --relay HOST:PORT --key KEY [--players N] [--spread S]
//       N players ask to be matched within S seconds: the time until each has an opponent
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "relay-load/EchoServer.h"
#include "relay-load/LoadRun.h"

namespace {

constexpr const char* kUsage =
    "usage: relay-load echo-server [--port P]\n"
    "       relay-load run --relay HOST:PORT --echo HOST:PORT --key KEY [--relay-pid PID]\n"
    "                      [--idle N] [--rooms N] [--rate HZ] [--seconds S]\n"
    "                      [--seekers N] [--lobby-rooms N]\n"
    "       relay-load meet --relay HOST:PORT --key KEY [--players N] [--spread S]\n"
    "       relay-load --help | -h\n";

// A command line that cannot be run: the usage on the error stream.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool SplitAddress(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    host = text.substr(0, colon);
    port = std::atoi(text.c_str() + colon + 1);
    return port > 0;
}

}  // namespace

int main(int argc, char** argv) {
    RaiseDescriptorLimit();
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    // Every option takes a value.
    if (args.empty() || args.size() % 2 == 0) return Usage();
    const std::string mode = args[0];
    if (mode == "echo-server") {
        int port = 0;
        for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
            if (args[i] != "--port") return Usage();
            port = std::atoi(args[i + 1].c_str());
        }
        return relayload::RunEchoServer(port);
    }
    if (mode == "meet") {
        relayload::MeetOptions options;
        for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
            const std::string& flag = args[i];
            const std::string& value = args[i + 1];
            if (flag == "--relay") {
                if (!SplitAddress(value, options.relayHost, options.relayPort)) return Usage();
            } else if (flag == "--key") {
                options.key = value;
            } else if (flag == "--players") {
                options.players = std::atoi(value.c_str());
            } else if (flag == "--spread") {
                options.spread = std::atof(value.c_str());
            } else {
                return Usage();
            }
        }
        if (options.relayPort == 0 || options.key.empty() || options.players < 2 || options.players % 2 != 0)
            return Usage();
        return relayload::Meet(options);
    }
    if (mode != "run") return Usage();
    relayload::RunOptions options;
    for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
        const std::string& flag = args[i];
        const std::string& value = args[i + 1];
        if (flag == "--relay") {
            if (!SplitAddress(value, options.relayHost, options.relayPort)) return Usage();
        } else if (flag == "--echo") {
            if (!SplitAddress(value, options.echoHost, options.echoPort)) return Usage();
        } else if (flag == "--key") {
            options.key = value;
        } else if (flag == "--relay-pid") {
            options.relayPid = std::atoi(value.c_str());
        } else if (flag == "--idle") {
            options.idle = std::atoi(value.c_str());
        } else if (flag == "--rooms") {
            options.rooms = std::atoi(value.c_str());
        } else if (flag == "--rate") {
            options.rate = std::atof(value.c_str());
        } else if (flag == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else if (flag == "--seekers") {
            options.seekers = std::atoi(value.c_str());
        } else if (flag == "--lobby-rooms") {
            options.lobbyRooms = std::atoi(value.c_str());
        } else {
            return Usage();
        }
    }
    if (options.relayPort == 0 || options.echoPort == 0 || options.key.empty()) return Usage();
    return relayload::Run(options);
}
