/*
 * Lists owned items as toggles, filled in two steps: Show empties the list and asks the store, and
 * Set builds the entries when the answer comes. Turning an entry on raises OnItemPicked, to which
 * the picker itself subscribes in order to hide, and hiding destroys the entries. Late answers are
 * therefore checked against a handle, the showing number and visibility before they may build
 * anything.
 */
#include "UI/Dialogs/DialogItemPicker.h"

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/Social/ModuleSocial.h"
#include "Modules/Store/ModuleStore.h"
#include "UI/Dialogs/ItemPicker/ItemView.h"

namespace Tessil::UI::Dialogs {

DialogItemPicker::DialogItemPicker() : store(this, Injection::Optional), social(this), lang(this) {}

void DialogItemPicker::Awake() {
    if (btnClose) Extensions::SetClickAction(*btnClose, [this] { Hide(); });
    if (noItems) noItems->SetActive(false);
    // A picked entry closes the picker; the module that listens wears the item.
    OnItemPicked.Subscribe([this](const std::string&) { Hide(); }, this);
    Dialog::Awake();
}

void DialogItemPicker::Show(const std::string& title, const std::string& itemClass) {
    Clear();
    SetLoading(true);
    if (noItems) noItems->SetActive(false);
    if (txtTitle) txtTitle->text = title;
    Dialog::Show();
    if (!store) return;
    // If the first Show takes 1 and a second takes 2 before the first answer arrives, that answer
    // still carries 1 and is dropped, so the items of one class never land under another's title.
    const int showing = ++showing_;
    engine::Handle<DialogItemPicker> alive(this);
    ItemPicker::LoadOwnedItems(*this, *store, itemClass,
        [alive, showing](std::optional<std::vector<ItemPicker::OwnedItem>> owned) {
            DialogItemPicker* picker = alive.Get();
            // A failure leaves the picker saying it is loading; its close button still works.
            if (!picker || !owned || showing != picker->showing_ || !picker->IsVisible()) return;
            picker->Set(*owned);
        });
}

// Clears first, so a repeated call replaces the entries instead of doubling them. The active item
// is read only here: SetActiveItem on an open picker shows at the next fill.
void DialogItemPicker::Set(const std::vector<ItemPicker::OwnedItem>& owned) {
    Clear();
    SetLoading(false);
    filled_ = true;
    if (noItems) noItems->SetActive(owned.empty());
    if (itemsList) itemsList->gameObject().SetActive(!owned.empty());
    if (owned.empty()) return;
    const std::string languageCode = lang ? lang->ActiveLanguage().shortCode : "eng";
    if (ItemPicker::ItemView* none = AddEntry("", lang ? lang->GetLocal("empty") : "", 0)) {
        none->SetPreview(texIconDefault, 1);
        // Marked without notifying, because a notified change could raise OnItemPicked and close
        // the picker while it is being filled.
        if (none->tog) none->tog->SetIsOnWithoutNotify(activeItemId_.empty());
        none->Set(none->txtTitle ? none->txtTitle->text : "", [this](bool on) {
            if (on) OnItemPicked.Raise("");
        });
    }
    for (size_t i = 0; i < owned.size(); ++i) {
        const ItemPicker::OwnedItem& item = owned[i];
        ItemPicker::ItemView* entry = AddEntry(item.itemId, ItemPicker::TitleOf(item, languageCode), i + 1);
        if (!entry) continue;
        if (entry->tog) entry->tog->SetIsOnWithoutNotify(item.itemId == activeItemId_);
        // The closure keeps its own copy of the id, since the owned list may be gone by the time
        // the entry is tapped.
        const std::string id = item.itemId;
        entry->Set(entry->txtTitle ? entry->txtTitle->text : "", [this, id](bool on) {
            if (on) OnItemPicked.Raise(id);
        });
        entry->SetPreview(texIconDefault, 1);
        if (social) {
            // The entry can be destroyed by Clear before its picture arrives; until then it shows
            // the default icon.
            engine::Handle<ItemPicker::ItemView> alive(entry);
            social->LoadIcon(item.imageKey, [alive](const engine::SpritePtr& image) {
                if (auto* view = alive.Get()) view->SetPreview(image, 1);
            });
        }
    }
}

ItemPicker::ItemView* DialogItemPicker::AddEntry(const std::string& itemId, const std::string& title, size_t index) {
    if (!refItem || !itemsList) return nullptr;
    ItemPicker::ItemView* entry = refItem(itemsList->gameObject());
    if (!entry) return nullptr;
    entry->gameObject().SetActive(true);
    entry->itemId = itemId;
    if (entry->txtTitle) entry->txtTitle->text = title;
    if (auto* rect = entry->gameObject().GetComponent<engine::RectTransform>()) {
        // A column count of zero or less becomes 1, which keeps the division and the remainder
        // below valid.
        const int cols = columns > 0 ? columns : 1;
        const float width = itemsList->sizeDelta.x / static_cast<float>(cols);
        rect->SetAnchors({0, 1}, {0, 1});
        rect->pivot = {0, 1};
        // Rows fill from the top left, with y going down as negative. With a list 800 wide, 4
        // columns and height 170, index 5 is column 1 of row 1, at (200, -170).
        rect->anchoredPosition = {width * static_cast<float>(index % cols), -itemHeight * static_cast<float>(index / cols)};
        rect->sizeDelta = {width, itemHeight};
    }
    items_.push_back(entry);
    return entry;
}

void DialogItemPicker::Clear() {
    for (ItemPicker::ItemView* entry : items_) engine().Destroy(&entry->gameObject());
    items_.clear();
    filled_ = false;
}

void DialogItemPicker::Hide() {
    Clear();
    Dialog::Hide();
}

}  // namespace Tessil::UI::Dialogs
