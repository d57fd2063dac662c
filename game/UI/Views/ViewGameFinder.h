#pragma once
// The screen shown while an online opponent is being looked for: what the
// search is doing now (connecting, then looking for an opponent), a
// looping animation of two bacteria circling each other, and a cancel
// button that withdraws the request (refused by the match while a room is
// being joined or created, so a tap then does nothing).
#include "engine/Core/Engine.h"
#include "Modules/Network/NetworkTypes.h"
#include "UI/View.h"

namespace engine {
class Button;
class ClipAnimation;
class Text;
}

namespace Tessil::Modules {
class ModuleLanguage;
class ModuleMatch;
class ModuleNetwork;
}

namespace Tessil::UI::Views {

class ViewGameFinder : public View {
public:
    ViewGameFinder();

    // Scene settings.
    engine::Button* btnCancel = nullptr;
    engine::Text* txtStatus = nullptr;
    engine::ClipAnimation* animation = nullptr;  // plays "Search-0" once, then "Search-1" looping

    void SetStatus(Modules::Network::Status status);
    Modules::Network::Status CurrentStatus() const { return status_; }
    void Show() override;
    void Hide() override;

protected:
    void Awake() override;

private:
    Injection::Inject<Modules::ModuleNetwork> network;
    Injection::Inject<Modules::ModuleLanguage> lang;
    Injection::Inject<Modules::ModuleMatch> match;

    Modules::Network::Status status_ = Modules::Network::Status::ConnectingToServer;
};

}  // namespace Tessil::UI::Views
