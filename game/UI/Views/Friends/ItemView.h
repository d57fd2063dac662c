#pragma once
// One line of the friends screen: the player's icon, name and a status
// (online, or when last seen; a request sent; a battle offered), a button
// over the line (a friend's menu), and OK and Cancel where the line has
// them (a received request: accept and refuse; a sent one: withdraw; an
// invitation: accept and dismiss). The social-network mark shows on
// friends found through the social network.
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Render/Sprite.h"

namespace engine {
class Button;
class Text;
class UIImage;
}

namespace Tessil::UI::Views::Friends {

class ItemView : public engine::Component {
public:
    // Scene settings.
    engine::Button* btn = nullptr;
    engine::Button* btnOk = nullptr;
    engine::Button* btnCancel = nullptr;
    engine::UIImage* imgAvatar = nullptr;
    engine::UIImage* imgLinkedFriend = nullptr;
    engine::UIImage* imgOnline = nullptr;  // the dot of a friend who is online
    engine::Text* txtNickname = nullptr;
    engine::Text* txtStatus = nullptr;

    void SetAvatar(const engine::SpritePtr& image);
    void SetData(const std::string& nickname);
    void SetStatus(const std::string& status, bool online);
};

}  // namespace Tessil::UI::Views::Friends
