#pragma once
// A UI text: `text` drawn in its rect, wrapped to the rect's width (unless
// wrap is off) and placed by `alignment` (horizontal and vertical). Text
// overflowing the rect is drawn anyway; bestFit shrinks the size, down to
// minFontSize, until the text fits the rect.
//
// fontSize is in canvas units, like everything in the UI: the text is
// rasterised at fontSize x the canvas scale x the display's pixel density,
// so it is sharp at any window size. It is drawn in white and tinted by `color`, so colour and
// fade tweens never re-rasterise it. An outline (outlineWidth > 0) is the same picture drawn
// in outlineColor eight times around the text, shifted by outlineOffset: it keeps light text
// readable over light things behind it, at no extra rasterising.
#include <string>

#include "engine/Render/Fonts.h"
#include "engine/UI/Graphic.h"

namespace engine {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Graphic {
public:
    Text();

    std::string text;
    int fontSize = 40;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool bold = false;
    bool wrap = true;
    bool bestFit = false;
    int minFontSize = 10;
    float outlineWidth = 0;  // canvas units; 0: none
    Color outlineColor{0, 0, 0, 0.6f};
    Vec2 outlineOffset{0, -4};  // canvas units, y up: a little below, like a shadow

    // The size in canvas units the text needs (unwrapped, or wrapped to the rect's width when wrap is on).
    Vec2 PreferredSize();
    // The size (canvas units) drawn last, after best fit.
    int renderedFontSize() const { return renderedFontSize_; }

    void Populate(DrawList& list, const UIFrame& frame, float groupAlpha) override;

private:
    TextStyle StyleAt(int pixelSize, float pixelsPerUnit, const UIFrame& frame) const;
    int FitSize(Fonts& fonts, float pixelsPerUnit, const UIFrame& frame);

    int renderedFontSize_ = 0;
    // Best fit is searched once per text, size and rect.
    std::string fitText_;
    int fitFor_ = -1;
    float fitWidth_ = -1, fitHeight_ = -1, fitScale_ = -1;
    int fitResult_ = 0;
};

}  // namespace engine
