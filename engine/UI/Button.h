#pragma once
// A push button: onClick is raised when a touch that began on the button
// ends on it again (and did not turn into a drag), while the button is
// interactable. A touch that ends elsewhere only releases it. The button's
// graphic is usually a UIImage on the same object, with a Text child.
#include "engine/Core/Event.h"
#include "engine/UI/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
