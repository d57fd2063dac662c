#pragma once
// Stacks its object's active children top to bottom, inside `padding`, with
// `spacing` between them, by setting each child's vertical anchors to the
// top, its y position and, with childControlHeight, its height:
//   childControlHeight     a child's height is its LayoutElement's
//                          preferredHeight (its own height without one), never
//                          below minHeight; off, the child's height is kept;
//   childForceExpandHeight the room left in the group's rect is shared out
//                          among the children (with childControlHeight);
//   childControlWidth      each child spans the group's width inside the
//                          padding; off, the child's x and width are left alone.
// Children that are inactive, have no RectTransform, or whose LayoutElement
// says ignoreLayout take no room and are not moved. A ContentSizeFitter on the
// same object makes the group's own height fit the stack.
//
// When it runs: the canvas traversal lays a group out before drawing and hit
// tests reach it, when its layout is out of date. It is out of date when a
// child is added, removed, activated or deactivated, when a child's asked-for
// height or the group's settings or width change, and after SetDirty. So the
// layout costs a look at the children per traversal, and real work only on a
// change.
//
// What it deliberately does not do: horizontal groups, grids, child alignment
// other than top left, flexible sizes, nested groups asking their children
// for a preferred height (a nested group's own rect height counts).
#include <cstdint>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Math.h"

namespace engine {

struct UIFrame;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class VerticalLayoutGroup : public Component {
public:
    Padding padding;
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = false;
    bool childForceExpandHeight = false;

    // Lays out at the next traversal even if nothing it watches changed.
    void SetDirty() { dirty_ = true; }
    // Lays out now if out of date; `parent` is the frame of the object's parent.
    void LayoutIfNeeded(const UIFrame& parent);
    // Lays out now, wherever the object sits.
    void LayoutNow();
    // Padding plus the laid-out children and the spacing between them, at the last layout.
    float preferredHeight() const { return preferredHeight_; }

private:
    std::vector<uint64_t> Fingerprint(float width, float height) const;
    void Layout(const UIFrame& parent);

    bool dirty_ = true;
    std::vector<uint64_t> fingerprint_;  // what the last layout depended on
    float preferredHeight_ = 0;
};

}  // namespace engine
