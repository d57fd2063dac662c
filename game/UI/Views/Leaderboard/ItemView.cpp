/*
 * Fills a leaderboard line that can be reused for another place. The background's original colour
 * is kept once, and every fill starts from it, so a faint line can become a full one again.
 */
#include "UI/Views/Leaderboard/ItemView.h"

#include <string>

#include "engine/UI/Text.h"
#include "engine/UI/UIImage.h"

namespace Tessil::UI::Views::Leaderboard {

namespace {
constexpr float kSemidarkAlpha = 0.17f;
constexpr int kPlacesWithCup = 3;
}  // namespace

void ItemView::Awake() {
    // The scene's colour, before any line turns it semidark: a line is filled again and again.
    if (imgBg && !backgroundKept_) {
        background_ = imgBg->color;
        backgroundKept_ = true;
    }
}

void ItemView::SetData(int place, const std::string& name, int rank, const PlaceIcon* placeIcon,
                       bool semidarkBackground) {
    // Makes sure the colour is kept even if the line is filled before its creation hook runs; the
    // flag makes a repeat harmless.
    Awake();
    const bool cup = placeIcon && place >= 0 && place < kPlacesWithCup && rank > 0;
    if (imgPlace) {
        // Places 0 to 2 keep the image enabled even without a cup; it is then fully transparent.
        imgPlace->SetEnabled(place >= 0 && place < kPlacesWithCup);
        imgPlace->sprite = cup ? placeIcon->sprite : nullptr;
        imgPlace->color = cup ? placeIcon->color : engine::Color{1, 1, 1, 0};
    }
    if (txtPlace) txtPlace->text = std::to_string(place + 1);
    if (txtRank) txtRank->text = std::to_string(rank);
    if (txtName && !name.empty()) txtName->text = name;
    if (imgBg) {
        engine::Color color = background_;
        if (semidarkBackground) color.a = kSemidarkAlpha;
        imgBg->color = color;
    }
    gameObject().SetActive(true);
}

void ItemView::SetAvatar(const engine::SpritePtr& texture) {
    if (imgAvatar && texture) imgAvatar->sprite = texture;
}

}  // namespace Tessil::UI::Views::Leaderboard
