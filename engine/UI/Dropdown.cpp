/*
 * Shows the chosen option in a caption and, when clicked, opens a list of options over the root
 * canvas. Opening creates two objects there: a full-size invisible blocker that closes the list
 * when tapped, and the list with one toggle row per option. Choosing a row sets the value and then
 * hides the list. Hide can be reached from a row, the blocker, disabling the dropdown or the
 * destruction of either object, so it clears its pointers before it destroys anything.
 */
#include "engine/UI/Dropdown.h"

#include <algorithm>
#include <utility>

#include "engine/Core/Engine.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "engine/UI/UIImage.h"

namespace engine {

namespace {

// On the list and the blocker: whoever destroys one of them (a screen clearing the canvas)
// closes the list, so the dropdown never holds a destroyed object.
class DropdownPart final : public Component {
public:
    Dropdown* owner = nullptr;

protected:
    void OnDestroy() override {
        // The owner is cleared first, so the Hide called here cannot come back through this part.
        if (Dropdown* o = std::exchange(owner, nullptr)) o->Hide();
    }
};

// Detaches the part before destroying its object; otherwise its OnDestroy would call Hide again.
void Release(Engine& e, GameObject* part) {
    if (!part) return;
    if (auto* p = part->GetComponent<DropdownPart>()) p->owner = nullptr;
    e.Destroy(part);
}

}  // namespace

// Gives -1 when there are no options, otherwise the nearest valid index: with three options, 7
// becomes 2 and -1 becomes 0.
int Dropdown::Clamped(int index) const {
    if (options.empty()) return -1;
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Clamped(index);
    RefreshShownValue();
}

void Dropdown::SetValue(int index) {
    const int before = value_;
    SetValueWithoutNotify(index);
    // Compared after clamping: with three options and a value of 2, asking for 7 stays at 2 and
    // raises nothing.
    if (value_ != before) onValueChanged.Raise(value_);
}

void Dropdown::RefreshShownValue() {
    // The options may have changed since the value was set, so it is clamped again before it is
    // used as an index.
    value_ = Clamped(value_);
    if (captionText) captionText->text = value_ >= 0 ? options[static_cast<size_t>(value_)] : std::string();
}

void Dropdown::Start() {
    Selectable::Start();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list hangs under the root canvas, not under this object, so it would stay on screen if
    // it were not closed here.
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) Show();
}

// Keeps the last canvas found on the way up, which is the outermost one, or null when there is
// none.
GameObject* Dropdown::RootCanvasObject() const {
    GameObject* found = nullptr;
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) found = o;
    return found;
}

void Dropdown::Show() {
    GameObject* canvasObject = RootCanvasObject();
    if (IsExpanded() || !canvasObject || !templateRect || options.empty()) return;
    const Canvas& canvas = *canvasObject->GetComponent<Canvas>();
    const auto toCanvas = canvas.RootFrame().toScreen.Inverse();
    // Checked before anything is created, so a failed Show leaves no blocker behind.
    if (!toCanvas) return;

    // Everything on the canvas behind the list stops taking touches: a tap there only closes.
    Engine& e = engine();
    // Created before the list, so that the list, as the later sibling, lies in front of it and
    // gets its own taps.
    blocker_ = &e.CreateObject("Dropdown Blocker", canvasObject);
    blocker_->AddComponent<RectTransform>().Stretch();
    blocker_->AddComponent<UIImage>().color = Color::Clear();
    blocker_->AddComponent<Button>().onClick.Subscribe([this] { Hide(); }, this);
    blocker_->AddComponent<DropdownPart>().owner = this;

    // The list takes the template's left, top and width, in the root canvas's units.
    const Rect place = templateRect->ScreenRect();
    // With a 540x960 screen at scale 0.5, a template at pixel (100, 200) and 200 wide gives a top
    // left of (200, 1520) and a width of 400 units.
    const Vec2 topLeft = toCanvas->Apply({place.x, place.y});
    const float width = place.width / canvas.ScaleFactor();
    list_ = &e.CreateObject("Dropdown List", canvasObject);
    auto& rt = list_->AddComponent<RectTransform>();
    // The anchor is the canvas's bottom left, its origin, and the pivot is the list's top left, so
    // the converted point can be used directly and the list grows downwards.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 1};
    rt.anchoredPosition = topLeft;
    rt.sizeDelta = {width, itemHeight * static_cast<float>(options.size())};
    list_->AddComponent<DropdownPart>().owner = this;
    auto& panel = list_->AddComponent<UIImage>();
    if (const auto* look = templateRect->gameObject().GetComponent<UIImage>()) {
        panel.sprite = look->sprite;
        panel.type = look->type;
        panel.color = look->color;
    }
    for (int i = 0; i < static_cast<int>(options.size()); ++i) BuildRow(i);
}

void Dropdown::BuildRow(int index) {
    Engine& e = engine();
    GameObject& row = e.CreateObject("Item " + std::to_string(index), list_);
    auto& rt = row.AddComponent<RectTransform>();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    // Rows hang from the top of the list: with a height of 100, the row at index 2 sits at -200.
    rt.anchoredPosition = {0, -itemHeight * static_cast<float>(index)};
    rt.sizeDelta = {0, itemHeight};
    row.AddComponent<UIImage>().color = itemColor;

    const float mark = itemHeight * 0.4f;
    GameObject& check = e.CreateObject("Item Checkmark", &row);
    auto& checkRt = check.AddComponent<RectTransform>();
    checkRt.anchorMin = checkRt.anchorMax = {0, 0.5f};
    checkRt.anchoredPosition = {itemHeight * 0.4f, 0};
    checkRt.sizeDelta = {mark, mark};
    auto& checkImage = check.AddComponent<UIImage>();
    checkImage.color = checkColor;
    // The checkmark and the label let touches through, so a tap on them reaches the row's image.
    checkImage.raycastTarget = false;

    GameObject& label = e.CreateObject("Item Label", &row);
    auto& labelRt = label.AddComponent<RectTransform>();
    labelRt.Stretch();
    // For a row height of 100 the label is 100 narrower than the row and moved right by 50, half
    // of that, to make room for the checkmark.
    labelRt.sizeDelta = {-itemHeight * 0.8f - 20, 0};
    labelRt.anchoredPosition = {itemHeight * 0.4f + 10, 0};
    auto& text = label.AddComponent<Text>();
    text.text = options[static_cast<size_t>(index)];
    text.fontSize = captionText ? captionText->fontSize : 40;
    text.alignment = TextAlignment::Left;
    text.wrap = false;
    text.color = itemTextColor;
    text.raycastTarget = false;

    auto& toggle = row.AddComponent<Toggle>();
    toggle.graphic = &checkImage;
    // Marks the current choice without raising the event that would choose it and close the list.
    toggle.SetIsOnWithoutNotify(index == value_);
    // Any tap on a row chooses it, the checked one included (that one only closes the list).
    toggle.onValueChanged.Subscribe(
        [this, index](bool) {
            // The value changes first, so onValueChanged handlers run while the list is still
            // open.
            SetValue(index);
            Hide();
        },
        this);
    rows_.push_back(&row);
}

void Dropdown::Hide() {
    // Destruction waits for the end of the frame, so a row may close the list from its own handler.
    GameObject* list = std::exchange(list_, nullptr);
    GameObject* blocker = std::exchange(blocker_, nullptr);
    Release(engine(), list);
    Release(engine(), blocker);
    rows_.clear();
}

}  // namespace engine
