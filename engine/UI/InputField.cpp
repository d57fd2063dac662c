/*
 * Keeps the value of a one-line text entry and shows it through a separate text graphic, with a
 * caret after its end. Typed and assigned text both pass through the same filter and limit before
 * reaching the stored value, and each change then refreshes the display before listeners hear of
 * it. The per-frame update first decides whether the edit goes on, then applies typing, then
 * Enter, and places the caret last, so the caret matches that frame's text and focus.
 */
#include "engine/UI/InputField.h"

#include "rules/Utf8.h"

#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Input/Input.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"

namespace engine {

namespace {


// Counts the bytes that are not UTF-8 continuations (10xxxxxx): "é" is C3 A9, and only C3 counts.
size_t CountCodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Strips trailing continuation bytes, then the lead byte, so no partial sequence stays behind; an
// empty string is left alone.
void RemoveLastCodePoint(std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
}

// The share of the spare width that lies left of the text; PlaceCaret scales by it.
float HorizontalFactor(TextAlignment a) {
    switch (a) {
        case TextAlignment::Top:
        case TextAlignment::Center:
        case TextAlignment::Bottom: return 0.5f;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight: return 1;
        default: return 0;
    }
}

}  // namespace

// The filter runs before the limit, so rejected characters use up no room. With a limit of 5,
// "abcd" plus "é1" gives "abcdé". What `value` already holds is neither filtered nor cut.
std::string InputField::Appended(std::string value, const std::string& utf8) const {
    size_t count = CountCodePoints(value);
    for (size_t i = 0; i < utf8.size();) {
        const rules::Utf8CodePoint next = rules::DecodeUtf8At(utf8, i);  // a damaged byte arrives as U+FFFD
        i += next.length;
        const char32_t cp = next.codePoint;
        if (cp < 0x20 || cp == 0x7F) continue;  // one line: no newlines, tabs or other controls
        if (characterFilter && !characterFilter(cp)) continue;
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        rules::AppendUtf8(value, cp);
        ++count;
    }
    return value;
}

void InputField::SetTextWithoutNotify(const std::string& utf8) {
    text_ = Appended({}, utf8);
    ShowValue();
}

void InputField::SetText(const std::string& utf8) {
    const std::string before = text_;
    SetTextWithoutNotify(utf8);
    // Compares the filtered result, so input that reduces to the old value raises nothing.
    if (text_ != before) onValueChanged.Raise(text_);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    focusTime_ = engine().time().unscaledTime;
    ShowValue();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls this again does not raise it twice.
    focused_ = false;
    ShowValue();
    onEndEdit.Raise(text_);
}

bool InputField::caretVisible() const {
    if (!focused_) return false;
    if (caretBlinkRate <= 0) return true;
    const double t = (engine().time().unscaledTime - focusTime_) * caretBlinkRate;
    // At 1.7 blinks a second, 0.2 s after focusing gives 0.34 (shown) and 0.4 s gives 0.68
    // (hidden).
    return t - std::floor(t) < 0.5;  // on first, for half of each blink
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Start() {
    Selectable::Start();
    ShowValue();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A field going away with its screen ends silently: those listening may be going away too.
    if (gameObject().IsDestroyed()) focused_ = false;
    DeactivateInputField();
}

bool InputField::TouchedElsewhereThisFrame() const {
    const Input* input = engine().FindService<Input>();
    if (!input) return false;
    for (const Touch& t : input->touches()) {
        if (t.phase != TouchPhase::Began) continue;
        const EventSystem* events = engine().FindService<EventSystem>();
        // Relies on EventSystem having routed the touch in EarlyUpdate. A touch on the world
        // leaves no press, and null differs from this object too.
        return !events || events->currentPress() != &gameObject();
    }
    return false;
}

void InputField::Update() {
    Selectable::Update();
    if (focused_ && TouchedElsewhereThisFrame()) DeactivateInputField();
    if (focused_ && !IsInteractable()) DeactivateInputField();
    if (focused_) {
        const Input& input = engine().Get<Input>();
        // Typing goes in before Backspace, so a character typed in the same frame is the one
        // removed.
        std::string value = Appended(text_, input.textThisFrame());
        if (input.GetKeyDown(Key::Backspace)) RemoveLastCodePoint(value);
        if (value != text_) {
            text_ = std::move(value);
            ShowValue();
            onValueChanged.Raise(text_);
        }
        // Comes after typing, so onEndEdit carries this frame's characters too.
        if (input.GetKeyDown(Key::Enter)) DeactivateInputField();
    }
    PlaceCaret();
}

void InputField::ShowValue() {
    // One star per code point, not per byte, so the caret, measured from the shown text, stays in
    // step.
    if (textComponent) textComponent->text = masked ? std::string(CountCodePoints(text_), '*') : text_;
    if (placeholder) placeholder->SetEnabled(text_.empty());
}

void InputField::PlaceCaret() {
    if (!textComponent) return;
    if (!caret_ && focused_) {
        GameObject& o = engine().CreateObject("Caret", &textComponent->gameObject());
        o.AddComponent<RectTransform>();
        caret_ = &o.AddComponent<UIImage>();
        caret_->raycastTarget = false;
    }
    if (!caret_) return;
    caret_->SetEnabled(caretVisible());
    if (!caret_->enabled()) return;
    auto* rt = caret_->rectTransform();
    const float width = textComponent->text.empty() ? 0 : textComponent->PreferredSize().x;
    const float boxWidth = textComponent->rectTransform() ? textComponent->rectTransform()->size().x : 0;
    rt->anchorMin = rt->anchorMax = {0, 0.5f};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {caretWidth, static_cast<float>(textComponent->fontSize) * 1.2f};
    const float gap = width > 0 ? caretWidth : 0;  // clear of the last glyph
    // In a box 300 wide, centred text 100 wide with a 4-unit caret gives 200 * 0.5 + 100 + 4 =
    // 204; empty text gives 150.
    rt->anchoredPosition = {(boxWidth - width) * HorizontalFactor(textComponent->alignment) + width + gap, 0};
    caret_->color = textComponent->color;
}

}  // namespace engine
