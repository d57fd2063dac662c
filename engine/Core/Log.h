#pragma once
// The engine's log. Every line goes to stderr (unless muted) and is announced
// through OnMessage, which the in-game console and tests listen to.
#include <string>
#include <string_view>

#include "engine/Core/Event.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

class Log {
public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Lines below this level are not printed (they are still announced).
    LogLevel printLevel = LogLevel::Info;
    bool printToStderr = true;

    Event<LogLevel, std::string> OnMessage;
};

}  // namespace engine
