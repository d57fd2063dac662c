/*
 * Builds pieces of a screen as trees of engine objects. Node creates a bare child, Place gives an
 * object its rect, and At and FullScreen join the two steps; the larger makers stack Image, Label
 * and Localize on the objects these return. Nothing is kept between calls: the state lives in the
 * created components, and callers get references or small structs of pointers to change later.
 * Order matters inside the makers, since an object from Node has no rect until Place or FullScreen
 * adds one.
 */
#include "Scene/SceneKit.h"

#include "Art/UiArt.h"
#include "engine/Anim/ClipAnimation.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectMask.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Modules/Languages/LanguageApplier.h"

namespace Tessil::Scene::Kit {

engine::RectTransform& Place(engine::GameObject& object, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size) {
    // Reuses a rect that is already there, so a second call moves the object, as for a label that
    // FullScreen first stretched over its parent.
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) rect = &object.AddComponent<engine::RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

engine::GameObject& Node(engine::Engine& engine, engine::GameObject& parent, const std::string& name) {
    return engine.CreateObject(name, &parent);
}

engine::GameObject& FullScreen(engine::Engine& engine, engine::GameObject& parent, const std::string& name) {
    engine::GameObject& object = Node(engine, parent, name);
    object.AddComponent<engine::RectTransform>().Stretch();
    return object;
}

engine::GameObject& At(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                       engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot) {
    engine::GameObject& object = Node(engine, parent, name);
    Place(object, anchor, anchor, pivot, position, size);
    return object;
}

engine::Text& ScreenTitle(engine::Engine& engine, engine::GameObject& root, const std::string& textId) {
    // Anchor and pivot are both the top centre, so the header spans from 60 to 190 below the
    // root's top edge.
    engine::GameObject& header = At(engine, root, "title", {0.5f, 1}, {0, -60}, {900, 130}, {0.5f, 1});
    engine::Text& title = Label(engine, header, "txtTitle", {80, Art::Palette::Text});
    Localize(title, textId);
    return title;
}

engine::UIImage& Image(engine::GameObject& object, const engine::SpritePtr& sprite, bool sliced, bool catchesTouches,
                       engine::Color color) {
    auto& image = object.AddComponent<engine::UIImage>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = catchesTouches;
    if (sliced)
        image.type = engine::UIImage::Type::Sliced;
    else
        image.preserveAspect = true;
    return image;
}

void Localize(engine::Text& text, const std::string& id, bool upper) {
    // One applier serves all the texts on an object. Each call appends an entry and replaces none,
    // so localizing the same text twice leaves two entries for it.
    auto* applier = text.gameObject().GetComponent<Modules::LanguageApplier>();
    if (!applier) applier = &text.gameObject().AddComponent<Modules::LanguageApplier>();
    applier->items.push_back({id, &text, upper});
}

engine::Text& Label(engine::Engine& engine, engine::GameObject& parent, const std::string& name,
                    const LabelStyle& style) {
    engine::GameObject& object = FullScreen(engine, parent, name);
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = style.fontSize;
    text.color = style.color;
    text.alignment = style.alignment;
    text.bold = style.bold;
    // Wrapping is the exact opposite of fitLine; the font size is not touched in either case.
    text.wrap = !style.fitLine;
    text.raycastTarget = false;
    return text;
}

ScrollPanelParts ScrollPanel(engine::Engine& engine, engine::GameObject& root, const ScrollPanelStyle& style) {
    // The padding comes off both sides of the list and is added to its height for the panel: a
    // width of 1000 with padding 24 gives a list 952 wide, in a panel 48 taller than listHeight.
    const float listWidth = style.width - 2 * style.padding;
    // style.top is passed on unchanged as the y offset from the top edge, where y grows upwards,
    // so a negative value puts the panel lower.
    engine::GameObject& panel = At(engine, root, "panel", {0.5f, 1}, {0, style.top},
                                   {style.width, style.listHeight + 2 * style.padding}, {0.5f, 1});
    Image(panel, style.face, true, true, style.tint);
    engine::GameObject& list = At(engine, panel, "scroll", kCentre, {0, 0}, {listWidth, style.listHeight});
    if (style.dragsBetweenLines) Image(list, nullptr, false, true, engine::Color{0, 0, 0, 0});
    if (style.mask) list.AddComponent<engine::RectMask>();
    auto& scroll = list.AddComponent<engine::ScrollRect>();
    engine::GameObject& content = Node(engine, list, "content");
    // Anchored along the list's whole top edge with no size of its own, the content takes the
    // list's width and starts at zero height. This must come before scroll.content is set, because
    // Place adds the rect that is fetched there.
    Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll.content = content.GetComponent<engine::RectTransform>();
    return {&panel, &scroll, &content};
}

void Inset(engine::RectTransform& rect, float left, float right, float bottom, float top) {
    rect.SetAnchors({0, 0}, {1, 1});
    rect.pivot = {0.5f, 0.5f};
    // With both anchors stretched, the size is relative to the parent, and the position shifts the
    // centre by half the difference of opposite margins. For left 130 and right 24 in a parent 560
    // wide, the width is 560 - 154 = 406 and the centre moves right by 53, so the rect runs from
    // 130 to 536.
    rect.sizeDelta = {-(left + right), -(bottom + top)};
    rect.anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
}

ButtonParts MakeButton(engine::Engine& engine, engine::GameObject& parent, const std::string& name, engine::Vec2 anchor,
                       engine::Vec2 position, engine::Vec2 size, const ButtonStyle& style, engine::Vec2 pivot) {
    return MakeButton(engine, At(engine, parent, name, anchor, position, size, pivot), style);
}

FailedParts FailedPanel(engine::Engine& engine, engine::GameObject& parent, const Art::UiArt& art,
                        const std::string& messageId, engine::Color ink, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 pivot) {
    constexpr engine::Vec2 kTopEdge{0.5f, 1};
    engine::GameObject& failed = At(engine, parent, "failed", anchor, position, {880, 420}, pivot);
    engine::GameObject& message = At(engine, failed, "message", kTopEdge, {0, 0}, {880, 220}, kTopEdge);
    // The last style value turns fitLine off, so a long message wraps within the 880 width.
    Localize(Label(engine, message, "txtFailed", {50, ink, engine::TextAlignment::Center, true, false}), messageId);
    ButtonStyle retry;
    retry.face = art.buttonPrimary;
    retry.icon = art.icons.restart;
    retry.iconX = 80;
    retry.captionId = "lbl_leaderboard_retry";
    // The icon is 88 wide by default and centred at 80, so it ends at 124, just before the caption
    // starts.
    retry.captionLeft = 130;
    retry.fontSize = 54;
    FailedParts parts;
    parts.root = &failed;
    // The button's pivot is its centre, so it covers 5 to 155 above the panel's bottom edge, clear
    // of the message, which ends at 200.
    parts.retry = MakeButton(engine, failed, "btnRetry", {0.5f, 0}, {0, 80}, {560, 150}, retry).button;
    failed.SetActive(false);
    return parts;
}

ButtonParts MakeButton(engine::Engine& engine, engine::GameObject& object, const ButtonStyle& style) {
    ButtonParts parts;
    parts.face = &Image(object, style.face, true, true, style.fill);
    parts.button = &object.AddComponent<engine::Button>();
    if (style.icon) {
        // An iconX of zero or less selects the middle of the button; a positive one is measured
        // from the left edge.
        const bool centred = style.iconX <= 0;
        engine::GameObject& glyph = At(engine, object, "imgIcon", centred ? kCentre : engine::Vec2{0, 0.5f},
                                       {centred ? 0 : style.iconX, style.iconLift}, {style.iconSize, style.iconSize});
        parts.icon = &Image(glyph, style.icon, false, false, style.ink);
    }
    // Either a text id or the caption flag makes the label; with the flag alone it gets no
    // applier, and its text is left to the caller.
    if (!style.captionId.empty() || style.caption) {
        LabelStyle label;
        label.fontSize = style.fontSize;
        label.color = style.ink;
        label.fitLine = !style.wrapCaption;
        parts.caption = &Label(engine, object, "txt", label);
        // Label has already stretched its child over the button, so the rect exists here and only
        // its margins change.
        Inset(*parts.caption->gameObject().GetComponent<engine::RectTransform>(), style.captionLeft, style.captionRight,
              style.captionBottom, style.captionTop);
        if (!style.captionId.empty()) Localize(*parts.caption, style.captionId, style.upper);
    }
    return parts;
}

engine::ClipAnimation& TitleWord(engine::Engine& engine, engine::GameObject& title, const Art::UiArt& art) {
    constexpr float kOverlap = 22;  // the letters' rims overlap, as one word
    // Starting from one overlap makes up for the one subtracted too often, as n letters overlap n
    // - 1 times. Three letters 100 wide give 22 + 3 * 78 = 256, so x starts at -128 and their
    // centres fall at -78, 0 and 78.
    float total = kOverlap;
    for (const auto& letter : art.titleLetters) total += letter->PixelRect().width - kOverlap;
    // The rims are created first so that the letters come over them. Both passes start from the
    // width of the letters but advance by their own sprites, so each rim must be as wide as its
    // letter to stay aligned.
    for (const char* layer : {"R", "L"}) {
        const auto& sprites = layer[0] == 'R' ? art.titleRims : art.titleLetters;
        float x = -total / 2;
        for (size_t i = 0; i < sprites.size(); ++i) {
            const auto r = sprites[i]->PixelRect();
            engine::GameObject& letter = At(engine, title, layer + std::to_string(i), {0.5f, 0},
                                            {x + r.width / 2, 30}, {r.width, r.height}, {0.5f, 0});
            Image(letter, sprites[i], false);
            x += r.width - kOverlap;
        }
    }
    auto& clip = title.AddComponent<engine::ClipAnimation>();
    // Only the clip data is set here; starting a clip is left to the caller.
    clip.data = art.titleClips;
    return clip;
}

}  // namespace Tessil::Scene::Kit
