/*
 * Fills the leaderboard screen and moves it between loading, shown and failed. Set, ShowLoading
 * and SetFailed each start with Clear, so the lines of an earlier list are gone before the next
 * state appears. Set then builds the lines under content, and SetItemData fills both these and the
 * player's own line, asking the social module for the avatar when there is one. Taps leave as
 * events for the owner to answer.
 */
#include "UI/Views/ViewLeaderboard.h"

#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "Extensions.h"
#include "Modules/Social/ModuleSocial.h"

namespace Tessil::UI::Views {

ViewLeaderboard::ViewLeaderboard() : moduleSocial(this, Injection::Optional) {}

void ViewLeaderboard::Awake() {
    if (btnRetry) Extensions::SetClickAction(*btnRetry, [this] { OnRetryClicked.Raise(); });
    if (personalItem && personalItem->btnProfile)
        Extensions::SetClickAction(*personalItem->btnProfile, [this] { OnPersonalClicked.Raise(); });
    if (personalItem) personalItem->gameObject().SetActive(false);
    // Reapplies the recorded state: the message starts hidden, yet stays up if SetFailed ran
    // before Awake.
    ShowFailed(failed_);
    View::Awake();
}

void ViewLeaderboard::Clear() {
    for (Leaderboard::ItemView* item : items) engine().Destroy(&item->gameObject());
    items.clear();
    if (personalItem) personalItem->gameObject().SetActive(false);
}

void ViewLeaderboard::Set(const std::vector<Leaderboard::Item>& list, const Leaderboard::Item& player) {
    Clear();
    ShowFailed(false);
    if (refItem && content) {
        float y = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            Leaderboard::ItemView* view = refItem(content->gameObject());
            if (!view) continue;
            auto* rect = view->gameObject().GetComponent<engine::RectTransform>();
            rect->SetAnchors({0, 1}, {1, 1});
            rect->pivot = {0.5f, 1};
            rect->anchoredPosition = {0, y};
            rect->sizeDelta = {0, itemHeight};
            // Moves only once a line was made, so a null from refItem leaves no gap. With
            // itemHeight 130, three lines sit at 0, -130 and -260, and content becomes 390 tall.
            y -= itemHeight;
            if (view->btnProfile) {
                // Copied, because the tap comes later, when the caller's list may be gone.
                const std::string id = list[i].ID;
                Extensions::SetClickAction(*view->btnProfile, [this, id] { OnProfileClicked.Raise(id); });
            }
            SetItemData(*view, list[i], i % 2 == 1);
            items.push_back(view);
        }
        content->sizeDelta.y = -y;
    }
    SetPersonal(player);
    SetLoading(false);
}

void ViewLeaderboard::SetPersonal(const Leaderboard::Item& player) {
    if (personalItem) SetItemData(*personalItem, player, false);
}

void ViewLeaderboard::ShowLoading() {
    Clear();
    ShowFailed(false);
    SetLoading(true);
}

void ViewLeaderboard::SetFailed() {
    Clear();
    SetLoading(false);
    ShowFailed(true);
}

void ViewLeaderboard::ShowFailed(bool on) {
    failed_ = on;
    if (failed) failed->SetActive(on);
}

void ViewLeaderboard::SetItemData(Leaderboard::ItemView& view, const Leaderboard::Item& item, bool semidark) {
    // Places count from 0: place 2 gets the last of the three icons, while 3 or a negative place
    // gets none.
    const Leaderboard::PlaceIcon* icon =
        item.Place >= 0 && item.Place < static_cast<int>(placeIcons.size()) ? &placeIcons[item.Place] : nullptr;
    view.SetData(item.Place, item.Name, item.Rank, icon, semidark);
    if (!moduleSocial) return;
    // The icon arrives later (a download); a line replaced meanwhile is gone, and a line refilled
    // for another player must not take this one's icon.
    engine::Handle<Leaderboard::ItemView> alive(&view);
    const std::string shown = item.ID;
    // Set before the request, so an icon handed over during the LoadIcon call already matches.
    view.shownId = shown;
    moduleSocial->LoadIcon(item.AvatarUrl, [alive, shown](const engine::SpritePtr& image) {
        if (auto* line = alive.Get(); line && line->shownId == shown) line->SetAvatar(image);
    });
}

}  // namespace Tessil::UI::Views
