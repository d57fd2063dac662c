#pragma once
// Pointer and key input in the model the game reads: touches with phases,
// and keys pressed this frame. The window (or a script) feeds raw events;
// EarlyUpdate turns them into this frame's state, so every reader in a frame
// sees the same touches. A mouse press stands in for a touch that begins.
// A touch ends once (a move after its release is the pointer hovering), and
// no order of raw events stops the queue: a press of a finger whose release
// never came cancels the old touch.
//
// Screen coordinates are logical pixels of the game's canvas: (0, 0) at the
// top left, x to the right, y down.
#include <deque>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

enum class Key { Escape, Enter, Backspace, Tab, Left, Right, Up, Down, Other };

class Input final : public Service {
public:
    explicit Input(Engine& engine) : engine_(engine) {}

    // ---- feeding, from the window or a script; applied at the next frame
    void PointerDown(int fingerId, Vec2 position);
    void PointerMove(int fingerId, Vec2 position);
    void PointerUp(int fingerId, Vec2 position);
    void KeyDown(Key key);
    void TextInput(const std::string& utf8);
    // The mouse wheel over a point: notches, y positive away from the user (scrolling up), x positive
    // to the right. The notches of one frame add up.
    void Scroll(Vec2 position, Vec2 notches);

    // ---- reading, during a frame
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool GetKeyDown(Key key) const;
    const std::string& textThisFrame() const { return text_; }
    Vec2 pointerPosition() const { return pointer_; }
    // This frame's wheel notches (zero when the wheel did not turn) and where the pointer was.
    Vec2 scrollDelta() const { return scroll_; }
    Vec2 scrollPosition() const { return scrollAt_; }

    void EarlyUpdate() override;

private:
    struct RawEvent {
        enum class Kind { Down, Move, Up, Key, Text } kind;
        int finger = 0;
        Vec2 position;
        Key key = Key::Other;
        std::string text;
    };

    Engine& engine_;
    std::deque<RawEvent> queue_;
    std::vector<Touch> touches_;
    std::vector<Key> keys_;
    std::string text_;
    Vec2 pointer_;
    Vec2 pendingScroll_, scroll_, scrollAt_;
};

}  // namespace engine
