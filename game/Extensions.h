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

#include "CloudScript/StatisticValue.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "engine/Render/Image.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"

namespace engine {
class RectTransform;
}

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

// A localized text with its "{0}" replaced by value (every one of them); a text without one is kept.
std::string FormatText(std::string_view text, std::string_view value);

// Waits delay seconds of game time, then calls action if set.
engine::Routine CR_DelayedAction(std::function<void()> action, float delay);

// Feeds result with start..end over duration, once a frame: start first, end exactly last.
// time is the engine's (engine.time()), for the frame's duration.
engine::Routine CR_Lerp(const engine::Time& time, float startValue, float endValue, float duration,
                        std::function<void(float)> result);

constexpr bool NeedToAdjustScale() { return false; }

// ---- statistics

// Value + add, kept within 0 .. 2147483647 (a rank never goes negative); returns the same record.
CloudScript::StatisticValue& Add(CloudScript::StatisticValue& statistic, int add);

// ---- tweens

// The rectangle's uniform scale to endValue: a pop in, and its mirror, a pop out.
engine::TweenPtr DOJumpIn(engine::RectTransform& target, float endValue = 1.0f, float duration = 0.25f,
                          engine::Ease ease = engine::Ease::OutBack);
engine::TweenPtr DOJumpOut(engine::RectTransform& target, float endValue = 0.0f, float duration = 0.25f,
                           engine::Ease ease = engine::Ease::InBack);

// ---- the network: connection probe and pictures

// A large public site over HTTPS that answers without redirecting.
inline constexpr const char* kConnectionProbeUri = "https://www.wikipedia.org/";

// Probes uri with a GET that follows no redirect, within the engine's default time limit, and
// reports true when there was neither a network error nor an HTTP error status. Run it on host.
engine::Routine CR_CheckInternetConnection(engine::Component& host, std::function<void(bool)> result,
                                           std::string uri = kConnectionProbeUri);

// Hands callback the picture at url, from the game's texture cache when cache is set and it holds
// the key (customCacheKey, else url), else downloaded on host (a routine that stops with host).
// An empty key or url answers with the placeholder. A placeholder is handed over at once while the
// download runs, so callback may run twice. A failed download is not cached; callback then gets
// nothing more, or null when it had no placeholder. Returns the download's handle (empty when
// answered at once).
engine::RoutineHandle LoadTexture(engine::Component& host, const std::string& url, engine::ImagePtr placeholder,
                                  std::function<void(engine::ImagePtr)> callback, bool cache = true,
                                  const std::string& customCacheKey = "");

}  // namespace Extensions

}  // namespace Tessil
