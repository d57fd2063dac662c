/*
 * Formats one log line with UTC time, level and the thread's current request, and writes it to
 * stderr. LogRequestScope sets the request for its own thread, and WriteLog reads it from there,
 * so callers pass only their text.
 */
#include "services/common/ServerLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

namespace services {

namespace {

std::atomic<LogLevel> minimumLevel{LogLevel::Info};
std::mutex writeMutex;
thread_local std::string currentRequest;

const char* Name(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void SetLogLevel(LogLevel level) { minimumLevel = level; }

// Keeps the previous id in outer_ for the destructor to put back, so scopes may nest but must end
// in reverse order on the thread that opened them.
LogRequestScope::LogRequestScope(std::string requestId) : outer_(std::exchange(currentRequest, std::move(requestId))) {}

LogRequestScope::~LogRequestScope() { currentRequest = std::move(outer_); }

void WriteLog(LogLevel level, std::string_view text) {
    if (level < minimumLevel.load()) return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = std::string(stamp) + " " + Name(level) + ": ";
    if (!currentRequest.empty() && text.find(currentRequest) == std::string_view::npos)
        line += "request " + currentRequest + ": ";
    // Control characters from a request would let a client forge log lines.
    for (char c : text) line += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
    line += '\n';
    // The line is built before the lock is taken, so threads wait for each other only during the
    // write.
    std::lock_guard lock(writeMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace services
