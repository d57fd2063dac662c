#pragma once
// Cuts a connection's byte stream into bracketed groups, whatever the reads
// that carried them: one group split over several reads, or many in one, come
// out the same. The inside of each group is handed on whole; what lies between
// groups (white space, stray "]") is skipped.
//
// Bounded: an unclosed group may hold at most maxInsideBytes; past that its
// bytes are not kept, and the group is reported as too long when it closes.
// A "[" inside a group ends that group unread (arguments never hold "["), so a
// client that lost a "]" loses one command, not the rest of its connection.
#include <cstddef>
#include <string>
#include <string_view>

namespace services::chat {

class BracketFramer {
public:
    enum class Event {
        Group,         // a complete group; inside holds what lay between its brackets
        TooLong,       // a group past the bound, dropped
        Unclosed,      // a group cut short by the next "[", dropped
        StrayBracket,  // a "]" outside any group
    };

    explicit BracketFramer(std::size_t maxInsideBytes) : maxInsideBytes_(maxInsideBytes) {}

    // Calls onEvent(Event, std::string_view inside) for each event in bytes, in order; inside
    // is empty but for Group, and valid only during the call.
    template <class OnEvent>
    void Feed(std::string_view bytes, OnEvent&& onEvent) {
        for (const char c : bytes) {
            if (c == '[') {
                if (inGroup_) onEvent(tooLong_ ? Event::TooLong : Event::Unclosed, std::string_view());
                Open();
            } else if (c == ']') {
                if (!inGroup_) {
                    onEvent(Event::StrayBracket, std::string_view());
                    continue;
                }
                inGroup_ = false;
                if (tooLong_) onEvent(Event::TooLong, std::string_view());
                else onEvent(Event::Group, std::string_view(inside_));
                inside_.clear();
            } else if (inGroup_ && !tooLong_) {
                if (inside_.size() == maxInsideBytes_) {
                    tooLong_ = true;
                    inside_.clear();
                    inside_.shrink_to_fit();
                } else {
                    inside_ += c;
                }
            }
        }
    }

    // Bytes held for the group not yet closed.
    std::size_t Pending() const { return inside_.size(); }

private:
    void Open() {
        inGroup_ = true;
        tooLong_ = false;
        inside_.clear();
    }

    std::size_t maxInsideBytes_;
    bool inGroup_ = false;
    bool tooLong_ = false;
    std::string inside_;
};

}  // namespace services::chat
