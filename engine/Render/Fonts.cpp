// Fonts: sections
//   1. faces: files read once, SDL_ttf fonts opened per size
//   2. layout: UTF-8 to glyphs, each from the face that has it, wrapped into lines where the
//      language's line-breaking rules allow
//   3. drawing the lines into an image
//   4. the cache
#include "rules/Utf8.h"
#include "engine/Render/Fonts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/Render/Detail/PixelOps.h"

namespace engine {

namespace {

// ---- 2. layout helpers

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    // Each code point takes at least one byte, so the byte count is enough room. The loop ends
    // only if every decoded length is at least 1, malformed bytes included.
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const rules::Utf8CodePoint next = rules::DecodeUtf8At(s, i);
        out.push_back(next.codePoint);
        i += next.length;
    }
    return out;
}


// Tabs are not listed because Lay has turned them into plain spaces before Wrap sees them.
bool IsSpace(uint32_t cp) { return cp == ' ' || cp == 0x3000 || cp == 0xA0; }

// Closing punctuation, "!" and the like, and marks such as "ー": never the first on a line.
bool StartsNoLine(uint32_t cp) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_LINE_BREAK)) {
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_INFIX_NUMERIC:
        case U_LB_NONSTARTER:
        case U_LB_CONDITIONAL_JAPANESE_STARTER: return true;
        default: return false;
    }
}

// Scripts written without spaces: with no line-break rules at hand, a line may break between any two.
bool BreaksAnywhere(uint32_t cp) {
    // The ranges take in CJK radicals, kana and ideographs, Hangul syllables, compatibility
    // ideographs, full-width forms and the supplementary ideographs.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// The font and the advance are settled once in Lay, so Wrap, Runs and Draw work from plain numbers
// without asking SDL_ttf about the glyph again.
struct Glyph {
    uint32_t cp;
    int font;     // 0: primary, 1: fallback
    int advance;
};

using Line = std::vector<Glyph>;

}  // namespace

struct Fonts::Impl {
    Impl(Engine& e, FontsOptions o) : engine(e), options(std::move(o)) {}
    // Fonts must close before TTF_Quit. The face bytes they read from are members, so they are
    // still alive while this body runs.
    ~Impl() {
        for (auto& [key, font] : open) TTF_CloseFont(font);
        open.clear();
        if (ttfStarted) TTF_Quit();
    }

    Engine& engine;
    FontsOptions options;

    // ---- 1. faces

    struct Face {
        // Open fonts read straight from this memory, so it must not be resized or freed while any
        // of them is in `open`.
        std::vector<char> data;
        bool ok = false;
    };
    // The order matches the `paths` array in LoadFaces, which is indexed by these values.
    enum FaceId { kRegular, kBold, kFallback, kFaceCount };
    Face faces[kFaceCount];
    bool loaded = false;
    bool ttfStarted = false;
    std::map<uint64_t, TTF_Font*> open;  // (face, size, synthetic bold) -> font

    void LoadFaces() {
        if (loaded) return;
        // Set before the work, so a failure is neither retried nor logged again. If SDL_ttf cannot
        // start, every face keeps ok == false and FontsFor returns two nulls.
        loaded = true;
        if (TTF_Init() != 0) {
            engine.log().Error(std::string("Fonts: cannot start SDL_ttf: ") + TTF_GetError());
            return;
        }
        ttfStarted = true;
        const std::string* paths[kFaceCount] = {&options.regular, &options.bold, &options.fallback};
        for (int i = 0; i < kFaceCount; ++i) {
            const std::string& path = *paths[i];
            if (path.empty()) continue;
            // Only the face just before is compared: if regular and bold name the same unreadable
            // file, one error line is written, not two.
            if (i > 0 && path == *paths[i - 1] && !faces[i - 1].ok) continue;  // already reported
            std::ifstream file(path, std::ios::binary);
            if (file) faces[i].data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            faces[i].ok = !faces[i].data.empty();
            if (!faces[i].ok) engine.log().Error("Fonts: cannot read font file " + path + "; text it would draw is left out");
        }
    }

    TTF_Font* Font(int face, int size, bool syntheticBold) {
        // The size fills the low 32 bits, the synthetic bold flag is bit 32 and the face starts at
        // bit 40, so no two combinations collide. Fallback at size 24 with synthetic bold is 2 <<
        // 40 | 1 << 32 | 24.
        const uint64_t key = static_cast<uint64_t>(face) << 40 | static_cast<uint64_t>(syntheticBold) << 32 | static_cast<uint32_t>(size);
        if (auto it = open.find(key); it != open.end()) return it->second;
        TTF_Font* font = nullptr;
        Face& f = faces[face];
        if (f.ok) {
            SDL_RWops* rw = SDL_RWFromConstMem(f.data.data(), static_cast<int>(f.data.size()));
            // The 1 hands the stream to SDL_ttf, which closes it even when opening fails, so it is
            // not freed here. Index 0 picks the first face of a collection such as a .ttc.
            font = rw ? TTF_OpenFontIndexRW(rw, 1, size, 0) : nullptr;
            if (!font) {
                engine.log().Error(std::string("Fonts: cannot open a font: ") + TTF_GetError());
                // This gives up the face for every size, not just this one: FontsFor checks ok
                // before it calls Font, so the error is logged once and another face takes over.
                f.ok = false;
            } else if (syntheticBold) {
                TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            }
        }
        open[key] = font;
        return font;
    }

    // The primary and fallback fonts for a style; either may be null.
    std::pair<TTF_Font*, TTF_Font*> FontsFor(int size, bool bold) {
        LoadFaces();
        // The clamp keeps the size valid for SDL_ttf and within the key's low 32 bits.
        size = std::clamp(size, 1, 1024);
        TTF_Font* primary = nullptr;
        // A real bold face is preferred. If it is missing or fails to open, the regular face is
        // opened with SDL_ttf's synthetic bold instead.
        if (bold && faces[kBold].ok) primary = Font(kBold, size, false);
        if (!primary && faces[kRegular].ok) primary = Font(kRegular, size, bold);
        TTF_Font* fallback = faces[kFallback].ok ? Font(kFallback, size, bold) : nullptr;
        // With no primary the fallback moves into its place, so callers need to test only the
        // first of the pair: if that is null, there is no font at all.
        if (!primary) std::swap(primary, fallback);
        return {primary, fallback};
    }

    // ---- 2. layout

    struct Layout {
        std::vector<Line> lines;
        TTF_Font* fonts[2] = {nullptr, nullptr};
        // The descent is kept positive here, as a distance below the baseline.
        int lineHeight = 0, ascent = 0, descent = 0;
        int width = 0, height = 0;
        // Parallel to `lines`: Draw needs each line's own width to align it within the block.
        std::vector<int> lineWidths;
    };

    static std::string Utf8Of(const Line& line, size_t from, size_t to) {
        std::string s;
        for (size_t i = from; i < to; ++i) rules::AppendUtf8(s, line[i].cp);
        return s;
    }

    // Runs of one font within a line: [begin, end) index pairs.
    static std::vector<std::pair<size_t, size_t>> Runs(const Line& line) {
        // Fonts 0, 0, 1, 0 give [0, 2), [2, 3) and [3, 4). An empty line gives no runs, so nothing
        // is measured or drawn for it.
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t i = 0; i < line.size();) {
            size_t j = i + 1;
            while (j < line.size() && line[j].font == line[i].font) ++j;
            runs.push_back({i, j});
            i = j;
        }
        return runs;
    }

    // ---- line-break opportunities

    std::string localeId;
    std::unique_ptr<icu::BreakIterator> breaker;
    // Tells "not yet created" from "creation failed", so a locale without rules is reported once
    // until SetLocale resets this.
    bool breakerTried = false;

    icu::BreakIterator* Breaker() {
        if (breakerTried) return breaker.get();
        breakerTried = true;
        UErrorCode status = U_ZERO_ERROR;
        breaker.reset(icu::BreakIterator::createLineInstance(icu::Locale(localeId.c_str()), status));
        if (U_FAILURE(status) || !breaker) {
            breaker.reset();
            engine.log().Error("Fonts: no line-break rules for the locale \"" + localeId + "\" (" + u_errorName(status) +
                               "); lines break at spaces");
        }
        return breaker.get();
    }

    // For each code point, whether a line may start with it.
    std::vector<bool> Opportunities(const std::vector<uint32_t>& cps) {
        std::vector<bool> can(cps.size(), false);
        if (cps.size() < 2) return can;
        icu::BreakIterator* it = Breaker();
        if (!it) {
            // No line starts with a space, so spaces stay at the end of the line before. In "ab
            // cd" only index 3, the "c", is marked.
            for (size_t i = 1; i < cps.size(); ++i)
                can[i] = !IsSpace(cps[i]) && (IsSpace(cps[i - 1]) || BreaksAnywhere(cps[i]) || BreaksAnywhere(cps[i - 1]));
            return can;
        }
        // ICU speaks UTF-16: remember which code point each unit belongs to.
        icu::UnicodeString text;
        // A code point above U+FFFF takes two units: U+20000 followed by "a" gives {0, 0, 1, 2}.
        // The last entry stands for the end of the text.
        std::vector<size_t> pointAt;
        pointAt.reserve(cps.size() + 1);
        for (size_t i = 0; i < cps.size(); ++i) {
            const int32_t before = text.length();
            text.append(static_cast<UChar32>(cps[i]));
            for (int32_t u = before; u < text.length(); ++u) pointAt.push_back(i);
        }
        pointAt.push_back(cps.size());
        // The iterator is shared between calls and keeps no useful state from the last one, so it
        // must get this call's text before it is asked for boundaries.
        it->setText(text);
        // Starts at the first boundary after 0. The boundary at the end of the text maps to
        // cps.size() and is dropped below, since no code point starts there.
        for (int32_t at = it->following(0); at != icu::BreakIterator::DONE; at = it->next()) {
            const size_t point = pointAt[static_cast<size_t>(std::clamp(at, 0, text.length()))];
            if (point > 0 && point < cps.size()) can[point] = true;
        }
        return can;
    }

    // Fills lines greedily and appends them to `out`. An empty paragraph still adds one empty
    // line, which is how blank lines keep their height. With advances of 10 and a width of 35, "ab
    // cd" reaches 30 after the space; "c" would make 40, so "ab" is emitted and "cd" starts the
    // next line.
    void Wrap(const Line& paragraph, int wrapWidth, std::vector<Line>& out) {
        size_t lineStart = 0, lastBreak = 0;
        int width = 0;
        // Reads lineStart by reference, so it must be called before lineStart moves on to the next
        // line.
        auto emit = [&](size_t end) {
            size_t trimmed = end;
            while (trimmed > lineStart && IsSpace(paragraph[trimmed - 1].cp)) --trimmed;
            out.emplace_back(paragraph.begin() + static_cast<ptrdiff_t>(lineStart), paragraph.begin() + static_cast<ptrdiff_t>(trimmed));
        };
        if (wrapWidth <= 0) return emit(paragraph.size());
        std::vector<uint32_t> cps;
        cps.reserve(paragraph.size());
        for (const Glyph& g : paragraph) cps.push_back(g.cp);
        const std::vector<bool> can = Opportunities(cps);
        for (size_t i = 0; i < paragraph.size(); ++i) {
            const Glyph& g = paragraph[i];
            if (i > lineStart && can[i]) lastBreak = i;
            // Spaces may hang past the width: they are trimmed from the line's end.
            if (i > lineStart && !IsSpace(g.cp) && width + g.advance > wrapWidth) {
                // lastBreak counts only if it lies inside the current line; otherwise the break is
                // forced at this glyph. Backing off from closing punctuation stops at lineStart +
                // 1, so each emitted range holds at least one glyph and the loop moves forward.
                size_t breakAt = lastBreak > lineStart ? lastBreak : i;
                // A word too long breaks where it must, but still not before closing punctuation.
                if (breakAt == i)
                    while (breakAt > lineStart + 1 && StartsNoLine(paragraph[breakAt].cp)) --breakAt;
                emit(breakAt);
                lineStart = breakAt;
                while (lineStart < i && IsSpace(paragraph[lineStart].cp)) ++lineStart;
                width = 0;
                // Glyphs between the break and i were already passed and now belong to the new
                // line, so their advances are summed again. With a break at 3 and i at 6, glyphs 3
                // to 5 are counted here and glyph 6 just below.
                for (size_t k = lineStart; k < i; ++k) width += paragraph[k].advance;
                // Equal to lineStart means no break has been found in this line yet. None is lost
                // by this, because the break taken was the latest one seen.
                lastBreak = lineStart;
            }
            width += g.advance;
        }
        emit(paragraph.size());
    }

    Layout Lay(const std::string& utf8, const TextStyle& style) {
        Layout layout;
        auto [primary, fallback] = FontsFor(style.size, style.bold);
        // The empty layout has zero width and height, which Draw turns into a null image and
        // Measure into a zero size.
        if (!primary) return layout;
        layout.fonts[0] = primary;
        layout.fonts[1] = fallback;
        bool usedFallback = false;

        Line paragraph;
        auto finishParagraph = [&] {
            Wrap(paragraph, style.wrapWidth, layout.lines);
            paragraph.clear();
        };
        for (uint32_t cp : DecodeUtf8(utf8)) {
            // Dropped so that "\r\n" counts as one line break.
            if (cp == '\r') continue;
            if (cp == '\n') {
                // Each "\n" closes a paragraph and the call after the loop closes the last, so
                // "a\n\nb" gives three lines and a trailing "\n" adds an empty one.
                finishParagraph();
                continue;
            }
            if (cp == '\t') cp = ' ';
            int font = 0;
            // A character that neither font has stays with the primary.
            if (fallback && !TTF_GlyphIsProvided32(primary, cp) && TTF_GlyphIsProvided32(fallback, cp)) font = 1;
            usedFallback = usedFallback || font == 1;
            int advance = 0;
            if (TTF_GlyphMetrics32(layout.fonts[font], cp, nullptr, nullptr, nullptr, nullptr, &advance) != 0) advance = 0;
            paragraph.push_back({cp, font, advance});
        }
        finishParagraph();

        layout.lineHeight = TTF_FontLineSkip(primary);
        layout.ascent = TTF_FontAscent(primary);
        // SDL_ttf reports the descent as a negative number, so -8 becomes 8.
        layout.descent = -TTF_FontDescent(primary);
        // The fallback's metrics count only when one of its glyphs is used, so other text keeps
        // the primary's spacing. Taking the larger ascent and descent leaves room for both fonts
        // on one baseline.
        if (usedFallback) {
            layout.lineHeight = std::max(layout.lineHeight, TTF_FontLineSkip(fallback));
            layout.ascent = std::max(layout.ascent, TTF_FontAscent(fallback));
            layout.descent = std::max(layout.descent, -TTF_FontDescent(fallback));
        }
        for (const Line& line : layout.lines) {
            int x = 0, extent = 0;
            for (auto [from, to] : Runs(line)) {
                int w = 0, h = 0;
                TTF_SizeUTF8(layout.fonts[line[from].font], Utf8Of(line, from, to).c_str(), &w, &h);
                // A run's rendered width can differ from the sum of its advances. The next run
                // starts after the advances, exactly as in Draw, while the line's width takes
                // whichever reaches further, so the last glyphs are not cut off.
                extent = std::max(extent, x + w);
                for (size_t i = from; i < to; ++i) x += line[i].advance;
            }
            layout.lineWidths.push_back(std::max(x, extent));
            layout.width = std::max(layout.width, layout.lineWidths.back());
        }
        const int lines = static_cast<int>(layout.lines.size());
        // Only the steps between baselines use lineHeight. Three lines with lineHeight 40, ascent
        // 30 and descent 8 are 2 * 40 + 30 + 8 = 118 pixels high.
        layout.height = lines > 0 ? (lines - 1) * layout.lineHeight + layout.ascent + layout.descent : 0;
        return layout;
    }

    // ---- 3. drawing

    ImagePtr Draw(const Layout& layout, const TextStyle& style) {
        // Text made only of spaces ends here too, since trimming leaves its lines with no width.
        if (layout.width <= 0 || layout.height <= 0) return nullptr;
        auto image = std::make_shared<Image>(layout.width, layout.height);
        const Pixel ink{detail::ToByte(style.color.r), detail::ToByte(style.color.g), detail::ToByte(style.color.b), 0};
        const float inkAlpha = std::clamp(style.color.a, 0.0f, 1.0f);
        // The share of the spare width that goes to the left of a line: a centred line of 120 in a
        // block of 200 starts at 80 * 0.5 = 40.
        const float alignment = style.align == TextAlign::Center ? 0.5f : style.align == TextAlign::Right ? 1.0f : 0.0f;
        for (size_t l = 0; l < layout.lines.size(); ++l) {
            const Line& line = layout.lines[l];
            int x = static_cast<int>(std::lround(static_cast<float>(layout.width - layout.lineWidths[l]) * alignment));
            const int baseline = static_cast<int>(l) * layout.lineHeight + layout.ascent;
            for (auto [from, to] : Runs(line)) {
                TTF_Font* font = layout.fonts[line[from].font];
                const std::string text = Utf8Of(line, from, to);
                int advance = 0;
                for (size_t i = from; i < to; ++i) advance += line[i].advance;
                // Drawn in opaque white so that the surface's alpha is pure coverage; Blit puts in
                // the colour and the style's alpha.
                SDL_Surface* run = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
                if (run) {
                    // The surface's top lies the font's own ascent above the baseline. With a
                    // layout ascent of 30, a font with ascent 26 starts 4 pixels down on the first
                    // line, so both fonts share the baseline.
                    Blit(*image, *run, x, baseline - TTF_FontAscent(font), ink, inkAlpha);
                    SDL_FreeSurface(run);
                }
                // Moves on even when the run could not be rendered, so later runs keep their
                // places.
                x += advance;
            }
        }
        image->MarkChanged();
        return image;
    }

    // Copies a white ARGB8888 glyph surface's coverage into the image as `ink`.
    static void Blit(Image& image, SDL_Surface& run, int x0, int y0, Pixel ink, float inkAlpha) {
        // `run` stays the caller's to free; only a converted copy is freed here.
        SDL_Surface* argb = &run;
        SDL_Surface* converted = nullptr;
        if (run.format->format != SDL_PIXELFORMAT_ARGB8888) {
            converted = SDL_ConvertSurfaceFormat(&run, SDL_PIXELFORMAT_ARGB8888, 0);
            if (!converted) return;
            argb = converted;
        }
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const int iy = y0 + y;
            if (iy < 0 || iy >= image.height()) continue;
            // Rows are stepped by pitch, in bytes, because a surface row may be padded beyond its
            // width.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * static_cast<size_t>(argb->pitch));
            for (int x = 0; x < argb->w; ++x) {
                const int ix = x0 + x;
                if (ix < 0 || ix >= image.width()) continue;
                // In ARGB8888 the top byte is alpha. Coverage 128 with an ink alpha of 0.5 becomes
                // 64.
                const auto coverage = static_cast<uint8_t>(std::lround(static_cast<float>(row[x] >> 24) * inkAlpha));
                if (coverage == 0) continue;
                Pixel& p = image.at(ix, iy);
                // Neighbouring runs can overlap by a few pixels. Keeping the larger alpha stops
                // the faint edge of one from erasing the other, and the colour is stored
                // unmultiplied, as Image expects.
                p = {ink.r, ink.g, ink.b, std::max(p.a, coverage)};
            }
        }
        SDL_UnlockSurface(argb);
        if (converted) SDL_FreeSurface(converted);
    }

    // ---- 4. the cache

    struct Cached {
        ImagePtr image;
        // Points at this entry's key in `ages`, so a hit can be moved to the front without
        // searching the list.
        std::list<std::string>::iterator age;
    };
    // `cache` and `ages` hold the same keys, and cachedPixels is the sum of PixelsOf over the
    // entries; whatever adds or removes an entry must update all three.
    std::unordered_map<std::string, Cached> cache;
    std::list<std::string> ages;  // most recent first
    size_t cachedPixels = 0;

    std::string Key(const std::string& utf8, const TextStyle& s) const {
        // Everything that changes the picture must be in the key, or a wrong image would be
        // returned. Size 32, regular, unwrapped and left-aligned under "en" starts with
        // "en/32r0/0/". Colours enter as bytes, so those that round to the same bytes share an
        // image.
        std::string key = localeId + "/" + std::to_string(s.size) + (s.bold ? "b" : "r") + std::to_string(s.wrapWidth) + "/" +
                          std::to_string(static_cast<int>(s.align)) + "/";
        for (float c : {s.color.r, s.color.g, s.color.b, s.color.a}) key += std::to_string(detail::ToByte(c)) + ",";
        key += '\x1f';
        key += utf8;
        return key;
    }

    static size_t PixelsOf(const ImagePtr& image) {
        return image ? static_cast<size_t>(image->width()) * static_cast<size_t>(image->height()) : 0;
    }

    ImagePtr Render(const std::string& utf8, const TextStyle& style) {
        if (utf8.empty()) return nullptr;
        const std::string key = Key(utf8, style);
        if (auto it = cache.find(key); it != cache.end()) {
            // splice relinks the node without copying it, so the stored `age` iterator stays
            // valid.
            ages.splice(ages.begin(), ages, it->second.age);
            return it->second.image;
        }
        ImagePtr image = Draw(Lay(utf8, style), style);
        // Must come before the entry is stored, which keeps an iterator to this node. A null image
        // is cached as well, at a cost of 0 pixels, so text that draws nothing is not laid out
        // again.
        ages.push_front(key);
        cache[key] = {image, ages.begin()};
        cachedPixels += PixelsOf(image);
        // The newest entry stays even when it alone exceeds the budget. Evicted images live on for
        // as long as a caller holds their ImagePtr.
        while (cachedPixels > options.cachePixelBudget && ages.size() > 1) {
            auto oldest = cache.find(ages.back());
            cachedPixels -= PixelsOf(oldest->second.image);
            cache.erase(oldest);
            ages.pop_back();
        }
        return image;
    }
};

Fonts::Fonts(Engine& engine, FontsOptions options) : impl_(std::make_unique<Impl>(engine, std::move(options))) {}
Fonts::~Fonts() = default;

ImagePtr Fonts::Render(const std::string& utf8, const TextStyle& style) { return impl_->Render(utf8, style); }

Vec2 Fonts::Measure(const std::string& utf8, const TextStyle& style) {
    if (utf8.empty()) return {};
    // Lays the text out afresh on each call, without using the cache. Draw sizes its image from
    // the same Layout, which keeps the two in agreement.
    const Impl::Layout layout = impl_->Lay(utf8, style);
    return {static_cast<float>(layout.width), static_cast<float>(layout.height)};
}

int Fonts::LineHeight(int size, bool bold) {
    // This is the primary font's spacing; Lay may use a larger one for text with fallback glyphs.
    TTF_Font* primary = impl_->FontsFor(size, bold).first;
    return primary ? TTF_FontLineSkip(primary) : 0;
}

void Fonts::SetLocale(const std::string& locale) {
    if (locale == impl_->localeId) return;
    impl_->localeId = locale;
    // The next layout that wraps builds an iterator for the new locale. Open fonts do not depend
    // on the locale and are kept.
    impl_->breaker.reset();
    impl_->breakerTried = false;
    ClearCache();
}

const std::string& Fonts::locale() const { return impl_->localeId; }

std::vector<std::string> Fonts::Lines(const std::string& utf8, const TextStyle& style) {
    std::vector<std::string> lines;
    if (utf8.empty()) return lines;
    // The loop binds to a member of the temporary Layout, which keeps the whole Layout alive until
    // the loop ends. Blank lines come out as empty strings.
    for (const Line& line : impl_->Lay(utf8, style).lines) lines.push_back(Impl::Utf8Of(line, 0, line.size()));
    return lines;
}

std::vector<bool> Fonts::BreakOpportunities(const std::string& utf8) { return impl_->Opportunities(DecodeUtf8(utf8)); }

// Any size would do. Opening a font, not just reading the file, also rules out a file that SDL_ttf
// cannot use.
bool Fonts::Available() { return impl_->FontsFor(16, false).first != nullptr; }
size_t Fonts::cachedImages() const { return impl_->cache.size(); }

void Fonts::ClearCache() {
    impl_->cache.clear();
    impl_->ages.clear();
    impl_->cachedPixels = 0;
}

}  // namespace engine
