// Start-up of the whole game as a returning player meets it: the time from
// launching `bacteria` until its home screen is shown, and the process's
// peak memory. The game runs headless on its scripted manual clock, so the
// intro's fades cost their frames, not their seconds; the script quits as
// soon as the home screen is current, so each figure also includes the exit.
//
// Usage: bench-startup [RUNS]  (the bacteria binary is looked for next to this one)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/BenchOptions.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double ms = 0;
    double peakMb = 0;
    int status = -1;
};

Run Launch(const fs::path& game, const fs::path& script, const fs::path& dataDir) {
    std::vector<std::string> args{game.string(), "--headless", "--script", script.string(), "--data-dir", dataDir.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

int main(int argc, char** argv) {
    int runs = 0;
    if (const auto exit = bench::ParseCount(argc, argv,
                                            "usage: bench-startup [RUNS]   (launches of the game beside this binary; default 11)\n"
                                            "       bench-startup --help | -h\n",
                                            runs, 11))
        return *exit;
    const fs::path game = fs::read_symlink("/proc/self/exe").parent_path() / "bacteria";
    if (!fs::exists(game)) {
        std::fprintf(stderr, "no game at %s\n", game.c_str());
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("bacteria-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(work);
    const fs::path dataDir = work / "data";

    // The first run plays no part: it shows the tutorial, which is skipped, so later runs open on home.
    WriteFile(work / "first.test", "until ViewOverlay 30\npress btnSkipTutorial\nuntil ViewHome 10\nquit\n");
    WriteFile(work / "home.test", "until ViewHome 30\nquit\n");
    if (Launch(game, work / "first.test", dataDir).status != 0) {
        std::fprintf(stderr, "the first run failed\n");
        return 1;
    }

    std::vector<double> ms, mb;
    for (int i = 0; i < runs; ++i) {
        const Run run = Launch(game, work / "home.test", dataDir);
        if (run.status != 0) {
            std::fprintf(stderr, "run %d failed with %d\n", i + 1, run.status);
            return 1;
        }
        ms.push_back(run.ms);
        mb.push_back(run.peakMb);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(mb.begin(), mb.end());
    std::printf("start-up to the home screen, headless, %d runs (intro frames on the manual clock)\n", runs);
    std::printf("  ms: median %.1f  min %.1f  max %.1f\n", ms[ms.size() / 2], ms.front(), ms.back());
    std::printf("  peak memory MB: median %.1f  max %.1f\n", mb[mb.size() / 2], mb.back());
    fs::remove_all(work);
    return 0;
}
