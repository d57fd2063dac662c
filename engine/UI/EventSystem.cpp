/*
 * Turns touches and wheel movement into pointer events on UI objects. Once per frame EarlyUpdate
 * follows a single finger through Begin, Move and End, which share data_, tracking_ and inside_.
 * Begin raycasts to fix the press and drag targets for that touch; the later steps send to those
 * targets instead of choosing new ones. Scrolling takes its own path and leaves the touch state
 * alone.
 */
#include "engine/UI/EventSystem.h"

#include <algorithm>

#include "engine/Input/Input.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/GraphicRaycaster.h"

namespace engine {

namespace {

// Handler interfaces are separate from the component base, hence the dynamic_cast. The first
// enabled match in component order wins, so one component per object receives the event; an
// inactive or destroyed object yields null.
template <class Handler>
Handler* HandlerOn(GameObject* object) {
    if (!object || object->IsDestroyed() || !object->activeInHierarchy()) return nullptr;
    for (const auto& c : object->components())
        if (c->enabled())
            if (auto* h = dynamic_cast<Handler*>(c.get())) return h;
    return nullptr;
}

// The object a press goes to: the nearest one that cares about presses or clicks.
GameObject* PressTargetFrom(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        if (HandlerOn<IPointerDownHandler>(o) || HandlerOn<IPointerClickHandler>(o)) return o;
    return nullptr;
}

// Searched apart from the press target, so one touch can press a child and drag its parent: a
// clickable row inside a draggable list gives the row as press and the list as drag.
GameObject* DragTargetFrom(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        if (HandlerOn<IDragHandler>(o) || HandlerOn<IBeginDragHandler>(o)) return o;
    return nullptr;
}

template <class Handler, class Call>
void Send(GameObject* object, Call call) {
    if (Handler* h = HandlerOn<Handler>(object)) call(*h);
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    engine_.Get<Input>();  // Input must exist before us, so its EarlyUpdate runs first
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screenPoint) const {
    struct Entry {
        const GraphicRaycaster* raycaster;
        int sortOrder;
    };
    std::vector<Entry> entries;
    for (const GraphicRaycaster* r : engine_.FindObjectsOfType<GraphicRaycaster>()) {
        if (!r->IsActiveAndEnabled()) continue;
        const Canvas* canvas = r->canvas();
        if (canvas && canvas->IsActiveAndEnabled()) entries.push_back({r, canvas->sortOrder});
    }
    // Front first: a higher sortOrder is drawn later; among equals the later created one is.
    std::reverse(entries.begin(), entries.end());
    // The sort must be stable to keep the reversed order among equals. Canvases found as A(0),
    // B(1), C(0) are reversed to C, B, A and end as B, C, A.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.sortOrder > b.sortOrder; });
    std::vector<Graphic*> hits;
    for (const Entry& e : entries) {
        const std::vector<Graphic*> some = e.raycaster->RaycastAll(screenPoint);
        hits.insert(hits.end(), some.begin(), some.end());
    }
    return hits;
}

// Only the frontmost hit counts: if neither it nor an ancestor handles presses, the result is null
// even when a button lies behind. `graphic` still receives that hit.
GameObject* EventSystem::HoveredHandlerObject(Vec2 position, Graphic** graphic) const {
    const std::vector<Graphic*> hits = RaycastAll(position);
    if (graphic) *graphic = hits.empty() ? nullptr : hits.front();
    return hits.empty() ? nullptr : PressTargetFrom(&hits.front()->gameObject());
}

void EventSystem::EarlyUpdate() {
    const Input* input = engine_.FindService<Input>();
    if (!input) return;
    if (tracking_) {
        const auto& touches = input->touches();
        auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == data_.fingerId; });
        // The finger is gone without an end phase, so the touch is closed as canceled at its last
        // known position.
        if (it == touches.end()) {
            End(data_.position, true);
        } else if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
            // Copied because Move runs handlers before the position and phase are read again.
            const Touch t = *it;
            Move(t.position);
            End(t.position, t.phase == TouchPhase::Canceled);
        } else if (it->phase == TouchPhase::Moved) {
            Move(it->position);
        }
    }
    // Tested again rather than with else, so a new touch can start in the frame the old one ended.
    // A finger that lands during another touch is ignored, and stays so, since only the Began
    // phase starts tracking.
    if (!tracking_)
        for (const Touch& t : input->touches())
            if (t.phase == TouchPhase::Began) {
                Begin(t.fingerId, t.position);
                break;
            }
    if (const Vec2 notches = input->scrollDelta(); notches.x != 0 || notches.y != 0) Scroll(input->scrollPosition(), notches);
}

void EventSystem::Scroll(Vec2 position, Vec2 notches) {
    const std::vector<Graphic*> hits = RaycastAll(position);
    if (hits.empty()) return;
    for (GameObject* o = &hits.front()->gameObject(); o; o = o->parent())
        if (IScrollHandler* handler = HandlerOn<IScrollHandler>(o)) {
            // A fresh event, so a wheel turn during a touch does not overwrite data_.
            PointerEventData wheel;
            wheel.position = wheel.pressPosition = position;
            wheel.scrollDelta = notches;
            handler->OnScroll(wheel);
            return;
        }
}

void EventSystem::Begin(int fingerId, Vec2 position) {
    data_ = {};
    data_.fingerId = fingerId;
    data_.position = data_.pressPosition = position;
    tracking_ = true;
    Graphic* hit = nullptr;
    HoveredHandlerObject(position, &hit);
    data_.pressGraphic = hit;
    // Tracking stays on with null targets, so sliding onto a button later does not press it.
    if (!hit) return;  // the touch belongs to the world
    GameObject* from = &hit->gameObject();
    data_.pointerPress = PressTargetFrom(from);
    data_.pointerDrag = DragTargetFrom(from);
    data_.eligibleForClick = true;
    inside_ = true;
    Send<IPointerDownHandler>(data_.pointerPress, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::Move(Vec2 position) {
    data_.delta = position - data_.position;
    data_.position = position;
    if (GameObject* press = data_.pointerPress) {
        // Compares handler objects, not graphics: moving from a button's image to its child text
        // still counts as inside.
        const bool inside = HoveredHandlerObject(position) == press;
        if (inside != inside_) {
            inside_ = inside;
            if (inside) Send<IPointerEnterHandler>(press, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
            else Send<IPointerExitHandler>(press, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
        }
    }
    // Distance is measured from the press point, not the last step. With a threshold of 10, a
    // press at (0, 0) moved to (6, 8) has length 10 and starts the drag.
    if (data_.pointerDrag && !data_.dragging && (position - data_.pressPosition).Length() >= dragThreshold) {
        data_.dragging = true;
        data_.eligibleForClick = false;
        // A drag taken by something other than the pressed control releases that control.
        if (data_.pointerPress && data_.pointerPress != data_.pointerDrag) {
            Send<IPointerUpHandler>(data_.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            // Cleared so that End does not send a second OnPointerUp.
            data_.pointerPress = nullptr;
        }
        Send<IBeginDragHandler>(data_.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    }
    if (data_.dragging && (data_.delta.x != 0 || data_.delta.y != 0))
        Send<IDragHandler>(data_.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::End(Vec2 position, bool canceled) {
    data_.position = position;
    GameObject* press = data_.pointerPress;
    if (press) Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // The click needs a fresh raycast at the release point; a drag has already cleared
    // eligibleForClick, even if the finger came back.
    if (press && !canceled && data_.eligibleForClick && HoveredHandlerObject(position) == press)
        Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging && data_.pointerDrag)
        Send<IEndDragHandler>(data_.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    tracking_ = false;
    inside_ = false;
    // Reset last, because the handlers above receive data_ by reference.
    data_ = {};
}

// Drops pointers into the dying object so later steps skip it. Tracking continues, so a surviving
// drag target still gets its events until the finger lifts.
void EventSystem::OnObjectDestroyed(GameObject& object) {
    if (data_.pointerPress == &object) data_.pointerPress = nullptr;
    if (data_.pointerDrag == &object) data_.pointerDrag = nullptr;
    if (data_.pressGraphic && &data_.pressGraphic->gameObject() == &object) data_.pressGraphic = nullptr;
}

}  // namespace engine
