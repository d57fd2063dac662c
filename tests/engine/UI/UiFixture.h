#pragma once
// A canvas on the default 540x960 screen with an EventSystem, and helpers to
// build widgets and touch them, for the widget tests. Canvas units are half
// pixels; the screen centre (270, 480) is the canvas centre.
#include <memory>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Input/Input.h"
#include "engine/Platform/Window.h"
#include "engine/Render/Renderer.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"

namespace uitest {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

inline const Vec2 kCentre{270, 480};

struct Ui {
    // With a window, a headless one with a Renderer, so frames can be captured.
    explicit Ui(bool withWindow = false) {
        e->log().printToStderr = false;
        if (withWindow) {
            window = &e->AddService<engine::Window>(engine::WindowOptions{.width = 540, .height = 960, .headless = true});
            e->AddService<engine::Renderer>();
        }
        events = &e->AddService<engine::EventSystem>();
        input = e->FindService<engine::Input>();
        canvasObject = &e->CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::GraphicRaycaster>();
    }

    // An object with a rect of `size` units whose centre is `offset` units from its parent's centre.
    GameObject& Element(const std::string& name, GameObject* parent, Vec2 size, Vec2 offset = {}) {
        GameObject& o = e->CreateObject(name, parent ? parent : canvasObject);
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = size;
        rt.anchoredPosition = offset;
        return o;
    }
    engine::UIImage& Image(const std::string& name, GameObject* parent, Vec2 size, Vec2 offset = {}, Color color = Color::White()) {
        auto& image = Element(name, parent, size, offset).AddComponent<engine::UIImage>();
        image.color = color;
        return image;
    }
    engine::Text& Label(GameObject& parent, const std::string& text, int fontSize = 40) {
        GameObject& o = e->CreateObject("label", &parent);
        o.AddComponent<RectTransform>().Stretch();
        auto& t = o.AddComponent<engine::Text>();
        t.text = text;
        t.fontSize = fontSize;
        t.color = Color::Black();
        t.alignment = engine::TextAlignment::Center;
        return t;
    }

    // Touches, one frame each.
    void Down(Vec2 p) {
        input->PointerDown(0, p);
        e->RunFrames(1);
    }
    void MoveTo(Vec2 p) {
        input->PointerMove(0, p);
        e->RunFrames(1);
    }
    void Up(Vec2 p) {
        input->PointerUp(0, p);
        e->RunFrames(1);
    }
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }
    // Raw events of finger 0 at `p` as the window feeds them: d(own), m(ove), u(p), and a space
    // ends a frame's feed; then the frame runs.
    void Feed(const std::string& feed, Vec2 p) {
        for (char c : feed) {
            if (c == 'd') input->PointerDown(0, p);
            if (c == 'm') input->PointerMove(0, p);
            if (c == 'u') input->PointerUp(0, p);
            if (c == ' ') e->RunFrames(1);
        }
        e->RunFrames(1);
    }
    // A drag from `from` to `to` in `steps` moves of one frame each, released at `to`.
    void Drag(Vec2 from, Vec2 to, int steps = 5) {
        Down(from);
        for (int i = 1; i <= steps; ++i) MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Up(to);
    }

    // Screen centre of an element.
    static Vec2 CentreOf(const GameObject& o) {
        const engine::Rect r = engine::ScreenBounds(RectTransform::FrameOf(o));
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    std::unique_ptr<engine::Engine> e = engine::Engine::CreateManual();
    engine::Window* window = nullptr;
    engine::EventSystem* events = nullptr;
    engine::Input* input = nullptr;
    GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
