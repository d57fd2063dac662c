/*
 * Gives each notice its own object and tween sequence, destroyed when the sequence ends. The
 * notices share only itemsVisible, which caps how many run at once and tells the last one to hide
 * the view.
 */
#include "UI/Views/ViewPopup.h"

#include "engine/Tween/Sequence.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Tessil::UI::Views {

void ViewPopup::Show(const std::string& text, float fade, float duration, float floatingDistance) {
    if (itemsVisible >= maxItemsVisible || !makeItem) return;
    View::Show();
    Item item = makeItem(gameObject());
    if (!item.panel) return;
    if (item.text) item.text->text = text;
    // Counted only once a panel exists, so each count is taken back by that notice's OnComplete.
    ++itemsVisible;
    engine::GameObject& object = item.panel->gameObject();
    object.SetActive(true);
    object.localScale = {0, 0, 1};
    item.panel->anchoredPosition = {0, 0};  // the middle of the screen
    object.localPosition = {0, 0, 0};

    // A distance of 1 becomes a rise of 145 canvas units.
    const float rise = floatingDistance * unitsPerWorldUnit;
    // Insert at 0 starts the drift together with the growth rather than after it.
    engine::Sequence(engine())
        ->Append(engine::DOScale(object, 1.0f, fade)->SetEase(engine::Ease::OutBack))
        ->Insert(0, engine::DOLocalMoveY(object, rise, duration))
        ->Append(engine::DOScale(object, 0.0f, fade)->SetEase(engine::Ease::InBack))
        ->OnComplete([this, &object] {
            engine().Destroy(&object);
            if (--itemsVisible == 0) View::Hide();
        });
}

}  // namespace Tessil::UI::Views
