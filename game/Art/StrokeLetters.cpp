/*
 * Turns capitals into polylines for a painter to stroke. StrokeLetter builds one glyph in a box
 * one unit tall from straight points and arcs; LayOutLetters scales each glyph, moves it to its
 * place in the line and appends its strokes to the caller's list. MeasureLetters runs that same
 * layout and drops the strokes, so a measured width cannot differ from a drawn one. Widths follow
 * the pen's centre line, so callers must leave half a pen of room all round.
 */
#include "Art/StrokeLetters.h"

#include <numbers>

#include "Art/ArtCanvas.h"

namespace Tessil::Art {

using engine::Vec2;
using Line = std::vector<Vec2>;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Line Join(Line a, const Line& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// With y down, arc angles run clockwise on screen: -pi/2 is the top, 0 the right, pi/2 the bottom.
// Lower-case letters fall through to the blank default.
LetterShape StrokeLetter(char letter) {
    switch (letter) {
        case 'A': return {0.72f, {{{0, 1}, {0.36f, 0}, {0.72f, 1}}, {{0.16f, 0.64f}, {0.56f, 0.64f}}}};
        case 'B': {
            Line top = Join({{0, 0.49f}, {0, 0}, {0.28f, 0}}, Arc({0.28f, 0.245f}, 0.25f, 0.245f, -kPi / 2, kPi / 2, 10));
            top.push_back({0, 0.49f});
            Line bottom = Join({{0, 0.49f}, {0.31f, 0.49f}}, Arc({0.31f, 0.745f}, 0.28f, 0.255f, -kPi / 2, kPi / 2, 10));
            bottom.push_back({0, 1});
            bottom.push_back({0, 0.49f});
            return {0.6f, {top, bottom}};
        }
        case 'C': return {0.8f, {Arc({0.46f, 0.5f}, 0.46f, 0.5f, -kPi / 4, -7 * kPi / 4, 20)}};
        case 'D': {
            Line d = Join({{0.26f, 0}, {0, 0}, {0, 1}, {0.26f, 1}}, Arc({0.26f, 0.5f}, 0.48f, 0.5f, kPi / 2, -kPi / 2, 14));
            return {0.74f, {d}};
        }
        case 'E': return {0.58f, {{{0.58f, 0}, {0, 0}, {0, 1}, {0.58f, 1}}, {{0, 0.5f}, {0.46f, 0.5f}}}};
        case 'F': return {0.58f, {{{0.58f, 0}, {0, 0}, {0, 1}}, {{0, 0.5f}, {0.46f, 0.5f}}}};
        case 'G': {
            // Runs backwards over the top, left and bottom to the right side at y 0.5, then adds
            // the short spur and the bar inwards.
            Line g = Arc({0.46f, 0.5f}, 0.46f, 0.5f, -kPi / 3.2f, -2 * kPi, 22);
            g.push_back({0.92f, 0.56f});
            g.push_back({0.92f, 0.5f});
            g.push_back({0.5f, 0.5f});
            return {0.92f, {g}};
        }
        case 'H': return {0.66f, {{{0, 0}, {0, 1}}, {{0.66f, 0}, {0.66f, 1}}, {{0, 0.5f}, {0.66f, 0.5f}}}};
        // No width of its own: the pen's thickness is the whole body, so only the gaps keep its
        // neighbours away.
        case 'I': return {0.0f, {{{0, 0}, {0, 1}}}};
        case 'J': return {0.52f, {Join({{0.52f, 0}, {0.52f, 0.72f}}, Arc({0.26f, 0.72f}, 0.26f, 0.28f, 0, kPi, 10))}};
        case 'N': return {0.68f, {{{0, 1}, {0, 0}, {0.68f, 1}, {0.68f, 0}}}};
        case 'P': {
            Line p = Join({{0, 1}, {0, 0}, {0.28f, 0}}, Arc({0.28f, 0.27f}, 0.3f, 0.27f, -kPi / 2, kPi / 2, 10));
            p.push_back({0, 0.54f});
            return {0.58f, {p}};
        }
        case 'R': {
            Line r = Join({{0, 1}, {0, 0}, {0.28f, 0}}, Arc({0.28f, 0.26f}, 0.3f, 0.26f, -kPi / 2, kPi / 2, 10));
            r.push_back({0, 0.52f});
            return {0.62f, {r, {{0.26f, 0.52f}, {0.62f, 1}}}};
        }
        case 'S': {
            Line s = Arc({0.3f, 0.255f}, 0.28f, 0.255f, -kPi / 5, -3 * kPi / 2, 14);
            const Line lower = Arc({0.3f, 0.745f}, 0.3f, 0.255f, -kPi / 2, 4 * kPi / 5, 14);
            // The upper arc ends at y 0.51 and the lower one begins at 0.49; skipping that first
            // point avoids a small step back in the middle.
            s.insert(s.end(), lower.begin() + 1, lower.end());
            return {0.6f, {s}};
        }
        case 'T': return {0.7f, {{{0, 0}, {0.7f, 0}}, {{0.35f, 0}, {0.35f, 1}}}};
        case 'U': return {0.64f, {Join({{0, 0}, {0, 0.64f}}, Join(Arc({0.32f, 0.64f}, 0.32f, 0.36f, kPi, 0, 14), {{0.64f, 0}}))}};
        default: return {0.4f, {}};
    }
}

float LayOutLetters(std::string_view text, Vec2 origin, float height, float gap, std::vector<Line>& out) {
    float x = origin.x;
    for (size_t i = 0; i < text.size(); ++i) {
        const LetterShape shape = StrokeLetter(text[i]);
        for (const Line& stroke : shape.strokes) {
            Line placed;
            placed.reserve(stroke.size());
            for (Vec2 p : stroke) placed.push_back({x + p.x * height, origin.y + p.y * height});
            out.push_back(std::move(placed));
        }
        x += shape.width * height;
        // No gap after the last letter, or centred text would sit too far left. ITA at height 24
        // and gap 0.24 is (0 + 0.7 + 0.72 + 0.48) * 24 = 45.6 px; empty text gives 0.
        if (i + 1 < text.size()) x += gap * height;
    }
    return x - origin.x;
}

float MeasureLetters(std::string_view text, float height, float gap) {
    std::vector<Line> ignored;
    return LayOutLetters(text, {0, 0}, height, gap, ignored);
}

}  // namespace Tessil::Art
