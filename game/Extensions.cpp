/*
 * Turns raw values into display text, colours and time points, and supplies coroutines that spread
 * work over frames. The parsers report unreadable input as nullopt, so callers must test the
 * result before use. The two network routines share one pattern: a request callback fills a shared
 * Answer, and the routine sleeps until its done flag is set. LoadTexture is the entry for
 * pictures: it answers from the texture cache where it can, and otherwise hands over the
 * placeholder and starts the download routine, which can fill that cache for later calls.
 */
#include "Extensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/UI/RectTransform.h"
#include "engine/Web/WebRequests.h"
#include "Utils/TextCase.h"
#include "Utils/TextureCache.h"

namespace Tessil::Extensions {

std::string HourlyBonusTimeLeft(double secondsLeft, std::string_view openText) {
    // Written as a negated test so that NaN also gives openText.
    if (!(secondsLeft > 0)) return std::string(openText);
    // Rounding to milliseconds first absorbs tiny floating-point errors: 59.9996 becomes 60000 ms
    // and shows 01:00, while 59.9 still drops its fraction and shows 00:59.
    const auto totalMs = static_cast<int64_t>(std::llround(secondsLeft * 1000.0));
    const int64_t totalSeconds = totalMs / 1000;
    const int64_t hours = (totalSeconds / 3600) % 24;  // whole days are not shown
    const int64_t minutes = (totalSeconds / 60) % 60;
    const int64_t seconds = totalSeconds % 60;
    char buffer[16];
    // The test uses the full total rather than the wrapped hours, so 90000 seconds (25 hours)
    // shows 01:00:00 and exactly one day shows 00:00:00.
    if (totalSeconds >= 3600)
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(seconds));
    else
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(seconds));
    return buffer;
}

std::optional<engine::Color> HexToColor(std::string_view hex) {
    if (hex.size() != 6) return std::nullopt;
    uint8_t channel[3];
    for (int i = 0; i < 3; ++i) {
        const char* first = hex.data() + i * 2;
        auto [ptr, ec] = std::from_chars(first, first + 2, channel[i], 16);
        // Parsing stops at the first character that is not a hex digit, so "1G" reads as 1 with
        // ptr one short of the end; comparing ptr rejects it.
        if (ec != std::errc() || ptr != first + 2) return std::nullopt;
    }
    return engine::Color{channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f, 1.0f};
}

engine::Color CustomAlphaColor(engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

std::optional<std::chrono::system_clock::time_point> FromUnixTime(std::string_view text) {
    double seconds = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars accepts "inf" and "nan" as numbers, hence the isfinite test; the end check
    // refuses trailing text such as "12s".
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(seconds)) return std::nullopt;
    using namespace std::chrono;
    // Beyond the clock's range (about 292 years either side of 1970) the conversion would overflow.
    const double limit = duration_cast<duration<double>>(system_clock::duration::max()).count();
    // The limit is itself rounded to a double, so a value equal to it is refused too.
    if (seconds >= limit || seconds <= -limit) return std::nullopt;
    return system_clock::time_point{} + duration_cast<system_clock::duration>(duration<double>(seconds));
}

std::string Capitalize(std::string_view text) { return Utils::Capitalize(text); }

std::string FormatText(std::string_view text, std::string_view value) {
    static constexpr std::string_view kSlot = "{0}";
    std::string out;
    size_t from = 0;
    // The search resumes behind the slot in text, not in out, so a value that itself contains
    // "{0}" is inserted as it is and cannot keep the loop running.
    for (size_t at; (at = text.find(kSlot, from)) != std::string_view::npos; from = at + kSlot.size()) {
        out.append(text.substr(from, at - from));
        out.append(value);
    }
    out.append(text.substr(from));
    return out;
}

engine::Routine CR_DelayedAction(std::function<void()> action, float delay) {
    co_await engine::wait::Seconds(delay);
    if (action) action();
}

// time is held by reference across suspensions and must outlive the routine; result is called
// unchecked, so it must be set.
engine::Routine CR_Lerp(const engine::Time& time, float startValue, float endValue, float duration,
                       std::function<void(float)> result) {
    float t = 0;
    // A duration of zero or less skips the loop, and with it the division, leaving just the end
    // value. From 0 to 10 over 1 second with 0.4 second frames, result gets 0, 4, 8 and then 10.
    while (t < duration) {
        result(startValue + (endValue - startValue) * (t / duration));
        co_await engine::wait::NextFrame();
        t += static_cast<float>(time.deltaTime);
    }
    result(endValue);
}

// ---- statistics

CloudScript::StatisticValue& Add(CloudScript::StatisticValue& statistic, int add) {
    // Widened to 64 bits before adding, since 2147483647 + 1 would overflow int; the clamp turns
    // that sum into 2147483647, and 3 - 5 into 0.
    const int64_t sum = int64_t{statistic.Value} + add;
    statistic.Value = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
    return statistic;
}

// ---- tweens

engine::TweenPtr DOJumpIn(engine::RectTransform& target, float endValue, float duration, engine::Ease ease) {
    return engine::DOScale(target.gameObject(), endValue, duration)->SetEase(ease);
}

engine::TweenPtr DOJumpOut(engine::RectTransform& target, float endValue, float duration, engine::Ease ease) {
    return engine::DOScale(target.gameObject(), endValue, duration)->SetEase(ease);
}

// ---- the network: connection probe and pictures

namespace {
// Owned jointly by the routine and its request callback, so a reply that arrives after the routine
// is gone still writes to live memory.
struct Answer {
    bool done = false;
    bool succeeded = false;
    engine::ImagePtr image;
};

// url and key are taken by value because the coroutine outlives LoadTexture's reference arguments.
engine::Routine CR_LoadTexture(engine::Component& host, std::string url, std::string key, bool hadPlaceholder,
                               std::function<void(engine::ImagePtr)> callback, bool cache) {
    auto answer = std::make_shared<Answer>();
    host.engine().Get<engine::WebRequests>().GetImage(url, &host.gameObject(),
                                                      [answer](const engine::WebResponse&, engine::ImagePtr image) {
                                                          answer->done = true;
                                                          answer->image = std::move(image);
                                                      });
    // The raw pointer stays valid during the wait because the suspended routine's own answer keeps
    // the object alive.
    co_await engine::wait::Until([a = answer.get()] { return a->done; });
    if (answer->image) {
        if (cache) host.engine().Get<Utils::TextureCache>().Add(key, answer->image);
        if (callback) callback(answer->image);
    } else if (!hadPlaceholder && callback) {
        callback(nullptr);
    }
}
}  // namespace

engine::Routine CR_CheckInternetConnection(engine::Component& host, std::function<void(bool)> result, std::string uri) {
    auto answer = std::make_shared<Answer>();
    engine::WebRequestOptions options;
    options.followRedirects = false;
    host.engine().Get<engine::WebRequests>().Get(uri, &host.gameObject(), [answer](const engine::WebResponse& r) {
        answer->done = true;
        answer->succeeded = r.Succeeded();
    }, options);
    co_await engine::wait::Until([a = answer.get()] { return a->done; });
    if (result) result(answer->succeeded);
}

engine::RoutineHandle LoadTexture(engine::Component& host, const std::string& url, engine::ImagePtr placeholder,
                                  std::function<void(engine::ImagePtr)> callback, bool cache,
                                  const std::string& customCacheKey) {
    const std::string& key = customCacheKey.empty() ? url : customCacheKey;
    // Tested before the cache, so an empty url gives the placeholder even when customCacheKey
    // names a stored picture.
    if (key.empty() || url.empty()) {
        if (callback) callback(placeholder);
        return {};
    }
    if (cache)
        if (engine::ImagePtr cached = host.engine().Get<Utils::TextureCache>().Find(key)) {
            if (callback) callback(cached);
            return {};
        }
    const bool hadPlaceholder = placeholder != nullptr;
    if (placeholder && callback) callback(placeholder);
    // callback is moved away here, so the placeholder call has to come first.
    return host.StartRoutine(CR_LoadTexture(host, url, key, hadPlaceholder, std::move(callback), cache));
}

}  // namespace Tessil::Extensions
