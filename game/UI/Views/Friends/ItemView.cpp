/*
 * Puts a player's picture, name and status into whichever widgets the line has.
 */
#include "UI/Views/Friends/ItemView.h"

#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"

namespace Tessil::UI::Views::Friends {

void ItemView::SetAvatar(const engine::SpritePtr& image) {
    // A null picture keeps the one shown, so a missing avatar does not blank the line.
    if (imgAvatar && image) imgAvatar->sprite = image;
}

void ItemView::SetData(const std::string& nickname) {
    if (txtNickname) txtNickname->text = nickname;
}

void ItemView::SetStatus(const std::string& status, bool online) {
    if (txtStatus) txtStatus->text = status;
    if (imgOnline) imgOnline->gameObject().SetActive(online);
}

}  // namespace Tessil::UI::Views::Friends
