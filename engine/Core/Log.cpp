/*
 * Prints a log line to stderr if it passes the filters, then raises OnMessage.
 */
#include "engine/Core/Log.h"

#include <cstdio>

namespace engine {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (printToStderr && level >= printLevel) {
        // A string_view need not be null-terminated, so the length bounds the read.
        std::fprintf(stderr, "%s: %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
    OnMessage.Raise(level, std::string(text));
}

}  // namespace engine
