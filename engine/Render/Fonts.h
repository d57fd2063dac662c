#pragma once
// Text to images. Fonts lays out UTF-8 text (explicit line breaks, wrapping
// to a width, left/centre/right alignment, bold) and draws it with SDL_ttf
// into an engine::Image, cached by (text, size, style, colour, wrap width).
//
// Faces: DejaVu Sans (and its Bold) for what it covers; WenQuanYi Micro Hei
// for every character DejaVu lacks (Chinese, Japanese), chosen character by
// character, all on one baseline. Wrapping breaks at spaces, and anywhere
// between CJK characters; a word longer than the width breaks where it must.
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
// line-breaking rules beyond spaces and CJK (no hyphenation, no kinsoku).
#include <cstdint>
#include <memory>
#include <string>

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

    // Whether at least one face could be loaded (loads the faces on first use).
    bool Available();
    size_t cachedImages() const;
    void ClearCache();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
