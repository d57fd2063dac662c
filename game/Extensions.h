#pragma once
// Small helpers shared across the game: count-down texts, colours, Unix
// times, text case, interpolation and delays across frames. The lazy shuffle
// behind every random choice of the computer opponent is Utils/Shuffle.h.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"

namespace engine {
class Button;
class Toggle;
}

namespace Tessil {

namespace Extensions {

// ---- Click actions: how every screen and dialog binds its buttons and toggles.
// Each replaces all of the control's listeners with one that plays "Click" through the audio
// module and then runs the action, so a control does one thing and sounds like every other.
// Bind once, when the view is created; binding again replaces the action.

// A press plays "Click", then calls action if set.
void SetClickAction(engine::Button& button, std::function<void()> action);
// Turning on plays "Click", turning off plays nothing; then action is called with the new state if set.
void SetToggleAction(engine::Toggle& toggle, std::function<void(bool)> action);

// ---- Count-downs, colours, times, text and routines

// "hh:mm:ss" from one hour on, else "mm:ss"; days are not shown and fractions are dropped.
// Not above 0 gives openText (the localized "open").
std::string HourlyBonusTimeLeft(double secondsLeft, std::string_view openText);

// Six hexadecimal digits RRGGBB; alpha is full. Not six hex digits: none.
std::optional<engine::Color> HexToColor(std::string_view hex);
engine::Color CustomAlphaColor(engine::Color color, float alpha);

// 1970-01-01 00:00:00 UTC plus the seconds written in text (a fraction allowed). Not a number: none.
std::optional<std::chrono::system_clock::time_point> FromUnixTime(std::string_view text);

// Lower case with the first character in upper case (ASCII and the Latin-1, Greek and Cyrillic letters).
std::string Capitalize(std::string_view text);

// Waits delay seconds of game time, then calls action if set.
engine::Routine CR_DelayedAction(std::function<void()> action, float delay);

// Feeds result with start..end over duration, once a frame: start first, end exactly last.
// time is the engine's (engine.time()), for the frame's duration.
engine::Routine CR_Lerp(const engine::Time& time, float startValue, float endValue, float duration,
                        std::function<void(float)> result);

constexpr bool NeedToAdjustScale() { return false; }

}  // namespace Extensions

}  // namespace Tessil
