#pragma once
// Analytics events: the game reports what players do ("WriteEvents", in
// batches), and the operator counts them by name ("admin events").
//
// A batch is taken whole or not at all: one malformed event refuses the
// request with InvalidRequest and stores nothing, so a client with a bug learns
// of it at once instead of losing some events silently.
#include <cstdint>
#include <string>
#include <vector>

#include <soci/soci.h>

#include "services/backend/Api.h"

namespace services::backend {

inline constexpr std::size_t kMaxEventsPerCall = 100;
inline constexpr std::size_t kMaxEventNameLength = 64;
inline constexpr std::size_t kMaxEventDataBytes = 4096;

void AddEventOperations(OperationTable& table);

struct EventCount {
    std::string name;
    long long count = 0;
};

// The events received at or after since (server time, unix seconds), counted by name, in name order.
std::vector<EventCount> CountEventsByName(soci::session& sql, std::int64_t since);

}  // namespace services::backend
