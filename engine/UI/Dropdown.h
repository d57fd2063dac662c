#pragma once
// A choice of one option from a list: the caption shows the chosen option;
// a tap opens a list with one row per option (the chosen one checked), a tap
// on a row chooses it and closes the list, and a tap anywhere outside the
// list closes it without a choice (and without reaching what lies under it).
//
// Setting up: captionText is a Text on or below the dropdown; templateRect
// is an inactive RectTransform (usually a child, below the dropdown) that
// gives the list's left, top and width, and whose UIImage, if any, gives the
// list's look. The list grows downward, itemHeight units a row. While open,
// a full-screen transparent blocker and the list are the last children of
// the root canvas, so they are drawn and touched in front of everything on
// it; both are destroyed when the list closes.
//
// value is the index of the chosen option (-1 when there are none);
// onValueChanged reports every change, from a row or from SetValue.
//
// What it deliberately does not do: scroll a list taller than the screen,
// open upward when there is no room below, images on options, choosing
// several options.
#include <string>
#include <vector>

#include "engine/Core/Event.h"
#include "engine/Core/Math.h"
#include "engine/UI/Selectable.h"

namespace engine {

class RectTransform;
class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    Text* captionText = nullptr;
    RectTransform* templateRect = nullptr;
    std::vector<std::string> options;
    float itemHeight = 100;
    Color itemColor = Color::White();
    Color checkColor{0.2f, 0.6f, 0.3f, 1};
    Color itemTextColor = Color::Black();
    Event<int> onValueChanged;

    int value() const { return value_; }
    // Clamps to the options and raises onValueChanged when it changed.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // Shows the chosen option in the caption (after the options changed).
    void RefreshShownValue();

    bool IsExpanded() const { return list_ != nullptr; }
    void Show();
    void Hide();
    // The open list's rows, top first; empty while closed.
    const std::vector<GameObject*>& rows() const { return rows_; }

    void OnPointerClick(PointerEventData& data) override;

protected:
    void Start() override;
    void OnDisable() override;

private:
    int Clamped(int index) const;
    GameObject* RootCanvasObject() const;
    void BuildRow(int index);

    int value_ = 0;
    GameObject* blocker_ = nullptr;
    GameObject* list_ = nullptr;
    std::vector<GameObject*> rows_;
};

}  // namespace engine
