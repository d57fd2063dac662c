#pragma once
// Text to images. Fonts lays out UTF-8 text (explicit line breaks, wrapping
// to a width, left/centre/right alignment, bold) and draws it with SDL_ttf
// into an engine::Image, cached by (text, size, style, colour, wrap width).
//
// Faces: DejaVu Sans (and its Bold) for what it covers; WenQuanYi Micro Hei
// for every character DejaVu lacks (Chinese, Japanese), chosen character by
// character, all on one baseline. Wrapping breaks where the Unicode line
// breaking rules of the text's language allow (ICU's line-break iterator for
// the locale set with SetLocale): after spaces and hyphens, between most CJK
// characters but never before closing punctuation such as "。" or "）", and in
// Japanese, with the locale "ja@lw=phrase", only between phrases, so words
// stay whole. A word longer than the width breaks where it must.
//
// A font file that cannot be read is reported once (one error line through
// the engine's log) and left out; the other faces carry on. With no face at
// all, Render returns nothing and Measure zero: the game goes on without text.
//
// Sizes are pixels (the em size). The UI's Text asks for its size times the
// canvas scale, so text is rasterised at the pixel size it is shown at.
//
// What it deliberately does not do: complex-script shaping (Arabic, Indic),
// right-to-left text, colour emoji, kerning between two faces, italics,
// hyphenation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "engine/Render/Image.h"

namespace engine {

struct FontsOptions {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string fallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    size_t cachePixelBudget = 16u << 20;  // cached text images' total pixels before the oldest go
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    int size = 32;             // pixels
    bool bold = false;
    Color color = Color::White();
    int wrapWidth = 0;         // pixels; 0 = no wrapping
    TextAlign align = TextAlign::Left;  // of the lines within the block
};

class Fonts final : public Service {
public:
    explicit Fonts(Engine& engine, FontsOptions options = {});
    ~Fonts() override;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    using Service::Render;  // the frame hook, which fonts do not use
    // The text as an image just large enough for it; null for empty text or when no font could be loaded.
    ImagePtr Render(const std::string& utf8, const TextStyle& style);
    // The pixel size Render's image would have.
    Vec2 Measure(const std::string& utf8, const TextStyle& style);
    // The distance between two lines' baselines at this size.
    int LineHeight(int size, bool bold = false);

    // The language text is broken into lines for, as an ICU locale id ("en", "ru",
    // "ja@lw=phrase"); "" is the root rules. Cached images of another locale are dropped.
    void SetLocale(const std::string& locale);
    const std::string& locale() const;

    // The lines Render would draw, each as UTF-8 (spaces at their ends trimmed).
    std::vector<std::string> Lines(const std::string& utf8, const TextStyle& style);
    // Where lines may break in a paragraph (no line breaks in it): for each code point, whether
    // a line may start with it. The first is always false.
    std::vector<bool> BreakOpportunities(const std::string& utf8);

    // Whether at least one face could be loaded (loads the faces on first use).
    bool Available();
    size_t cachedImages() const;
    void ClearCache();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
