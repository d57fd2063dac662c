#pragma once
// The icon picker: the items of one kind the local player owns, one toggle
// each with its picture and name, the first for none (the default icon).
// Turning an entry on raises OnItemPicked with its item id (empty for none)
// and closes the picker. A player who owns nothing of the kind reads so
// instead of a list. The entries are made anew at every showing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"
#include "engine/Render/Sprite.h"
#include "Injection/Inject.h"
#include "UI/Dialog.h"
#include "UI/Dialogs/ItemPicker/OwnedItems.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}

namespace Tessil::Modules {
class ModuleLanguage;
class ModuleSocial;
class ModuleStore;
}

namespace Tessil::UI::Dialogs {

namespace ItemPicker {
class ItemView;
}

class DialogItemPicker : public Dialog {
public:
    DialogItemPicker();

    // Scene settings.
    std::function<ItemPicker::ItemView*(engine::GameObject& parent)> refItem;  // makes one entry
    engine::RectTransform* itemsList = nullptr;  // the entries' parent
    engine::GameObject* noItems = nullptr;       // the notice that the player owns none
    engine::Text* txtTitle = nullptr;
    engine::Button* btnClose = nullptr;
    engine::SpritePtr texIconDefault;
    float itemHeight = 170;
    int columns = 4;

    engine::Event<const std::string&> OnItemPicked;

    const std::string& ActiveItemId() const { return activeItemId_; }
    const std::vector<ItemPicker::ItemView*>& Items() const { return items_; }
    bool Filled() const { return filled_; }

    // Shows the picker titled title with the owned items of class itemClass ("Icons").
    void Show(const std::string& title, const std::string& itemClass);
    void Show() override { Dialog::Show(); }
    void Hide() override;
    void SetActiveItem(const std::string& itemId) { activeItemId_ = itemId; }
    // The entries for these owned items (none of them: the notice).
    void Set(const std::vector<ItemPicker::OwnedItem>& owned);

protected:
    void Awake() override;

private:
    void Clear();
    ItemPicker::ItemView* AddEntry(const std::string& itemId, const std::string& title, size_t index);

    Injection::Inject<Modules::ModuleStore> store;
    Injection::Inject<Modules::ModuleSocial> social;
    Injection::Inject<Modules::ModuleLanguage> lang;

    std::string activeItemId_;
    std::vector<ItemPicker::ItemView*> items_;
    bool filled_ = false;
    int showing_ = 0;  // counts showings, so an answer for an earlier one is dropped
};

}  // namespace Tessil::UI::Dialogs
