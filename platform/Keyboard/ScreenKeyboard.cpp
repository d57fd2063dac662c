/*
 * Shows a text entry dialog made of engine UI objects and reports its outcome through a shared
 * KeyboardSession. Open fills the dialog and hands the session out; the two buttons, Enter, Escape
 * and a further Open all end in Finish, which writes the text and status into that session and
 * hides the dialog. The dialog counts as open exactly while session_ is set. Its objects are kept
 * hidden between uses and built again only when their root has been destroyed.
 */
#include "platform/Keyboard/ScreenKeyboard.h"

#include "engine/Input/Input.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/InputField.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"

namespace platform {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kPanel{0.96f, 0.97f, 1.0f, 1};
constexpr Color kField{1, 1, 1, 1};
constexpr Color kInk{0.12f, 0.14f, 0.2f, 1};
constexpr Color kHint{0.55f, 0.58f, 0.65f, 1};
constexpr Color kOk{0.2f, 0.62f, 0.33f, 1};
constexpr Color kCancel{0.62f, 0.64f, 0.7f, 1};

GameObject& Child(engine::Engine& engine, GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                  Vec2 position, Vec2 size) {
    GameObject& object = engine.CreateObject(name, &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

engine::Text& Caption(engine::Engine& engine, GameObject& parent, const char* name, int size, Color color,
                      engine::TextAlignment alignment) {
    // Anchored to the parent's full area, so the size is an offset from the parent's: -40 makes a
    // caption on a 380 wide button 340 wide.
    GameObject& object = Child(engine, parent, name, {0, 0}, {1, 1}, {0, 0}, {-40, 0});
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = size;
    text.color = color;
    text.alignment = alignment;
    text.wrap = false;
    // Lets a touch on the words reach the button or field that carries them.
    text.raycastTarget = false;
    return text;
}

engine::Button& MakeButton(engine::Engine& engine, GameObject& parent, const char* name, Vec2 position, Color face,
                           engine::Text*& caption) {
    GameObject& object = Child(engine, parent, name, {0.5f, 0}, {0.5f, 0}, position, {380, 130});
    object.AddComponent<engine::UIImage>().color = face;
    // The caption starts without text; the pointer handed back lets Open set it for each use.
    caption = &Caption(engine, object, "caption", 52, Color::White(), engine::TextAlignment::Center);
    caption->bold = true;
    return object.AddComponent<engine::Button>();
}

}  // namespace

std::shared_ptr<KeyboardSession> ScreenKeyboard::Open(const Options& options) {
    // Ends a session still open before the field is refilled, so its holder gets Canceled and the
    // text typed so far, not the new caller's.
    Cancel();
    // Build also renews field_, placeholder_ and both caption pointers, which belonged to the
    // destroyed root, so this has to come before they are used below.
    if (!root_.Get()) Build();
    session_ = std::make_shared<KeyboardSession>();
    placeholder_->text = options.placeholder;
    okCaption_->text = options.okCaption;
    cancelCaption_->text = options.cancelCaption;
    field_->characterLimit = options.characterLimit;
    field_->SetTextWithoutNotify(options.text);
    // Drops an Enter left from the previous session, for instance when a button closed it in the
    // same frame; it would otherwise confirm this one at the next EarlyUpdate.
    pendingConfirm_ = false;
    root_.Get()->SetActive(true);
    field_->ActivateInputField();
    return session_;
}

bool ScreenKeyboard::IsOpen() const { return session_ != nullptr; }

void ScreenKeyboard::Cancel() {
    if (session_) Finish(KeyboardSession::Status::Canceled);
}

void ScreenKeyboard::Finish(KeyboardSession::Status status) {
    // Taking the session out first makes a second Finish, such as a click after the dialog has
    // already ended, return without changing the result.
    std::shared_ptr<KeyboardSession> session = std::move(session_);
    session_.reset();
    if (!session) return;
    GameObject* root = root_.Get();
    // field_ is a plain pointer that is good only while the root lives, so the root is tested
    // first; once it is gone the text is empty. A canceled session receives the typed text too.
    session->text_ = root && field_ ? field_->text() : std::string();
    session->status_ = status;
    if (root) root->SetActive(false);
}

void ScreenKeyboard::EarlyUpdate() {
    if (!session_) return;
    if (!root_.Get()) {  // the scene that held the dialog is gone
        Finish(KeyboardSession::Status::Canceled);
        return;
    }
    // Enter confirms on the next frame, once the field has taken this frame's typing.
    if (pendingConfirm_) return Finish(KeyboardSession::Status::Done);
    const engine::Input* input = engine_.FindService<engine::Input>();
    // With no input service the keys do nothing, but the buttons can still end the session.
    if (!input) return;
    // Tested before Enter, so Escape wins when both go down in one frame. An Enter from the frame
    // before has already confirmed above.
    if (input->GetKeyDown(engine::Key::Escape)) return Finish(KeyboardSession::Status::Canceled);
    if (input->GetKeyDown(engine::Key::Enter)) pendingConfirm_ = true;
}

void ScreenKeyboard::Build() {
    GameObject& root = engine_.CreateObject("ScreenKeyboard");
    root.AddComponent<engine::Canvas>().sortOrder = kSortOrder;
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::GraphicRaycaster>();
    // A handle rather than a pointer, so that Open, Finish and EarlyUpdate can tell when the
    // object has been destroyed.
    root_ = engine::Handle<GameObject>(&root);

    // The dim layer takes every touch outside the panel, so nothing under the dialog reacts.
    Child(engine_, root, "dim", {0, 0}, {1, 1}, {0, 0}, {0, 0}).AddComponent<engine::UIImage>().color = kDim;
    GameObject& panel = Child(engine_, root, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {1000, 420});
    panel.AddComponent<engine::UIImage>().color = kPanel;

    GameObject& field = Child(engine_, panel, "inputKeyboard", {0.5f, 1}, {0.5f, 1}, {0, -110}, {920, 140});
    field.AddComponent<engine::UIImage>().color = kField;
    field_ = &field.AddComponent<engine::InputField>();
    field_->textComponent = &Caption(engine_, field, "text", 48, kInk, engine::TextAlignment::Left);
    placeholder_ = &Caption(engine_, field, "placeholder", 48, kHint, engine::TextAlignment::Left);
    field_->placeholder = placeholder_;

    // The buttons sit 440 apart and are 380 wide, which leaves a gap of 60 between them.
    engine::Button& cancel = MakeButton(engine_, panel, "btnKeyboardCancel", {-220, 110}, kCancel, cancelCaption_);
    // The handler captures this, so the keyboard must be alive whenever the button can be clicked.
    cancel.onClick.Subscribe([this] { Finish(KeyboardSession::Status::Canceled); }, &cancel);
    engine::Button& ok = MakeButton(engine_, panel, "btnKeyboardOk", {220, 110}, kOk, okCaption_);
    ok.onClick.Subscribe([this] { Finish(KeyboardSession::Status::Done); }, &ok);
    // Stays hidden until Open has set the texts and the limit.
    root.SetActive(false);
}

}  // namespace platform
