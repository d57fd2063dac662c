#pragma once
// Where a back-end bench keeps its data: a fresh temporary folder, and the
// database its --db option names or else an SQLite file in that folder.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "services/common/Database.h"

namespace bench {

inline std::string FreshBenchFolder() {
    char pattern[] = "/tmp/bacteria-bench-XXXXXX";
    return mkdtemp(pattern) ? pattern : "/tmp";
}

// None, with the reason on standard error, when --db names no database we can open.
inline std::optional<services::DatabaseAddress> BenchDatabaseAddress(const std::string& dbUrl, const std::string& sqlitePath) {
    std::string problem;
    auto address = services::DatabaseAddressOr(dbUrl, sqlitePath, problem);
    if (!address) std::fprintf(stderr, "--db: %s\n", problem.c_str());
    return address;
}

}  // namespace bench
