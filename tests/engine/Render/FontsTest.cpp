/*
 * Drives the Fonts service of a manually stepped engine and checks the images, sizes, line splits
 * and error messages it gives back. Each test builds its own engine, so no cache or locale carries
 * over between tests. The service comes either from AddService with chosen font paths or from Get
 * with the defaults. Style is passed with each call, but the locale is state of the service and
 * has to be set before the text is split. Where errors matter, a log collector is attached before
 * the service is obtained, so that failures while loading are caught too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "rules/Utf8.h"
#include "engine/Render/Fonts.h"

namespace {

using engine::Engine;
using engine::Fonts;
using engine::FontsOptions;
using engine::TextStyle;

// The subscribed handler captures this, so the object has to stay at one address while the engine
// logs.
struct ErrorLog {
    explicit ErrorLog(Engine& e) {
        e.log().printToStderr = false;
        e.log().OnMessage.Subscribe([this](engine::LogLevel level, std::string text) {
            if (level == engine::LogLevel::Error) lines.push_back(std::move(text));
        });
    }
    std::vector<std::string> lines;
};

// Counts pixels more than about half opaque, so faint antialiased edges do not pass for ink.
int InkPixels(const engine::Image& image) {
    int n = 0;
    for (const auto& p : image.pixels()) n += p.a > 128 ? 1 : 0;
    return n;
}

TEST(Fonts, AMissingFontFileIsReportedOnceAndTheOtherFacesCarryOn) {
    auto e = Engine::CreateManual();
    ErrorLog log(*e);
    FontsOptions options;
    // Only the regular face is replaced; bold and fallback keep their default paths.
    options.regular = "/nonexistent/DejaVuSans.ttf";
    Fonts& fonts = e->AddService<Fonts>(options);
    TextStyle style;
    style.size = 24;
    const auto first = fonts.Render("Hello", style);
    // A different string from the first, so a cached image cannot hide a second report of the same
    // missing file.
    fonts.Render("Hello again", style);
    fonts.Measure("More", style);
    // Must be an ASSERT, because the next line indexes the first entry.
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
    // Measured before wrapWidth was set, so this is the unwrapped width; at over 400 px the
    // sentence is expected to need at least three lines of 200.
    EXPECT_GT(one.x, 400);

    // Chinese and Japanese come from the fallback face and wrap between characters.
    const auto cjk = fonts.Render("你好世界。こんにちは、世界。", style);
    ASSERT_TRUE(cjk);
    EXPECT_LE(cjk->width(), 200);
    // Taller than one line means the text wrapped although it contains no spaces.
    EXPECT_GT(cjk->height(), line);
    EXPECT_GT(InkPixels(*cjk), 100);

    // Render matches Measure, and the same request is served from the cache.
    const auto image = fonts.Render(sentence, style);
    ASSERT_TRUE(image);
    EXPECT_EQ(static_cast<float>(image->width()), wrapped.x);
    EXPECT_EQ(static_cast<float>(image->height()), wrapped.y);
    // Compares pointers, not pixels: it holds only if the second call returns the very same image.
    EXPECT_EQ(fonts.Render(sentence, style), image);
    EXPECT_TRUE(log.lines.empty());
}

TEST(Fonts, ExplicitLineBreaksAndAlignment) {
    auto e = Engine::CreateManual();
    Fonts& fonts = e->Get<Fonts>();
    TextStyle style;
    style.size = 20;
    const int line = fonts.LineHeight(20);
    // Three lines are two full line advances plus the measured height of a single line; the
    // tolerance of 1 absorbs rounding.
    EXPECT_NEAR(fonts.Measure("a\nb\nc", style).y, 2 * line + fonts.Measure("a", style).y, 1);

    // A short line under a long one: on the left when left-aligned, on the right when right-aligned.
    auto inkColumns = [](const engine::Image& image, int row0, int row1) {
        // Both start outside the image so that the first inked pixel replaces them; row1 is
        // exclusive.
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
    // Starting at row "line" skips the row of W's, so only the "i" is measured.
    const auto l = inkColumns(*left, line, left->height());
    const auto r = inkColumns(*right, line, right->height());
    EXPECT_LT(l.second, left->width() / 4);
    EXPECT_GT(r.first, right->width() * 3 / 4);
}

}  // namespace

namespace {

// The text cut at every place a line may start.
std::vector<std::string> Pieces(Fonts& fonts, const std::string& text) {
    // The flags are indexed by code point, while the text is walked by bytes. For "你好" i goes 0,
    // 3, 6 as point goes 0, 1, 2.
    const std::vector<bool> can = fonts.BreakOpportunities(text);
    // Begins with one piece, so empty text yields a single empty string.
    std::vector<std::string> pieces(1);
    size_t point = 0;
    for (size_t i = 0; i < text.size(); ++point) {
        const size_t length = rules::DecodeUtf8At(text, i).length;
        if (point < can.size() && can[point]) pieces.emplace_back();
        pieces.back() += text.substr(i, length);
        i += length;
    }
    return pieces;
}

TEST(Fonts, LinesBreakWhereTheLanguageAllows) {
    struct Case {
        const char* locale;
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        // Latin: after spaces; an apostrophe keeps its word whole.
        {"fr", "Contre l'ordinateur, désactivé", {"Contre ", "l'ordinateur, ", "désactivé"}},
        // Japanese by phrases: words whole, and "。" and "！" stay with the word before them.
        {"ja@lw=phrase", "あなたのバクテリアは青色。赤より先に盤面を占領しよう！",
         {"あなたの", "バクテリアは", "青色。", "赤より", "先に", "盤面を", "占領", "しよう！"}},
        // Chinese between characters, but never before closing punctuation.
        {"zh", "你好世界。", {"你", "好", "世", "界。"}},
    };
    auto e = Engine::CreateManual();
    ErrorLog log(*e);
    Fonts& fonts = e->Get<Fonts>();
    for (const Case& c : cases) {
        // BreakOpportunities takes only the text, so the locale must be switched before each
        // split.
        fonts.SetLocale(c.locale);
        EXPECT_EQ(Pieces(fonts, c.text), c.pieces) << c.locale;
    }
    EXPECT_TRUE(log.lines.empty());
}

// At any width wrapped Japanese starts no line with closing punctuation, even where a phrase
// wider than the line has to break inside; at widths that hold every phrase, lines end where
// phrases end.
TEST(Fonts, WrappedJapaneseKeepsPhrasesAndPunctuationTogether) {
    auto e = Engine::CreateManual();
    ErrorLog log(*e);
    Fonts& fonts = e->Get<Fonts>();
    fonts.SetLocale("ja@lw=phrase");
    const std::string text = "相手のバクテリアの隣に置くと、それを自分の色に変えられます。盤面を占領しよう！";
    const std::vector<std::string> phrases = Pieces(fonts, text);
    TextStyle style;
    style.size = 24;
    // Still unwrapped here. The loop below stops short of this width, which is why every pass
    // expects at least two lines.
    const int whole = static_cast<int>(fonts.Measure(text, style).x);
    int widestPhrase = 0;
    for (const std::string& phrase : phrases) widestPhrase = std::max(widestPhrase, static_cast<int>(fonts.Measure(phrase, style).x));
    const std::string closing[] = {"。", "、", "！"};
    for (int width = 50; width < whole; width += 23) {
        style.wrapWidth = width;
        const std::vector<std::string> lines = fonts.Lines(text, style);
        ASSERT_GT(lines.size(), 1u) << width;
        std::string joined;
        for (const std::string& line : lines) {
            // rfind from position 0 can match only at the start, so this tests "does not begin
            // with the mark".
            for (const std::string& mark : closing) EXPECT_NE(line.rfind(mark, 0), 0u) << width << ": " << line;
            joined += line;
            // Some phrase may have to break inside at this width, so only the phrase-end check is
            // skipped; joined has already grown for the final comparison.
            if (width < widestPhrase) continue;
            std::string prefix;
            // The text up to this line's end must equal the first k phrases for some k. With
            // phrases "あなたの" and "バクテリアは", ending after the second matches at k = 2, while ending
            // at "あなたのバクテ" matches none.
            bool atPhraseEnd = false;
            for (const std::string& phrase : phrases) {
                prefix += phrase;
                atPhraseEnd = atPhraseEnd || prefix == joined;
            }
            EXPECT_TRUE(atPhraseEnd) << width << ": " << line;
        }
        // Wrapping may only cut the text, never drop or repeat a character.
        EXPECT_EQ(joined, text);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST(Fonts, ChangingTheLocaleRelaysText) {
    auto e = Engine::CreateManual();
    Fonts& fonts = e->Get<Fonts>();
    TextStyle style;
    style.size = 24;
    const std::string text = "あなたのバクテリアは青色。";
    // Room for exactly the first seven characters, which end inside "バクテリアは". Breaking by
    // characters can fill the line, while breaking by phrases has to stop after "あなたの".
    style.wrapWidth = static_cast<int>(fonts.Measure("あなたのバクテ", style).x);
    fonts.SetLocale("ja");
    const auto byCharacters = fonts.Lines(text, style);
    fonts.SetLocale("ja@lw=phrase");
    EXPECT_EQ(fonts.locale(), "ja@lw=phrase");
    // Same text and style as before, so lines remembered from the previous locale would make the
    // two results equal.
    const auto byPhrases = fonts.Lines(text, style);
    EXPECT_NE(byCharacters, byPhrases);
    ASSERT_FALSE(byPhrases.empty());
    EXPECT_EQ(byPhrases.front(), "あなたの");
}

}  // namespace
