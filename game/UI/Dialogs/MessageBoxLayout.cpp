/*
 * Turns the message box's optional parts and a set of measures into positions and sizes in one
 * pass. A running y starts at the panel's top edge and goes down past title and body, the buttons
 * hang from the bottom edge, and the distance y has covered gives the panel's height at the end.
 * The message is measured before it is placed, because its height decides the body's. Parts are
 * only moved and sized here, not switched on or off.
 */
#include "UI/Dialogs/MessageBoxLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Tessil::UI::Dialogs {

namespace {

using engine::RectTransform;
using engine::Vec2;

constexpr Vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f}, kLeftMiddle{0, 0.5f};

// Both anchors fall on one point, so sizeDelta is the plain width and height instead of a
// difference from the parent's size.
void Pin(RectTransform& rect, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    rect.SetAnchors(anchor, anchor);
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
}

// Shrinks the picture, keeping its shape, until it fits a square of `side`; a smaller one keeps its size.
void FitPicture(RectTransform& picture, float side) {
    // The size is read from the rect itself, so a new picture's own size must be there before the
    // layout runs. With side 192, a 400x200 picture gets k = 0.48 and becomes 192x96.
    const Vec2 size = picture.sizeDelta;
    const float largest = std::max(size.x, size.y);
    const float k = largest > side ? side / largest : 1.0f;
    Pin(picture, kCentre, kCentre, {0, 0}, {size.x * k, size.y * k});
}

// The height the message needs at its own font size, wrapped to `width`, within the limits.
float MessageHeight(engine::Text& message, RectTransform& rect, float width, float smallest, float largest) {
    // The width must be set before PreferredSize is asked, since the text wraps to it.
    Pin(rect, kTop, kTop, {0, 0}, {width, largest});
    const float needed = message.PreferredSize().y;
    // Rounding up plus 8 leaves slack: 200.3 gives 209. A height that is not finite falls back to
    // the smallest. The clamp needs smallest <= largest.
    return std::clamp(std::isfinite(needed) ? std::ceil(needed) + 8 : smallest, smallest, largest);
}

}  // namespace

void LayOutMessageBox(const MessageBoxParts& parts, bool withPicture, bool withCancel,
                      const MessageBoxMetrics& m) {
    if (!parts.panel) return;
    const float width = parts.panel->sizeDelta.x;
    const float inner = width - 2 * m.padding;
    const bool picture = withPicture && parts.frame;

    // Top down, from the panel's top edge.
    float y = -m.padding;
    if (parts.title) Pin(*parts.title, kTop, kTop, {0, y}, {inner, m.titleHeight});
    // The title's room is taken even when there is no title.
    y -= m.titleHeight + m.gap;

    RectTransform* messageRect = parts.message ? parts.message->gameObject().GetComponent<RectTransform>() : nullptr;
    const float messageWidth = picture ? inner - m.pictureSize - m.gap : inner;
    float messageHeight = m.minMessageHeight;
    if (messageRect)
        messageHeight = MessageHeight(*parts.message, *messageRect, messageWidth, m.minMessageHeight,
                                      picture ? m.maxBesideMessageHeight : m.maxMessageHeight);
    // The taller of the two sets the body, and both are centred on its middle line: a 264 message
    // beside the 232 frame makes a body of 264.
    const float body = picture ? std::max(m.pictureSize, messageHeight) : messageHeight;
    const float bodyMiddle = y - body / 2;
    if (picture) {
        Pin(*parts.frame, kTop, kLeftMiddle, {-inner / 2, bodyMiddle}, {m.pictureSize, m.pictureSize});
        if (parts.picture) FitPicture(*parts.picture, m.pictureSize - 2 * m.pictureInset);
    }
    if (messageRect) {
        const float left = picture ? -inner / 2 + m.pictureSize + m.gap : -inner / 2;
        Pin(*messageRect, kTop, kLeftMiddle, {left, bodyMiddle}, {messageWidth, messageHeight});
        // Beside a picture the lines start at the picture; alone they are centred.
        parts.message->alignment = picture ? engine::TextAlignment::Left : engine::TextAlignment::Center;
    }
    y -= body + m.gap;

    // The buttons along the bottom edge.
    if (withCancel && parts.cancel) {
        // With inner 812 and gap 28 each button is 392 wide and centred 210 from the middle, which
        // leaves exactly the gap between them.
        const float half = (inner - m.gap) / 2;
        Pin(*parts.cancel, kBottom, kBottom, {-(half + m.gap) / 2, m.padding}, {half, m.buttonHeight});
        if (parts.ok) Pin(*parts.ok, kBottom, kBottom, {(half + m.gap) / 2, m.padding}, {half, m.buttonHeight});
    } else if (parts.ok) {
        Pin(*parts.ok, kBottom, kBottom, {0, m.padding}, {std::min(m.okWidth, inner), m.buttonHeight});
    }

    // y is negative here, so -y is the depth used so far. With the default measures, no picture
    // and the shortest message: 324 + 136 + 44 = 504.
    const float height = -y + m.buttonHeight + m.padding;
    if (picture)
        Pin(*parts.panel, kBottom, kBottom, {0, m.dockMargin}, {width, height});
    else
        Pin(*parts.panel, kCentre, kCentre, {0, 0}, {width, height});
}

}  // namespace Tessil::UI::Dialogs
