#pragma once
// The servers' log: one line per event on stderr, with the time and level, written
// whole even when many request threads log at once.
//
// Secrets never reach it: callers log player ids and request ids, never tickets,
// device ids, tokens or keys.
#include <string>
#include <string_view>

namespace services {

enum class LogLevel { Info, Warning, Error };

void WriteLog(LogLevel level, std::string_view text);
inline void LogInfo(std::string_view text) { WriteLog(LogLevel::Info, text); }
inline void LogWarning(std::string_view text) { WriteLog(LogLevel::Warning, text); }
inline void LogError(std::string_view text) { WriteLog(LogLevel::Error, text); }

// While one lives, every line this thread writes names the request it serves ("request ID: ..."
// unless the line names it already), so lines written deep inside (the storage, a script) can be
// traced to their request. Request handlers run on one thread each from start to answer.
class LogRequestScope {
public:
    explicit LogRequestScope(std::string requestId);
    ~LogRequestScope();
    LogRequestScope(const LogRequestScope&) = delete;
    LogRequestScope& operator=(const LogRequestScope&) = delete;

private:
    std::string outer_;
};

// Lines below level are dropped (the tests keep only warnings and errors).
void SetLogLevel(LogLevel level);

}  // namespace services
