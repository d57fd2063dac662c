#pragma once
// A player's flood rule: more than maxLines lines within window mute it for
// muteTime; lines while muted are dropped. Checked on every line, so its
// history is a handful of times, never more than maxLines.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace services::chat {

class FloodGate {
public:
    using Clock = std::chrono::steady_clock;
    enum class Verdict { Pass, Muted, JustMuted };

    FloodGate(std::size_t maxLines, Clock::duration window, Clock::duration muteTime)
        : maxLines_(maxLines), window_(window), muteTime_(muteTime) {}

    Verdict Check(Clock::time_point now) {
        if (now < mutedUntil_) return Verdict::Muted;
        while (!recent_.empty() && recent_.front() + window_ <= now) recent_.erase(recent_.begin());
        if (recent_.size() >= maxLines_) {
            recent_.clear();
            recent_.shrink_to_fit();
            mutedUntil_ = now + muteTime_;
            return Verdict::JustMuted;
        }
        recent_.push_back(now);
        return Verdict::Pass;
    }

    bool Muted(Clock::time_point now) const { return now < mutedUntil_; }
    // A mute recorded elsewhere (another node, an earlier connection) holds here too.
    void MuteUntil(Clock::time_point until) { mutedUntil_ = std::max(mutedUntil_, until); }
    Clock::time_point MutedUntil() const { return mutedUntil_; }

private:
    std::size_t maxLines_;
    Clock::duration window_, muteTime_;
    std::vector<Clock::time_point> recent_;
    Clock::time_point mutedUntil_{};
};

}  // namespace services::chat
