#pragma once
// Reports how the game is played to the analytics service (platform::Analytics,
// which batches the events to the back-end): match starts, ends, cancels and
// restarts, a skipped tutorial, the leaderboard being opened, an app too old
// for the online service, the language
// (the device's on the first launch, the chosen one on every switch) and the
// player's name as the service's user id. It only listens; nothing depends
// on it.
//
// Enumerations go out by their names ("AI", "Blue"), so the figures read the
// same whatever the numbering becomes. Not here yet: the events of the chat
// and the room service, which come with those parts.
#include "Modules/Module.h"
#include "Utils/StoredValue.h"

namespace platform {
class Analytics;
}

namespace Tessil::UI::Views {
class ViewLeaderboard;
}

namespace Tessil::Modules {

class ModuleLanguage;
class ModuleMain;
class ModuleMatch;
class ModuleNetwork;
class ModuleSocial;
class ModuleStore;
class ModuleTutorial;

class ModuleAnalytics : public Module {
public:
    ModuleAnalytics();
    ~ModuleAnalytics() override;

    const Utils::StoredValue lastStoredId{"lastStoredId"};

protected:
    void OnInit() override;

private:
    platform::Analytics& Service();
    void OnNameSet(const std::string& nickname);

    Injection::Inject<ModuleMain> main;
    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleLanguage> language;
    Injection::Inject<ModuleSocial> social;
    Injection::Inject<ModuleTutorial> tutorial;
    Injection::Inject<ModuleNetwork> network;
    Injection::Inject<UI::Views::ViewLeaderboard> leaderboard;
    Injection::Inject<ModuleStore> store;
};

}  // namespace Tessil::Modules
