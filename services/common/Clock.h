#pragma once
// The servers' clock: unix seconds by the server, the only time a rule trusts.
#include <chrono>
#include <cstdint>

namespace services {

inline std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace services
