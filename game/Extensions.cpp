#include "Extensions.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Utils/TextCase.h"

namespace Tessil::Extensions {

std::string HourlyBonusTimeLeft(double secondsLeft, std::string_view openText) {
    if (!(secondsLeft > 0)) return std::string(openText);
    const auto totalMs = static_cast<int64_t>(std::llround(secondsLeft * 1000.0));
    const int64_t totalSeconds = totalMs / 1000;
    const int64_t hours = (totalSeconds / 3600) % 24;  // whole days are not shown
    const int64_t minutes = (totalSeconds / 60) % 60;
    const int64_t seconds = totalSeconds % 60;
    char buffer[16];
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
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(seconds)) return std::nullopt;
    using namespace std::chrono;
    return system_clock::time_point{} + duration_cast<system_clock::duration>(duration<double>(seconds));
}

std::string Capitalize(std::string_view text) { return Utils::Capitalize(text); }

engine::Routine CR_DelayedAction(std::function<void()> action, float delay) {
    co_await engine::wait::Seconds(delay);
    if (action) action();
}

engine::Routine CR_Lerp(const engine::Time& time, float startValue, float endValue, float duration,
                       std::function<void(float)> result) {
    float t = 0;
    while (t < duration) {
        result(startValue + (endValue - startValue) * (t / duration));
        co_await engine::wait::NextFrame();
        t += static_cast<float>(time.deltaTime);
    }
    result(endValue);
}

}  // namespace Tessil::Extensions
