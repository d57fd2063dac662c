#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Render/Fonts.h"

namespace {

using engine::Engine;
using engine::Fonts;
using engine::FontsOptions;
using engine::TextStyle;

struct ErrorLog {
    explicit ErrorLog(Engine& e) {
        e.log().printToStderr = false;
        e.log().OnMessage.Subscribe([this](engine::LogLevel level, std::string text) {
            if (level == engine::LogLevel::Error) lines.push_back(std::move(text));
        });
    }
    std::vector<std::string> lines;
};

int InkPixels(const engine::Image& image) {
    int n = 0;
    for (const auto& p : image.pixels()) n += p.a > 128 ? 1 : 0;
    return n;
}

TEST(Fonts, AMissingFontFileIsReportedOnceAndTheOtherFacesCarryOn) {
    auto e = Engine::CreateManual();
    ErrorLog log(*e);
    FontsOptions options;
    options.regular = "/nonexistent/DejaVuSans.ttf";
    Fonts& fonts = e->AddService<Fonts>(options);
    TextStyle style;
    style.size = 24;
    const auto first = fonts.Render("Hello", style);
    fonts.Render("Hello again", style);
    fonts.Measure("More", style);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("/nonexistent/DejaVuSans.ttf"), std::string::npos);
    ASSERT_TRUE(first);  // the fallback face draws Latin too
    EXPECT_GT(InkPixels(*first), 20);
}

TEST(Fonts, WithNoFontAtAllTextDrawsNothingAndTheGameGoesOn) {
    auto e = Engine::CreateManual();
    ErrorLog log(*e);
    FontsOptions options;
    options.regular = options.bold = options.fallback = "/nonexistent/font.ttf";
    Fonts& fonts = e->AddService<Fonts>(options);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fonts.Render("Hello", {}), nullptr);
        EXPECT_EQ(fonts.Measure("Hello", {}).x, 0);
    }
    EXPECT_EQ(log.lines.size(), 1u);  // one path, one line, however often text is asked for
    EXPECT_FALSE(fonts.Available());
}

TEST(Fonts, WrapsToTheWidthAndFallsBackForChineseAndJapanese) {
    auto e = Engine::CreateManual();
    ErrorLog log(*e);
    Fonts& fonts = e->Get<Fonts>();
    TextStyle style;
    style.size = 20;
    const int line = fonts.LineHeight(20);
    ASSERT_GT(line, 0);

    const std::string sentence = "The quick brown fox jumps over the lazy dog again and again";
    const auto one = fonts.Measure(sentence, style);
    style.wrapWidth = 200;
    const auto wrapped = fonts.Measure(sentence, style);
    EXPECT_LE(wrapped.x, 200);
    EXPECT_GE(wrapped.y, 3.0f * static_cast<float>(line));
    EXPECT_GT(one.x, 400);

    // Chinese and Japanese come from the fallback face and wrap between characters.
    const auto cjk = fonts.Render("你好世界。こんにちは、世界。", style);
    ASSERT_TRUE(cjk);
    EXPECT_LE(cjk->width(), 200);
    EXPECT_GT(cjk->height(), line);
    EXPECT_GT(InkPixels(*cjk), 100);

    // Render matches Measure, and the same request is served from the cache.
    const auto image = fonts.Render(sentence, style);
    ASSERT_TRUE(image);
    EXPECT_EQ(static_cast<float>(image->width()), wrapped.x);
    EXPECT_EQ(static_cast<float>(image->height()), wrapped.y);
    EXPECT_EQ(fonts.Render(sentence, style), image);
    EXPECT_TRUE(log.lines.empty());
}

TEST(Fonts, ExplicitLineBreaksAndAlignment) {
    auto e = Engine::CreateManual();
    Fonts& fonts = e->Get<Fonts>();
    TextStyle style;
    style.size = 20;
    const int line = fonts.LineHeight(20);
    EXPECT_NEAR(fonts.Measure("a\nb\nc", style).y, 2 * line + fonts.Measure("a", style).y, 1);

    // A short line under a long one: on the left when left-aligned, on the right when right-aligned.
    auto inkColumns = [](const engine::Image& image, int row0, int row1) {
        int first = image.width(), last = -1;
        for (int y = row0; y < row1; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.at(x, y).a > 100) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    style.align = engine::TextAlign::Left;
    const auto left = fonts.Render("WWWWWWWW\ni", style);
    style.align = engine::TextAlign::Right;
    const auto right = fonts.Render("WWWWWWWW\ni", style);
    ASSERT_TRUE(left && right);
    const auto l = inkColumns(*left, line, left->height());
    const auto r = inkColumns(*right, line, right->height());
    EXPECT_LT(l.second, left->width() / 4);
    EXPECT_GT(r.first, right->width() * 3 / 4);
}

}  // namespace
