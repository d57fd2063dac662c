#pragma once
// The main of a Google Benchmark binary of ours: its --benchmark_* flags, --help and -h with
// their usage (exit 0), and an unknown option with the usage on standard error (exit 2, where
// the library's own main exits 1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace bench {

inline void PrintBenchUsage(std::FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s [--benchmark_filter=REGEX] [--benchmark_repetitions=N] [--benchmark_min_time=SECONDS]\n"
                 "       [--benchmark_format=console|json|csv] [--benchmark_out=FILE] [--benchmark_list_tests]\n"
                 "       %s --help | -h\n"
                 "  runs this binary's benchmarks (all, or those the filter matches) and prints their figures\n",
                 program, program);
}

// benchmark::Initialize with our usage: false, with exitCode set, when there is nothing to run.
inline bool InitializeBenchmarks(int& argc, char** argv, int& exitCode) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            PrintBenchUsage(stdout, argv[0]);
            exitCode = 0;
            return false;
        }
    benchmark::Initialize(&argc, argv);
    // What Initialize leaves is what it did not know.
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
        PrintBenchUsage(stderr, argv[0]);
        exitCode = 2;
        return false;
    }
    return true;
}

inline int RunBenchmarks(int argc, char** argv) {
    int exitCode = 0;
    if (!InitializeBenchmarks(argc, argv, exitCode)) return exitCode;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
