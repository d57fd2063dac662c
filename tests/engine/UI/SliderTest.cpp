/*
 * Checks how a slider limits and rounds its value, moves its fill and handle, and answers touches.
 * The fixture builds the slider with both parts and logs each reported value, so a test can
 * compare the exact sequence of events. Values come in either from code through SetValue or from a
 * pointer position along x, and both routes obey the range and the whole-number setting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "UiFixture.h"
#include "engine/UI/Slider.h"

namespace {

using engine::Slider;
using uitest::Color;
using uitest::GameObject;
using uitest::RectTransform;
using uitest::Ui;
using uitest::Vec2;

// A slider 800 units wide (400 px, screen x 70..470) with a fill area and a handle area.
struct SliderUi : Ui {
    // The fill has zero size and both x anchors at 0, so its width comes only from the anchorMax.x
    // that the slider moves. The handle keeps its 60x100 size and shifts with its anchors. Both
    // areas stretch over the whole slider, so fractions map to its full 400 px.
    SliderUi() {
        auto& background = Image("slider", nullptr, {800, 60}, {}, Color{0.3f, 0.3f, 0.3f, 1});
        slider = &background.gameObject().AddComponent<Slider>();
        GameObject& fillArea = e->CreateObject("fill area", &background.gameObject());
        fillArea.AddComponent<RectTransform>().Stretch();
        auto& fill = Image("fill", &fillArea, {0, 0}, {}, Color{0.2f, 0.7f, 0.3f, 1});
        fill.rectTransform()->anchorMin = {0, 0};
        fill.rectTransform()->anchorMax = {0, 1};
        GameObject& handleArea = e->CreateObject("handle area", &background.gameObject());
        handleArea.AddComponent<RectTransform>().Stretch();
        auto& handle = Image("handle", &handleArea, {60, 100});
        slider->fillRect = fill.rectTransform();
        slider->handleRect = handle.rectTransform();
        slider->onValueChanged.Subscribe([this](float v) { reported.push_back(v); });
    }
    static Vec2 AtFraction(float t) { return {70 + 400 * t, 480}; }

    Slider* slider = nullptr;
    std::vector<float> reported;
};

TEST(Slider, ValuesAreClampedAndWholeNumbersRounded) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float set, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so a plain clamp could let it through; here it has to
    // become the minimum, 2. With whole numbers on, 0.6 in the range 0.5 to 3.5 rounds to 1.
    const Case cases[] = {
        {"inside", 0, 1, false, 0.25f, 0.25f},
        {"below", 0, 1, false, -3, 0},
        {"above", 0, 1, false, 7, 1},
        {"whole, rounded down", 0, 10, true, 3.4f, 3},
        {"whole, rounded up", 0, 10, true, 3.6f, 4},
        {"whole, above", 0, 10, true, 12.7f, 10},
        {"whole, fractional range", 0.5f, 3.5f, true, 0.6f, 1},
        {"not a number", 2, 5, false, nan, 2},
        {"reversed range", 5, 1, false, 9, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliderUi ui;
        // The range and rounding are set before the value, because SetValue applies the ones in
        // force when it is called.
        ui.slider->minValue = c.min;
        ui.slider->maxValue = c.max;
        ui.slider->wholeNumbers = c.whole;
        ui.slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(ui.slider->value(), c.expected);
    }
}

TEST(Slider, FillAndHandleFollowTheValue) {
    SliderUi ui;
    ui.slider->minValue = 10;
    ui.slider->maxValue = 20;
    ui.slider->SetValue(12.5f);
    EXPECT_FLOAT_EQ(ui.slider->normalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(ui.slider->fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(ui.slider->handleRect->anchorMin.x, 0.25f);
    // A quarter of 400 px is 100, which puts the handle's centre at 70 + 100 = 170. No frame has
    // run since SetValue, so the anchors must move at once.
    EXPECT_NEAR(ui.slider->fillRect->ScreenRect().width, 100, 0.01f);
    EXPECT_NEAR(Ui::CentreOf(ui.slider->handleRect->gameObject()).x, 170, 0.01f);
    EXPECT_EQ(ui.reported, std::vector<float>{12.5f});
    ui.slider->SetValue(12.5f);  // no change, no event
    EXPECT_EQ(ui.reported.size(), 1u);
}

TEST(Slider, PressAndDragMoveTheValueAlongX) {
    SliderUi ui;
    ui.slider->maxValue = 8;
    ui.slider->wholeNumbers = true;
    ui.e->RunFrames(1);
    ui.Down(SliderUi::AtFraction(0.5f));
    EXPECT_EQ(ui.slider->value(), 4);
    // 0.74 of 8 is 5.92, which rounds to 6.
    ui.MoveTo({SliderUi::AtFraction(0.74f).x, 560});  // off the slider vertically: still follows x
    EXPECT_EQ(ui.slider->value(), 6);
    ui.MoveTo({600, 480});  // past the right end
    EXPECT_EQ(ui.slider->value(), 8);
    ui.MoveTo({0, 480});
    ui.Up({0, 480});
    EXPECT_EQ(ui.slider->value(), 0);
    // The release at x 0 repeats the value of the last move, so it adds no fifth entry.
    EXPECT_EQ(ui.reported, (std::vector<float>{4, 6, 8, 0}));

    ui.slider->interactable = false;
    ui.Drag(SliderUi::AtFraction(0.2f), SliderUi::AtFraction(0.9f));
    EXPECT_EQ(ui.slider->value(), 0);
}

}  // namespace
