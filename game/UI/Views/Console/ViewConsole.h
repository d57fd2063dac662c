#pragma once
// The console's screen: a small button that opens a panel listing every log
// line since start (or since Clear), newest at the top. Show and Hide open
// and close the panel; the view object itself stays active, so the button
// is always there in a development build.
//
// Entries are made by makeItem (the engine does not clone objects) and laid
// out by the view itself, each as tall as its text; entries past the
// panel's bottom are not drawn. Nothing is stored across runs.
#include <functional>
#include <string>
#include <vector>

#include "Modules/Console/MessageTypes.h"
#include "UI/View.h"

namespace engine {
class Button;
class RectTransform;
}

namespace Tessil::UI::Views::Console {
class ConsoleMessage;
}

namespace Tessil::UI::Views {

class ViewConsole : public View {
public:
    // Scene settings.
    engine::Button* btnShow = nullptr;
    engine::Button* btnClose = nullptr;  // on the panel
    engine::Button* btnClear = nullptr;
    engine::RectTransform* content = nullptr;  // the list panel, parent of the entries
    std::function<Console::ConsoleMessage*(engine::GameObject& parent)> makeItem;
    float listBottomMargin = 200;  // canvas units kept free at the panel's bottom for its buttons

    const std::vector<Console::ConsoleMessage*>& Items() const { return items; }

    void Message(const std::string& message, const std::string& trace, Modules::Console::MessageTypes type);
    void Show() override;
    void Hide() override;
    void Clear();

protected:
    void Awake() override;

private:
    void Layout();

    std::vector<Console::ConsoleMessage*> items;
};

}  // namespace Tessil::UI::Views
