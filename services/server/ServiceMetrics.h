#pragma once
// The figures of the services that do not write their own (the room service,
// the chat) and of the storage they share, added to the process's registry.
// Each is read from the service when a scrape comes.
#include "services/chat/ChatServer.h"
#include "services/common/Database.h"
#include "services/common/Metrics.h"
#include "services/relay/RelayServer.h"

namespace services::server {

// Each object must outlive the scrapes of registry.
void ExportDatabaseMetrics(MetricsRegistry& registry, const Database& db);
void ExportRelayMetrics(MetricsRegistry& registry, const relay::RelayServer& relay);
void ExportChatMetrics(MetricsRegistry& registry, const chat::ChatServer& chat);

}  // namespace services::server
