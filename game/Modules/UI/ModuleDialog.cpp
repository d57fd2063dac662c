/*
 * Keeps a list of open dialogs in step with the dialogs' own show and hide events, and drives the
 * dim layer from it. Adopt subscribes to those events, and OnShow and OnHide then edit
 * visibleDialogs_ and start the fades. Closing a dialog only calls its Hide; the list follows when
 * the event arrives. Which dialog is on top is read from the container's child order, not from the
 * list. News and the update notice share one message box.
 */
#include "Modules/UI/ModuleDialog.h"

#include <algorithm>

#include "engine/UI/Button.h"
#include "engine/UI/UIImage.h"
#include "engine/Core/Application.h"
#include "engine/Storage/Prefs.h"
#include "engine/UI/Text.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleMain.h"
#include "Modules/Network/ModuleNetwork.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Social/News.h"
#include "Modules/UI/ModuleView.h"
#include "platform/OutsideWorld.h"
#include "UI/Dialog.h"
#include "UI/Dialogs/DialogCustom.h"

namespace Tessil::Modules {

namespace {
constexpr float kDimAlpha = 0.5f;

// The engine only moves objects to the end, so every sibling after the first goes to the end, in
// order, except `object`, which is left at place 1.
void MoveToSecondPlace(engine::GameObject& object) {
    // With children [dim, A, B, C] and B as `object`, A goes last, giving [dim, B, C, A], then C,
    // giving [dim, B, A, C]: the others keep their order.
    engine::GameObject* parent = object.parent();
    if (!parent) return;
    // A copy, because SetAsLastSibling reorders the parent's children during the loop.
    const std::vector<engine::GameObject*> siblings = parent->children();
    if (siblings.size() < 2 || siblings[0] == &object) return;
    for (size_t i = 1; i < siblings.size(); ++i)
        if (siblings[i] != &object) siblings[i]->SetAsLastSibling();
}
}  // namespace

ModuleDialog::ModuleDialog()
    : appVersion(engine::Application::kVersion),
      appId(engine::Application::kIdentifier),
      main(this),
      moduleView(this),
      lang(this),
      social(this, Injection::Optional),
      network(this, Injection::Optional),
      dialogCustom(this, Injection::Optional) {}

ModuleDialog::~ModuleDialog() = default;

void ModuleDialog::OnInit() {
    if (network) network->OnNetworkNotCompatible.Subscribe([this] { ShowDialogNetworkNotCompatible(); }, this);
    if (social) social->OnNewsLoaded.Subscribe([this](const std::optional<Social::NewsItem>& item) { TryShowNews(item); }, this);
    if (btnFade) Extensions::SetClickAction(*btnFade, [this] { HideMostVisible(); });
    for (engine::GameObject* child : gameObject().children())
        if (auto* dialog = child->GetComponent<UI::Dialog>()) Adopt(*dialog);
    // Comes after the loop because hiding a dialog runs OnHide, which reorders the children the
    // loop walks.
    HideAll(true);
}

void ModuleDialog::Adopt(UI::Dialog& dialog) {
    // A second subscription would run OnShow and OnHide twice for each event.
    if (std::find(dialogs_.begin(), dialogs_.end(), &dialog) != dialogs_.end()) return;
    dialogs_.push_back(&dialog);
    UI::Dialog* shown = &dialog;
    dialog.OnShow.Subscribe([this, shown] { OnShow(*shown); }, this);
    dialog.OnHide.Subscribe([this, shown] { OnHide(*shown); }, this);
}

void ModuleDialog::OnShow(UI::Dialog& dialog) {
    // A repeated show event must not list the dialog twice or restart the fade.
    if (std::find(visibleDialogs_.begin(), visibleDialogs_.end(), &dialog) != visibleDialogs_.end()) return;
    visibleDialogs_.push_back(&dialog);
    ShowFade(false);
}

void ModuleDialog::OnHide(UI::Dialog& dialog) {
    // Hidden dialogs collect at the bottom of the drawing order, just above the dim layer.
    MoveToSecondPlace(dialog.gameObject());
    // With A and B open, hiding B leaves A listed and the dim layer up; hiding A then empties the
    // list and fades it out.
    std::erase(visibleDialogs_, &dialog);
    if (visibleDialogs_.empty()) HideFade(false);
}

void ModuleDialog::HideAll(bool fadeImmediately) {
    for (UI::Dialog* dialog : dialogs_) dialog->Hide();
    visibleDialogs_.clear();
    // Comes last so that an immediate hide also kills the gradual fade that OnHide may have
    // started when the list ran empty.
    HideFade(fadeImmediately);
}

UI::Dialog* ModuleDialog::GetMostVisible() const {
    // The last child may be a hidden dialog, so callers have to check IsVisible themselves.
    const auto& children = gameObject().children();
    return children.empty() ? nullptr : children.back()->GetComponent<UI::Dialog>();
}

void ModuleDialog::HideMostVisible() {
    UI::Dialog* top = GetMostVisible();
    // A hidden dialog can be last when none is open; closing it again would only replay its events.
    if (!top || !top->IsVisible() || !top->Skippable) return;
    top->Hide();
}

void ModuleDialog::ShowFade(bool immediately) {
    // Taps are caught from the start of the fade-in, not from its end; HideFade likewise lets them
    // through before the layer has faded.
    if (imgFade) imgFade->raycastTarget = true;
    FadeTo(kDimAlpha, immediately);
}

void ModuleDialog::HideFade(bool immediately) {
    if (imgFade) imgFade->raycastTarget = false;
    FadeTo(0, immediately);
}

void ModuleDialog::FadeTo(float alpha, bool immediately) {
    if (!imgFade) return;
    // Two running tweens would both write the colour. The new one starts from the current colour,
    // so a fade-out interrupted at alpha 0.2 goes back up from 0.2.
    if (fadeTween_) fadeTween_->Kill();
    fadeTween_.reset();
    const engine::Color target{0, 0, 0, alpha};
    if (immediately || fadeTime <= 0) {
        imgFade->color = target;
        return;
    }
    engine::UIImage* image = imgFade;
    fadeTween_ = engine::DOColor(
        &image->gameObject(), [image] { return image->color; }, [image](engine::Color c) { image->color = c; },
        target, fadeTime);
}

void ModuleDialog::TryShowNews(const std::optional<Social::NewsItem>& item) {
    if (!item || !dialogCustom) return;
    engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    Social::NewsContext context;
    if (prefs) context.lastShownNewsId = lastShownNewsId.AsString(*prefs);
    context.firstLaunch = main && main->GameLaunchesAmount() == 1;
    context.inLobby = moduleView && moduleView->IsInLobby();
    if (lang) context.languageName = std::string(Utils::EnumName(lang->ActiveLanguage().code));
    context.appVersion = appVersion;
    const Social::NewsDecision decision = Social::DecideNews(*item, context);
    // Stored separately from showing: an item can be marked as shown even when the decision
    // carries no message.
    if (decision.markShown && prefs) lastShownNewsId.Set(*prefs, item->NewsId);
    if (!decision.message) return;

    const Social::NewsMessage message = *decision.message;
    dialogCustom->Show(message.title, message.message, nullptr, nullptr, nullptr);
    if (message.pictureUrl.empty()) return;
    // The picture joins the message while that is still what the box says.
    UI::Dialogs::DialogCustom* box = dialogCustom;
    Extensions::LoadTexture(*this, message.pictureUrl, nullptr, [box, message](engine::ImagePtr image) {
        // The callback may run after this method has returned, hence the captured copies. Without
        // an image the text-only message stays.
        if (!image || !box->IsVisible() || !box->txtMessage || box->txtMessage->text != message.message) return;
        box->Show(message.title, message.message, engine::Sprite::FromImage(image), nullptr, nullptr);
    });
}

void ModuleDialog::ShowDialogNetworkNotCompatible() {
    if (!dialogCustom || !lang) return;
    UI::Dialogs::DialogCustom* box = dialogCustom;
    dialogCustom->Show(lang->GetLocal("update_title"), lang->GetLocal("update_msg"), nullptr, [this, box] {
        // The box closes even if the store page did not open; that failure is only logged.
        if (!engine().Get<platform::OutsideWorld>().OpenAppInStore(appId)) Error("The store page could not be opened");
        box->Hide();
    }, nullptr);
}

}  // namespace Tessil::Modules
