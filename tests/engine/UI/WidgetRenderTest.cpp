// Each widget drawn headless into render-out/widget-*.png, to be looked at,
// with checks of the pixels that show a fault plainly: rows drawn outside
// their viewport, a check mark on the wrong toggle, a fill of the wrong
// length, a list that did not open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "ListFixture.h"
#include "UiFixture.h"
#include "engine/Render/Painter.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/InputField.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/ToggleGroup.h"

namespace {

using engine::Image;
using engine::Pixel;
using uitest::Color;
using uitest::GameObject;
using uitest::ListUi;
using uitest::RectTransform;
using uitest::Ui;
using uitest::Vec2;

const Color kBackdrop{0.1f, 0.12f, 0.18f, 1};
const Color kPanel{0.9f, 0.9f, 0.95f, 1};

// A canvas behind the widgets' one, filled with the backdrop colour: what is not drawn shows as it.
void Backdrop(Ui& ui) {
    GameObject& o = ui.e->CreateObject("Backdrop canvas");
    o.AddComponent<engine::Canvas>().sortOrder = -1;
    GameObject& fill = ui.e->CreateObject("backdrop", &o);
    fill.AddComponent<RectTransform>().Stretch();
    fill.AddComponent<engine::UIImage>().color = kBackdrop;
}

// Runs a frame first, so that changes made since the last one are in the picture, then saves it
// below the working directory and captures the window for the pixel checks.
Image Shot(Ui& ui, const std::string& png) {
    ui.e->RunFrames(1);
    std::filesystem::create_directories("render-out");
    EXPECT_TRUE(ui.window->SaveScreenshot("render-out/" + png));
    std::optional<Image> frame = ui.window->Capture();
    EXPECT_TRUE(frame.has_value());
    // With no capture the test has already failed; a plain image of the window's size keeps the
    // later pixel lookups in range.
    return frame ? std::move(*frame) : Image(540, 960);
}

::testing::AssertionResult Shows(const Image& frame, int x, int y, Color c) {
    const Pixel p = frame.at(x, y);
    // A channel is scaled to 0..255, rounded and allowed 4 steps either way: 0.12 gives 30.6,
    // rounded to 31, so 27 to 35 pass. Alpha is not compared.
    auto close = [](uint8_t v, float f) { return std::abs(static_cast<int>(v) - static_cast<int>(f * 255 + 0.5f)) <= 4; };
    if (close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

TEST(WidgetRender, AScrolledListDrawsOnlyInsideItsViewport) {
    ListUi ui(30, true);
    Backdrop(ui);
    ui.e->RunFrames(1);
    ui.scroll->SetVerticalNormalizedPosition(0.5f);  // rows run on far above and below the viewport
    const Image frame = Shot(ui, "widget-scroll-list.png");
    // The viewport spans x 120..420, y 280..680; rows fill its width less 5 px each side.
    for (int y : {270, 278, 682, 690, 900}) EXPECT_TRUE(Shows(frame, 270, y, kBackdrop)) << "row drawn outside the viewport";
    EXPECT_TRUE(Shows(frame, 115, 480, kBackdrop));
    int rowPixels = 0;
    // Counts panel-coloured pixels down x = 135, 10 px inside the rows' left edge at 125. The
    // column has 678 - 282 = 396 pixels, so the limit of 250 asks for about 63% of them.
    for (int y = 282; y < 678; ++y) rowPixels += Shows(frame, 135, y, kPanel);
    EXPECT_GT(rowPixels, 250);  // rows fill most of it
}

TEST(WidgetRender, TogglesShowTheirCheckMarkOnlyWhileOn) {
    Ui ui(true);
    Backdrop(ui);
    auto& group = ui.canvasObject->AddComponent<engine::ToggleGroup>();
    engine::Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
        // A canvas unit is half a pixel and the window's centre is (270, 480), so offsets of -200,
        // 0 and 200 units put the boxes at x 170, 270 and 370.
        auto& box = ui.Image("toggle", nullptr, {120, 120}, {static_cast<float>(i - 1) * 200, 0}, kPanel);
        toggles[i] = &box.gameObject().AddComponent<engine::Toggle>();
        // The check is 35 px wide in the middle of a 60 px box, so the box's centre pixel is green
        // with the mark shown and panel-coloured without it.
        toggles[i]->graphic = &ui.Image("check", &box.gameObject(), {70, 70}, {}, Color{0.2f, 0.6f, 0.3f, 1});
        toggles[i]->SetGroup(&group);
    }
    ui.e->RunFrames(1);
    ui.Tap({370, 480});
    const Image frame = Shot(ui, "widget-toggles.png");
    EXPECT_TRUE(Shows(frame, 170, 480, kPanel));
    EXPECT_TRUE(Shows(frame, 270, 480, kPanel));
    EXPECT_TRUE(Shows(frame, 370, 480, Color{0.2f, 0.6f, 0.3f, 1}));
}

TEST(WidgetRender, ASliderFillsUpToItsHandle) {
    Ui ui(true);
    Backdrop(ui);
    auto& track = ui.Image("slider", nullptr, {800, 40}, {}, Color{0.35f, 0.35f, 0.4f, 1});
    auto& slider = track.gameObject().AddComponent<engine::Slider>();
    auto& fill = ui.Image("fill", &track.gameObject(), {0, 0}, {}, Color{0.25f, 0.75f, 0.35f, 1});
    // Both anchors start at the left edge and the size is zero, so the fill has no width of its
    // own; what shows of it later comes from the slider's value.
    fill.rectTransform()->anchorMin = {0, 0};
    fill.rectTransform()->anchorMax = {0, 1};
    auto& handle = ui.Image("handle", &track.gameObject(), {60, 90}, {}, Color::White());
    slider.fillRect = fill.rectTransform();
    slider.handleRect = handle.rectTransform();
    ui.e->RunFrames(1);
    // The track is 400 px wide from x 70, so 30% of it is x 190. The handle, 30 px wide, then
    // covers 175 to 205, which leaves x 100 to the fill and x 300 to the bare track.
    ui.Tap({70 + 400 * 0.3f, 480});
    EXPECT_NEAR(slider.value(), 0.3f, 0.01f);
    const Image frame = Shot(ui, "widget-slider.png");
    EXPECT_TRUE(Shows(frame, 100, 480, Color{0.25f, 0.75f, 0.35f, 1}));
    EXPECT_TRUE(Shows(frame, 190, 480, Color::White()));  // the handle at 30%
    EXPECT_TRUE(Shows(frame, 300, 480, Color{0.35f, 0.35f, 0.4f, 1}));
}

TEST(WidgetRender, AFocusedInputFieldShowsItsTextAndCaret) {
    Ui ui(true);
    Backdrop(ui);
    auto& box = ui.Image("field", nullptr, {700, 110}, {0, 200}, Color::White());
    auto& field = box.gameObject().AddComponent<engine::InputField>();
    GameObject& textObject = ui.e->CreateObject("text", &box.gameObject());
    textObject.AddComponent<RectTransform>().Stretch(20);
    auto& text = textObject.AddComponent<engine::Text>();
    text.color = Color::Black();
    text.alignment = engine::TextAlignment::Left;
    text.wrap = false;
    text.fontSize = 50;
    field.textComponent = &text;
    auto& empty = ui.Image("empty field", nullptr, {700, 110}, {0, -100}, Color::White());
    auto& emptyField = empty.gameObject().AddComponent<engine::InputField>();
    engine::Text& hint = ui.Label(empty.gameObject(), "Your name");
    hint.color = Color{0.6f, 0.6f, 0.6f, 1};
    emptyField.placeholder = &hint;
    emptyField.textComponent = &ui.Label(empty.gameObject(), "");
    ui.e->RunFrames(1);
    // 200 units up is 100 px, so the first field's centre is at y 380. The tap gives it the focus;
    // the second field stays untouched and shows its placeholder.
    ui.Tap({270, 380});
    // The last character takes three bytes in UTF-8, so this is 8 characters in 10 bytes.
    ui.input->TextInput("Player \xE5\xA5\xBD");
    ui.e->RunFrames(1);
    ASSERT_TRUE(field.caretVisible());
    const Image frame = Shot(ui, "widget-input-field.png");
    // The test makes no object named Caret; the field adds it under its text. Its rectangle is
    // read after the shot, so it belongs to the frame just drawn.
    const engine::Rect caret = textObject.FindChild("Caret")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(Shows(frame, static_cast<int>(caret.x + caret.width / 2), static_cast<int>(caret.y + caret.height / 2), Color::Black()));
}

TEST(WidgetRender, AnOpenDropdownListsItsOptionsInFront) {
    Ui ui(true);
    Backdrop(ui);
    auto& box = ui.Image("dropdown", nullptr, {600, 100}, {0, 300}, kPanel);
    auto& dropdown = box.gameObject().AddComponent<engine::Dropdown>();
    dropdown.captionText = &ui.Label(box.gameObject(), "");
    GameObject& t = ui.e->CreateObject("Template", &box.gameObject());
    auto& rt = t.AddComponent<RectTransform>();
    // Anchored along the box's bottom edge, with the pivot at its own top, the list hangs below
    // the box at full width. The box spans y 305 to 355, so a list of 300 units reaches from 355
    // to 505.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {0, 300};
    t.AddComponent<engine::UIImage>().color = Color{0.3f, 0.3f, 0.35f, 1};
    t.SetActive(false);
    dropdown.templateRect = &rt;
    dropdown.itemColor = Color{0.97f, 0.97f, 1, 1};
    dropdown.options = {"English", "Deutsch", "\xE4\xB8\xAD\xE6\x96\x87"};
    dropdown.SetValueWithoutNotify(1);
    // The square covers x 195 to 345 and y 405 to 555. As a later sibling it would hide a list
    // that was drawn in the box's own turn.
    ui.Image("later sibling", nullptr, {300, 300}, {0, 0}, Color{0.8f, 0.3f, 0.3f, 1});  // the list covers it
    ui.e->RunFrames(1);
    ui.Tap({270, 330});
    ASSERT_TRUE(dropdown.IsExpanded());
    const Image frame = Shot(ui, "widget-dropdown.png");
    EXPECT_TRUE(Shows(frame, 300, 470, Color{0.97f, 0.97f, 1, 1}));  // third row over the red square
    // y 430 is in the middle third of the list's 150 px, where the second of three options
    // belongs, and x 140 is clear of the red square. The test sets no colour for the mark; this
    // green is the dropdown's own.
    EXPECT_TRUE(Shows(frame, 140, 430, Color{0.2f, 0.6f, 0.3f, 1}));  // the chosen row's check mark
}

TEST(WidgetRender, ARawImageShowsThePartOfItsTextureInItsUvRect) {
    Ui ui(true);
    Backdrop(ui);
    auto texture = std::make_shared<Image>(64, 64);
    engine::Painter p(*texture);
    p.FillRect({0, 0, 32, 32}, Color{1, 0, 0, 1});    // top left
    p.FillRect({32, 0, 32, 32}, Color{0, 1, 0, 1});   // top right
    p.FillRect({0, 32, 32, 32}, Color{0, 0, 1, 1});   // bottom left
    p.FillRect({32, 32, 32, 32}, Color{1, 1, 0, 1});  // bottom right
    auto whole = &ui.Element("whole", nullptr, {400, 400}, {-250, 300}).AddComponent<engine::RawImage>();
    whole->texture = texture;
    auto quarter = &ui.Element("top right quarter", nullptr, {400, 400}, {250, 300}).AddComponent<engine::RawImage>();
    quarter->texture = texture;
    // v counts up from the bottom while the painter's y counts down, so 0.5 to 1 both ways picks
    // texture pixels x 32..63, y 0..31, the green quarter.
    quarter->uvRect = {0.5f, 0.5f, 0.5f, 0.5f};
    ui.Element("no texture", nullptr, {400, 200}, {0, -300}).AddComponent<engine::RawImage>().color = Color{1, 0.5f, 0, 1};
    const Image frame = Shot(ui, "widget-raw-image.png");
    // The whole picture covers x 45 to 245 and y 230 to 430, so this point is in its top left
    // quarter and the next one in its bottom right.
    EXPECT_TRUE(Shows(frame, 60, 260, Color{1, 0, 0, 1}));
    EXPECT_TRUE(Shows(frame, 180, 380, Color{1, 1, 0, 1}));
    for (int x : {300, 350, 450}) EXPECT_TRUE(Shows(frame, x, 330, Color{0, 1, 0, 1}));  // all of it green
    EXPECT_TRUE(Shows(frame, 270, 630, Color{1, 0.5f, 0, 1}));
}

}  // namespace
