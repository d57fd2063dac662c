#pragma once
// A one-line text entry. A tap focuses it; while focused it takes the
// characters typed this frame (Input::textThisFrame, UTF-8), Backspace
// removes the last character, and Enter ends the edit. A tap anywhere else
// (on other UI or on the world) also ends the edit, as does disabling it.
//
//   textComponent    the Text that shows the value
//   placeholder      a Text (or any Graphic) shown while the value is empty
//   characterLimit   most characters (code points) the value holds; 0: no limit
//   characterFilter  says which typed characters to keep; unset: all printable ones
//   onValueChanged   the new value, once per frame in which it changed
//   onEndEdit        the value, when an edit ends (Enter, focus lost, disabled;
//                    not when the field is destroyed mid-edit)
//
// While focused a caret blinks after the last character, caretBlinkRate
// times a second, in the text's colour; the field makes it as a child of
// textComponent. The caret's place follows the text's horizontal alignment;
// it sits at the text rect's vertical middle.
//
// What it deliberately does not do: a caret inside the text or selections,
// several lines, copy and paste, the on-screen keyboard
// (the platform layer shows it when a field is focused).
#include <functional>
#include <string>

#include "engine/Core/Event.h"
#include "engine/UI/Selectable.h"

namespace engine {

class Text;
class UIImage;

class InputField : public Selectable, public IPointerClickHandler {
public:
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    int characterLimit = 0;
    std::function<bool(char32_t)> characterFilter;
    // A password's field: the text shows one "*" per character; text() is the value itself.
    bool masked = false;
    float caretBlinkRate = 1.7f;
    float caretWidth = 4;  // canvas units
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the value, cut to the limit and the filter; raises onValueChanged when it changed.
    void SetText(const std::string& utf8);
    void SetTextWithoutNotify(const std::string& utf8);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (raising onEndEdit) if focused.
    void DeactivateInputField();
    // Whether the caret is drawn now.
    bool caretVisible() const;

    void OnPointerClick(PointerEventData& data) override;

protected:
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    // The value after adding `utf8` to `value`, one character at a time, within the limit and filter.
    std::string Appended(std::string value, const std::string& utf8) const;
    bool TouchedElsewhereThisFrame() const;
    void ShowValue();
    void PlaceCaret();

    std::string text_;
    bool focused_ = false;
    double focusTime_ = 0;
    UIImage* caret_ = nullptr;
};

}  // namespace engine
