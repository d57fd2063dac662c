/*
 * Assembles the intro in code: first a camera, then a canvas with one full-screen root that holds
 * the title, the progress bar, the percentage and the fade. The helpers for the bar and the text
 * return references to their components, which BuildIntro hands to an Intro component on an object
 * of its own, outside the canvas. That component is woken last, when the parts it drives exist and
 * are wired.
 */
#include "Scene/BuildIntro.h"

#include <cmath>

#include "Art/BoardArt.h"
#include "Art/Palette.h"
#include "Art/UiArt.h"
#include "engine/Anim/ClipAnimation.h"
#include "engine/Render/Camera.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"
#include "Intro.h"
#include "Scene/SceneKit.h"

namespace Tessil::Scene {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using Kit::At;
using Kit::Image;

constexpr Vec2 kCentre{0.5f, 0.5f};

// The word, waving as on the home screen.
void BuildTitle(engine::Engine& engine, GameObject& root, const Art::UiArt& art) {
    GameObject& title = At(engine, root, "title", kCentre, {0, 260}, {1000, 240});
    Kit::TitleWord(engine, title, art).Play("idle", true);
}

// The fill sits in an area inset by 10 units on each side, so in the 760x64 bar it has at most
// 740x44 and the frame's rim stays visible around it.
engine::Slider& BuildBar(engine::Engine& engine, GameObject& root, const Art::UiArt& art) {
    GameObject& bar = At(engine, root, "sliderStatus", kCentre, {0, -420}, {760, 64});
    Image(bar, art.progressFrame, true);
    GameObject& area = Kit::FullScreen(engine, bar, "Fill Area");
    area.GetComponent<RectTransform>()->Stretch(10);
    GameObject& fill = Kit::FullScreen(engine, area, "Fill");
    Image(fill, art.progressFill, true);
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.fillRect = fill.GetComponent<RectTransform>();
    slider.interactable = false;  // it shows progress; nobody drags it
    // Starts the bar empty without raising a value change.
    slider.SetValueWithoutNotify(0);
    return slider;
}

// Leaves the text empty; the component is returned so that Intro can be given it as txtStatus.
engine::Text& BuildPercentage(engine::Engine& engine, GameObject& root) {
    GameObject& object = At(engine, root, "txtStatus", kCentre, {0, -520}, {600, 90});
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = 56;
    text.bold = true;
    text.color = Art::Palette::UiWhite;
    text.alignment = engine::TextAlignment::Center;
    text.raycastTarget = false;
    return text;
}

}  // namespace

// The result is a component of the "Intro" object, so the reference is good only while that object
// lives.
Intro& BuildIntro(engine::Engine& engine) {
    const Art::UiArt& art = Art::DrawUiArt();

    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.localPosition = {0, 0, -10};
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 6.6f;
    camera.backgroundColor = Art::Palette::Background;

    GameObject& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<RectTransform>();
    GameObject& root = Kit::FullScreen(engine, canvasObject, "Intro");
    BuildTitle(engine, root, art);
    engine::Slider& slider = BuildBar(engine, root, art);
    engine::Text& percentage = BuildPercentage(engine, root);
    // Created after the other children of the root, so it lies over the title, the bar and the
    // percentage.
    GameObject& fade = Kit::FullScreen(engine, root, "imgFade");
    auto& fadeImage = fade.AddComponent<engine::UIImage>();
    fadeImage.raycastTarget = false;

    // Woken only once its settings are in, as a loaded scene object would be.
    GameObject& introObject = engine.CreateObject("Intro");
    introObject.SetActive(false);
    auto& intro = introObject.AddComponent<Intro>();
    // Intro holds plain pointers to these parts, so they have to outlive its use of them.
    intro.txtStatus = &percentage;
    intro.sliderStatus = &slider;
    intro.imgFade = &fadeImage;
    introObject.SetActive(true);
    return intro;
}

}  // namespace Tessil::Scene
