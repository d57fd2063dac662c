/*
 * Keeps the opponent-search screen in step with the network: each status change arrives through
 * SetStatus, which remembers the value and writes its translated name. The remembered value lets a
 * language change redraw the label. The cancel button only asks the match to withdraw the search;
 * it does not hide the screen itself.
 */
#include "UI/Views/ViewGameFinder.h"

#include "engine/Anim/ClipAnimation.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/Network/ModuleNetwork.h"

namespace Tessil::UI::Views {

using Modules::Network::Status;

ViewGameFinder::ViewGameFinder() : network(this), lang(this), match(this) {}

void ViewGameFinder::Awake() {
    if (network) network->OnStatusChanged.Subscribe([this](Status status) { SetStatus(status); }, this);
    if (btnCancel) Extensions::SetClickAction(*btnCancel, [this] {
        if (match) match->CancelAskingForOnlineMatch();
    });
    if (animation)
        animation->OnComplete.Subscribe([this](const std::string& clip) {
            if (clip == "Search-0") animation->Play("Search-1", true);
        }, this);
    // A language change while the screen is up rewrites the status in the new language.
    if (lang) lang->OnLanguageSet.Subscribe([this](const Modules::Language&) { SetStatus(status_); }, this);
    SetStatus(Status::ConnectingToServer);
    View::Awake();
}

void ViewGameFinder::SetStatus(Status status) {
    status_ = status;
    const std::string id(Utils::EnumName(status));
    // Without a language module the enum's name, which doubles as the translation key, is shown as
    // it is.
    if (txtStatus) txtStatus->text = lang ? lang->GetLocal(id) : id;
}

void ViewGameFinder::Show() {
    View::Show();
    if (animation) animation->Play("Search-0", false);
}

void ViewGameFinder::Hide() {
    if (animation) animation->Stop();
    View::Hide();
}

}  // namespace Tessil::UI::Views
