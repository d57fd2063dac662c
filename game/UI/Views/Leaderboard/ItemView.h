#pragma once
// One line of the leaderboard: the place (a cup for the first three), the
// player's icon, name and rank, and a button over the whole line.
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "engine/Render/Sprite.h"

namespace engine {
class Button;
class Text;
class UIImage;
}

namespace Tessil::UI::Views::Leaderboard {

// A place's cup: its picture and the tint it is shown in.
struct PlaceIcon {
    engine::SpritePtr sprite;
    engine::Color color = engine::Color::White();
};

class ItemView : public engine::Component {
public:
    // Scene settings.
    engine::Button* btnProfile = nullptr;
    engine::UIImage* imgBg = nullptr;
    engine::UIImage* imgAvatar = nullptr;
    engine::Text* txtPlace = nullptr;
    engine::UIImage* imgPlace = nullptr;
    engine::Text* txtName = nullptr;
    engine::Text* txtRank = nullptr;

    // place is 0-based and shown from 1. The cup shows for the first three places, and only with a
    // rank above 0: a leaderboard of fresh players has no winners yet. An empty name keeps the
    // shown one. A semidark line keeps its background's colour at a faint alpha, so lines alternate.
    void SetData(int place, const std::string& name, int rank, const PlaceIcon* placeIcon, bool semidarkBackground);
    void SetAvatar(const engine::SpritePtr& texture);

    std::string shownId;  // the player the line was last filled for

protected:
    void Awake() override;

private:
    engine::Color background_ = engine::Color::White();
    bool backgroundKept_ = false;
};

}  // namespace Tessil::UI::Views::Leaderboard
