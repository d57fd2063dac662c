#pragma once
// Small helpers shared across the game: count-down texts, colours, Unix
// times, text case, interpolation and delays across frames, and the lazy
// shuffle behind every random choice of the computer opponent.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"

namespace Tessil {

namespace Extensions {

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

// A lazy Fisher-Yates shuffle driven by the caller's generator (anything with Next(bound) giving
// 0..bound-1). Each element taken costs one draw; nothing is drawn until the first element is asked for.
template <class T, class Rng>
class Shuffled {
public:
    Shuffled(std::vector<T> source, Rng& random) : items_(std::move(source)), random_(&random) {}

    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        const T& operator*() const { return *owner_->current_; }
        iterator& operator++() {
            owner_->Advance();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const iterator& other) const { return Done() == other.Done(); }

    private:
        friend class Shuffled;
        explicit iterator(Shuffled* owner) : owner_(owner) {}
        bool Done() const { return !owner_ || owner_->finished_; }
        Shuffled* owner_ = nullptr;
    };

    iterator begin() {
        if (!started_) {
            started_ = true;
            next_ = static_cast<std::ptrdiff_t>(items_.size()) - 1;
            Advance();
        }
        return iterator(this);
    }
    iterator end() { return iterator(); }

private:
    // Draws j in 0..i, yields element j, then moves element i into slot j.
    void Advance() {
        if (pendingMove_) {
            items_[static_cast<size_t>(pendingSlot_)] = std::move(items_[static_cast<size_t>(pendingFrom_)]);
            pendingMove_ = false;
        }
        if (next_ < 0) {
            finished_ = true;
            return;
        }
        const auto i = next_--;
        const auto j = static_cast<std::ptrdiff_t>(random_->Next(static_cast<int>(i + 1)));
        current_.emplace(items_[static_cast<size_t>(j)]);
        pendingMove_ = true;
        pendingSlot_ = j;
        pendingFrom_ = i;
    }

    std::vector<T> items_;
    Rng* random_;
    std::optional<T> current_;
    std::ptrdiff_t next_ = -1;
    std::ptrdiff_t pendingSlot_ = 0, pendingFrom_ = 0;
    bool pendingMove_ = false;
    bool started_ = false;
    bool finished_ = false;
};

template <class T, class Rng>
Shuffled<T, Rng> Shuffle(std::vector<T> source, Rng& random) {
    return Shuffled<T, Rng>(std::move(source), random);
}

}  // namespace Tessil
