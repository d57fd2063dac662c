#pragma once
// The kind of a console line; it travels with the line but does not change how it looks.
#include "engine/Core/Log.h"

namespace Tessil::Modules::Console {

enum class MessageTypes { Message = 0, Warning = 1, Error = 2 };

constexpr MessageTypes FromLogLevel(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Error: return MessageTypes::Error;
        case engine::LogLevel::Warning: return MessageTypes::Warning;
        default: return MessageTypes::Message;
    }
}

}  // namespace Tessil::Modules::Console
