/*
 * Drives a text field with simulated touches, text and key presses, and checks its text, focus,
 * placeholder, caret and events. Each test builds a fresh fixture, whose helpers feed in one input
 * and then run one frame, so the result can be read straight away. The field must be tapped before
 * typing, because text that arrives without focus is dropped. Both events are logged, and
 * comparing a whole log also catches extra reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"

namespace {

using engine::InputField;
using engine::Key;
using uitest::Color;
using uitest::Ui;
using uitest::Vec2;

// A name field 600x100 units at the centre, and a button below it.
struct FieldUi : Ui {
    // Label centres its text, so the alignment is changed to Left, which the caret test relies on.
    // The subscriptions capture this, so the fixture must stay where it was built.
    FieldUi() {
        auto& box = Image("field", nullptr, {600, 100}, {}, Color::White());
        field = &box.gameObject().AddComponent<InputField>();
        field->textComponent = &Label(box.gameObject(), "");
        field->textComponent->alignment = engine::TextAlignment::Left;
        field->textComponent->wrap = false;
        field->placeholder = &Label(box.gameObject(), "Your name");
        field->onValueChanged.Subscribe([this](const std::string& v) { changes.push_back(v); });
        field->onEndEdit.Subscribe([this](const std::string& v) { ends.push_back(v); });
        Image("button", nullptr, {200, 100}, {0, -400}).gameObject().AddComponent<engine::Button>();
        e->RunFrames(1);
    }
    void Type(const std::string& utf8) {
        input->TextInput(utf8);
        e->RunFrames(1);
    }
    void Press(Key key) {
        input->KeyDown(key);
        e->RunFrames(1);
    }

    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

// The button's offset of -400 units is 200 px down from the centre, as canvas y points up: 480 +
// 200 = 680.
const Vec2 kButton{270, 680};

TEST(InputField, TypingNeedsFocusAndEnterEndsTheEdit) {
    FieldUi ui;
    ui.Type("ignored");
    EXPECT_EQ(ui.field->text(), "");
    EXPECT_TRUE(ui.field->placeholder->enabled());

    ui.Tap(uitest::kCentre);
    ASSERT_TRUE(ui.field->isFocused());
    ui.Type("Ann");
    ui.Type("a\xC3\xA9");  // "aé"
    EXPECT_EQ(ui.field->text(), "Annaé");
    EXPECT_EQ(ui.field->textComponent->text, "Annaé");
    EXPECT_FALSE(ui.field->placeholder->enabled());
    ui.Press(Key::Backspace);  // removes the whole two-byte é
    EXPECT_EQ(ui.field->text(), "Anna");
    ui.Press(Key::Enter);
    EXPECT_FALSE(ui.field->isFocused());
    // One entry per accepted change: the text typed without focus and the Enter key add none.
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"Ann", "Annaé", "Anna"}));
    EXPECT_EQ(ui.ends, std::vector<std::string>{"Anna"});
    ui.Type("x");
    EXPECT_EQ(ui.field->text(), "Anna");
}

TEST(InputField, ATapElsewhereEndsTheEditButATapOnItDoesNot) {
    FieldUi ui;
    ui.Tap(uitest::kCentre);
    ui.Type("Bo");
    ui.Tap({300, 480});  // on the field again: still editing
    EXPECT_TRUE(ui.field->isFocused());
    ui.Tap(kButton);
    EXPECT_FALSE(ui.field->isFocused());
    ui.Tap(uitest::kCentre);
    ui.Tap({10, 10});  // on no UI at all
    EXPECT_FALSE(ui.field->isFocused());
    ui.Tap(uitest::kCentre);
    // Deactivating the focused field ends its edit too, giving the third Bo; the taps on the
    // button and on empty screen gave the first two.
    ui.field->gameObject().SetActive(false);
    EXPECT_EQ(ui.ends, (std::vector<std::string>{"Bo", "Bo", "Bo"}));
}

TEST(InputField, FilterAndLimitCutWhatIsTypedAndSet) {
    struct Case {
        const char* name;
        int limit;
        bool digitsOnly;
        std::vector<std::string> typed;
        std::string expected;
    };
    // A limit of 0 means no limit. The filter has to run first: x9y8z7 becomes 987 and is cut to
    // 98, while cutting first would leave x9 and so only 9.
    const Case cases[] = {
        {"limit", 5, false, {"abc", "defg"}, "abcde"},
        {"limit counts characters, not bytes", 3, false, {"\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97\xE5\x95\x8A"}, "\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97"},
        {"filter", 0, true, {"a1b2", "3c"}, "123"},
        {"filter before limit", 2, true, {"x9y8z7"}, "98"},
        {"controls are never taken", 0, false, {"a\nb\tc"}, "abc"},
        {"a damaged sequence becomes a replacement mark", 0, false, {"a\xC3"}, "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldUi ui;
        ui.field->characterLimit = c.limit;
        if (c.digitsOnly) ui.field->characterFilter = [](char32_t ch) { return ch >= '0' && ch <= '9'; };
        ui.Tap(uitest::kCentre);
        for (const std::string& t : c.typed) ui.Type(t);
        EXPECT_EQ(ui.field->text(), c.expected);
        std::string all;
        for (const std::string& t : c.typed) all += t;
        // Clearing first makes sure the next check sees what SetText produced, not text left over
        // from typing.
        ui.field->SetText({});
        ui.field->SetText(all);  // set from code: the same rules
        EXPECT_EQ(ui.field->text(), c.expected);
    }
}

TEST(InputField, TheCaretBlinksAfterTheTextWhileFocused) {
    FieldUi ui;
    EXPECT_FALSE(ui.field->caretVisible());
    ui.Tap(uitest::kCentre);
    ui.Type("Hello");
    ASSERT_TRUE(ui.field->caretVisible());
    engine::Graphic* caret = ui.field->textComponent->gameObject().FindChild("Caret")->GetComponent<engine::Graphic>();
    ASSERT_NE(caret, nullptr);
    const engine::Rect textBox = ui.field->textComponent->rectTransform()->ScreenRect();
    const float x = caret->rectTransform()->ScreenRect().x;
    // Halving turns canvas units into pixels, which holds only at this screen width.
    EXPECT_NEAR(x - textBox.x, (ui.field->textComponent->PreferredSize().x + ui.field->caretWidth) / 2, 1);  // just after the text
    // The bounds are loose on purpose: over 120 frames each state must show in more than 30,
    // whatever the exact blink rate.
    int shown = 0, hidden = 0;
    for (int i = 0; i < 120; ++i) {
        ui.e->RunFrames(1);
        (caret->enabled() ? shown : hidden)++;
    }
    EXPECT_GT(shown, 30);
    EXPECT_GT(hidden, 30);
    ui.Press(Key::Enter);
    EXPECT_FALSE(caret->enabled());
}

}  // namespace
