/*
 * Registers callbacks that read the database pool, the room service and the chat and write their
 * figures as metrics text. Each callback keeps only a reference to its object and reads it anew
 * when the registry runs it, so nothing is cached between scrapes. Gauge and Total write the
 * family line and then its single sample, differing only in the declared type.
 */
#include "services/server/ServiceMetrics.h"

namespace services::server {

namespace {

void Gauge(MetricsText& text, const char* name, const char* help, double value) {
    text.Family(name, "gauge", help);
    text.Sample(name, value);
}

// For figures that only grow while the process runs; one that can fall belongs in Gauge.
void Total(MetricsText& text, const char* name, const char* help, double value) {
    text.Family(name, "counter", help);
    text.Sample(name, value);
}

}  // namespace

void ExportDatabaseMetrics(MetricsRegistry& registry, const Database& db) {
    registry.Add([&db](MetricsText& text) {
        // Read once, so that the count and the time come from the same reading.
        const Database::PoolWaits waits = db.Waits();
        Total(text, "bacteria_database_pool_waits_total",
              "Operations that found every database session busy and waited for one.",
              static_cast<double>(waits.waits));
        // The pool counts nanoseconds and the metric is in seconds: 2500000000 becomes 2.5.
        Total(text, "bacteria_database_pool_wait_seconds_total", "Time those operations waited, in all.",
              static_cast<double>(waits.waitNanoseconds) / 1e9);
    });
}

void ExportRelayMetrics(MetricsRegistry& registry, const relay::RelayServer& relay) {
    registry.Add([&relay](MetricsText& text) {
        Gauge(text, "bacteria_relay_open_connections", "Room-service connections open now.",
              static_cast<double>(relay.ConnectionCount()));
        Gauge(text, "bacteria_relay_rooms", "Rooms open now, waiting or playing.",
              static_cast<double>(relay.RoomCount()));
    });
}

void ExportChatMetrics(MetricsRegistry& registry, const chat::ChatServer& chat) {
    registry.Add([&chat](MetricsText& text) {
        // One call supplies all four figures below.
        const chat::ChatServer::Figures now = chat.Now();
        Gauge(text, "bacteria_chat_open_connections", "Chat connections open now, signed in or not.",
              static_cast<double>(now.connections));
        Gauge(text, "bacteria_chat_clients", "Signed-in chat connections now.", static_cast<double>(now.clients));
        Gauge(text, "bacteria_chat_online_players", "Players with a signed-in chat connection now (the online count).",
              static_cast<double>(now.players));
        Total(text, "bacteria_chat_lines_total", "Chat messages published since the start.",
              static_cast<double>(now.lines));
    });
}

}  // namespace services::server
