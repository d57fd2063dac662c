#pragma once
// One player's block of widgets: name, score with its bar, icon and hat,
// rank, and the place where that player's emotes appear. The overlay has
// two (Blue, Red) and so has the game-over screen. It only holds the
// widgets and sets pictures; what goes in them is its screen's business.
#include "engine/Core/Engine.h"
#include "engine/Core/Math.h"
#include "engine/Render/Sprite.h"

namespace engine {
class CanvasGroup;
class ClipAnimation;
class Slider;
class Text;
class UIImage;
}

namespace Tessil::UI {

class PlayerInfo : public engine::Component {
public:
    // Scene settings; any may be absent.
    engine::GameObject* goRank = nullptr;        // rank container
    engine::GameObject* goIcon = nullptr;        // rank-icon container
    engine::GameObject* emoteMessage = nullptr;  // the text-emote bubble
    engine::Text* txtEmoteMessage = nullptr;     // the bubble's label
    engine::UIImage* imgIcon = nullptr;
    engine::UIImage* imgHat = nullptr;
    engine::Text* txtRank = nullptr;
    engine::Text* txtName = nullptr;
    engine::Text* txtScore = nullptr;
    engine::Slider* score = nullptr;
    engine::ClipAnimation* emote = nullptr;      // plays the animated emotes on the face it carries
    engine::UIImage* imgEmote = nullptr;         // the face the emote animation moves
    engine::CanvasGroup* canvasGroup = nullptr;

    void SetIcon(const engine::SpritePtr& icon);
    // The hat shows exactly when there is one, seated on the icon by its offset (UI/HatSeat.h).
    void SetHat(const engine::SpritePtr& hat, engine::Vec2 offset);
};

}  // namespace Tessil::UI
