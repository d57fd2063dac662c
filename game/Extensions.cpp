#include "Extensions.h"

#include <charconv>
#include <cmath>
#include <cstdio>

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

namespace {

// Case mapping of one code point for the scripts our languages use.
char32_t ToLower(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;   // Cyrillic А-Я
    if (c >= 0x400 && c <= 0x40F) return c + 80;   // Cyrillic Ѐ-Џ
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;  // Greek
    return c;
}
char32_t ToUpper(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    return c;
}

std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::string Capitalize(std::string_view text) {
    std::u32string s = Decode(text);
    for (char32_t& c : s) c = ToLower(c);
    if (!s.empty()) s[0] = ToUpper(s[0]);
    return Encode(s);
}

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
