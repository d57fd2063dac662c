#pragma once
// The leaderboard, one of the lobby screens: the top players, one line each
// (place, icon, name, rank), and below them the player's own line, which
// stays where it is however long the list. The module that owns the screen
// fills it (ModuleLeaderboard); the screen only shows what it is given.
//
// Three states: loading (a "loading" line where the list goes), shown, and
// failed: a message saying the list could not be loaded and a button to try
// again, so a player is never left looking at "loading" for good.
//
// Lines are made by refItem, the template: the engine does not clone
// objects. Every Set replaces the lines, so showing the screen again never
// doubles them.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"
#include "Injection/Inject.h"
#include "UI/View.h"
#include "UI/Views/Leaderboard/Item.h"
#include "UI/Views/Leaderboard/ItemView.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}

namespace Tessil::Modules {
class ModuleSocial;
}

namespace Tessil::UI::Views {

class ViewLeaderboard : public View {
public:
    // Scene settings.
    std::function<Leaderboard::ItemView*(engine::GameObject& parent)> refItem;  // makes one line under parent
    engine::RectTransform* content = nullptr;     // the lines' parent
    Leaderboard::ItemView* personalItem = nullptr;  // the player's own line
    std::array<Leaderboard::PlaceIcon, 3> placeIcons;  // the cups of places 0, 1 and 2
    float itemHeight = 130;   // one line's height in canvas units, lines touching
    engine::GameObject* failed = nullptr;  // the message and the retry button, shown in the failed state
    engine::Button* btnRetry = nullptr;

    // A line's button: the player id of the line.
    engine::Event<const std::string&> OnProfileClicked;
    engine::Event<> OnRetryClicked;
    // The player's own line was tapped: the player's own profile, where the icon and hat are chosen.
    engine::Event<> OnPersonalClicked;

    ViewLeaderboard();

    const std::vector<Leaderboard::ItemView*>& Items() const { return items; }
    bool Failed() const { return failed_; }

    // Replaces the lines with one per item, in order, every other one semidark, then fills the
    // player's own line. Ends the loading and failed states.
    void Set(const std::vector<Leaderboard::Item>& list, const Leaderboard::Item& player);
    void SetPersonal(const Leaderboard::Item& player);
    // Removes the lines and hides the player's own.
    void Clear();
    // Removes the lines and shows the loading line instead of them (or of the failed state).
    void ShowLoading();
    // The list could not be had: the lines go and the message with its retry button shows.
    void SetFailed();

protected:
    void Awake() override;

private:
    void SetItemData(Leaderboard::ItemView& view, const Leaderboard::Item& item, bool semidark);
    void ShowFailed(bool on);

    Injection::Inject<Modules::ModuleSocial> moduleSocial;
    std::vector<Leaderboard::ItemView*> items;
    bool failed_ = false;
};

}  // namespace Tessil::UI::Views
