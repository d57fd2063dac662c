#pragma once
// The command lines of our own bench binaries: --help or -h prints the usage and exits 0, and
// anything the bench does not know prints the usage on standard error and exits 2, so a
// mistyped option never starts a long run with the defaults.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

namespace bench {

inline bool IsHelpFlag(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// Prints the usage where the outcome belongs and gives the exit code.
inline int UsageExit(const char* usage, bool asked) {
    std::fputs(usage, asked ? stdout : stderr);
    return asked ? 0 : 2;
}

struct Flag {
    const char* name;
    std::string* value;
};

// "--flag VALUE" pairs, each flag one of flags. None to go on; else the code to exit with.
inline std::optional<int> ParseFlags(int argc, char** argv, const char* usage, std::initializer_list<Flag> flags) {
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (IsHelpFlag(flag)) return UsageExit(usage, true);
        const Flag* known = nullptr;
        for (const Flag& each : flags)
            if (flag == each.name) known = &each;
        if (!known || i + 1 >= argc) {
            std::fprintf(stderr, "%s %s\n", flag.c_str(), known ? "needs a value" : "is not an option of this bench");
            return UsageExit(usage, false);
        }
        *known->value = argv[i + 1];
    }
    return std::nullopt;
}

// At most one argument, a whole number (a count of runs or frames): fallback when absent.
inline std::optional<int> ParseCount(int argc, char** argv, const char* usage, int& count, int fallback) {
    count = fallback;
    if (argc > 2) return UsageExit(usage, false);
    if (argc < 2) return std::nullopt;
    const std::string arg = argv[1];
    if (IsHelpFlag(arg)) return UsageExit(usage, true);
    char* end = nullptr;
    const long value = std::strtol(arg.c_str(), &end, 10);
    if (arg.empty() || *end != '\0' || value < 1 || value > 1000000) return UsageExit(usage, false);
    count = static_cast<int>(value);
    return std::nullopt;
}

}  // namespace bench
