#pragma once
// The servers' clock: unix seconds by the server, the only time a rule trusts.
#include <chrono>
#include <cstdint>

namespace services {

inline std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Unix milliseconds: for what orders events within a second (chat lines, audit entries, records).
inline std::int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace services
