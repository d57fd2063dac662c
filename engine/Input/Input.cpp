#include "engine/Input/Input.h"

#include <algorithm>

namespace engine {

void Input::PointerDown(int fingerId, Vec2 position) { queue_.push_back({RawEvent::Kind::Down, fingerId, position, Key::Other, {}}); }
void Input::PointerMove(int fingerId, Vec2 position) { queue_.push_back({RawEvent::Kind::Move, fingerId, position, Key::Other, {}}); }
void Input::PointerUp(int fingerId, Vec2 position) { queue_.push_back({RawEvent::Kind::Up, fingerId, position, Key::Other, {}}); }
void Input::KeyDown(Key key) { queue_.push_back({RawEvent::Kind::Key, 0, {}, key, {}}); }
void Input::TextInput(const std::string& utf8) { queue_.push_back({RawEvent::Kind::Text, 0, {}, Key::Other, utf8}); }

void Input::Scroll(Vec2 position, Vec2 notches) {
    pendingScroll_ = pendingScroll_ + notches;
    scrollAt_ = position;
}

bool Input::GetKeyDown(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

void Input::EarlyUpdate() {
    // Touches that ended last frame are gone; the rest are stationary until an event says otherwise.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
    keys_.clear();
    text_.clear();
    scroll_ = pendingScroll_;
    pendingScroll_ = {};

    // A touch that begins and ends between two frames still shows as Began in one frame and
    // Ended in the next: an event that would end or restart a touch before its phase was seen
    // waits for the next frame, with everything behind it. Each such wait moves the touch on
    // (Began -> Stationary -> Ended -> gone), so the queue never waits on one event for good.
    while (!queue_.empty()) {
        RawEvent& e = queue_.front();
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
        const bool endedThisFrame =
            it != touches_.end() && (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled);
        if (e.kind == RawEvent::Kind::Down) {
            if (it != touches_.end()) {
                // The same finger again: the old touch goes first. If its release never came (the
                // window lost it), the old touch is cancelled here rather than left to block.
                if (it->phase == TouchPhase::Stationary || it->phase == TouchPhase::Moved) it->phase = TouchPhase::Canceled;
                break;
            }
            touches_.push_back({e.finger, e.position, TouchPhase::Began});
            pointer_ = e.position;
        } else if (e.kind == RawEvent::Kind::Move) {
            pointer_ = e.position;
            // A touch ends once: a move after its release is the pointer hovering, not the touch.
            if (it != touches_.end() && !endedThisFrame) {
                it->position = e.position;
                if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            }
        } else if (e.kind == RawEvent::Kind::Up) {
            pointer_ = e.position;
            if (it != touches_.end() && !endedThisFrame) {
                if (it->phase == TouchPhase::Began) break;  // let the Began frame be seen
                it->position = e.position;
                it->phase = TouchPhase::Ended;
            }
        } else if (e.kind == RawEvent::Kind::Key) {
            keys_.push_back(e.key);
        } else {
            text_ += e.text;
        }
        queue_.pop_front();
    }
    (void)engine_;
}

}  // namespace engine
