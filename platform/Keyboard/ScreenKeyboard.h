#pragma once
// The on-screen keyboard. A phone shows its system keyboard over the game;
// on the desktop the same request opens the engine's text input dialog: a
// panel over everything with a one-line text field (focused, so typing goes
// straight in), OK and Cancel. Enter is OK and Escape is Cancel, as the
// phone's done and back keys are.
//
// Open hands back a session the caller watches frame by frame (the way a
// phone's keyboard is polled): its status says whether the player is still
// typing, confirmed (Done) or gave up (Canceled); text is what was typed. A
// new Open replaces the open session, which ends as Canceled.
//
// The dialog's objects are made on the first Open, on their own canvas above
// every other one, and live as long as the scene; captions come from the
// caller, who knows the player's language.
#include <memory>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Handle.h"

namespace engine {
class Button;
class InputField;
class Text;
}

namespace platform {

class KeyboardSession {
public:
    enum class Status { Visible, Done, Canceled };
    Status status() const { return status_; }
    const std::string& text() const { return text_; }

private:
    friend class ScreenKeyboard;
    Status status_ = Status::Visible;
    std::string text_;
};

class ScreenKeyboard final : public engine::Service {
public:
    struct Options {
        std::string text;         // the field's value at the start
        std::string placeholder;  // shown while the field is empty
        std::string okCaption = "OK";
        std::string cancelCaption = "Cancel";
        int characterLimit = 0;   // 0: none
    };

    // Canvas order of the dialog: above the game's canvases.
    static constexpr int kSortOrder = 1000;

    explicit ScreenKeyboard(engine::Engine& engine) : engine_(engine) {}

    std::shared_ptr<KeyboardSession> Open(const Options& options);
    bool IsOpen() const;
    // Ends the open session as Canceled.
    void Cancel();

    void EarlyUpdate() override;

private:
    void Build();
    void Finish(KeyboardSession::Status status);

    engine::Engine& engine_;
    std::shared_ptr<KeyboardSession> session_;
    engine::Handle<engine::GameObject> root_;
    engine::InputField* field_ = nullptr;
    engine::Text* placeholder_ = nullptr;
    engine::Text* okCaption_ = nullptr;
    engine::Text* cancelCaption_ = nullptr;
    bool pendingConfirm_ = false;
};

}  // namespace platform
