#pragma once
// A vertical scroll list of button rows for the scroll and layout tests:
// a viewport 600x800 units (screen x 120..420, y 280..680) with a
// transparent backdrop, and content laid out by a VerticalLayoutGroup with a
// ContentSizeFitter: padding 10, spacing 20, rows 100 units high.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/UI/Button.h"
#include "engine/UI/ContentSizeFitter.h"
#include "engine/UI/LayoutElement.h"
#include "engine/UI/ScrollRect.h"
#include "engine/UI/VerticalLayoutGroup.h"

namespace uitest {

struct ListUi : Ui {
    explicit ListUi(int rowCount, bool withWindow = false) : Ui(withWindow) {
        auto& view = Image("list", nullptr, {600, 800}, {}, Color{0.15f, 0.15f, 0.2f, 1});
        scroll = &view.gameObject().AddComponent<engine::ScrollRect>();
        GameObject& c = e->CreateObject("content", &view.gameObject());
        content = &c.AddComponent<RectTransform>();
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 0};
        layout = &c.AddComponent<engine::VerticalLayoutGroup>();
        layout->padding = {10, 10, 10, 10};
        layout->spacing = 20;
        layout->childControlHeight = true;
        c.AddComponent<engine::ContentSizeFitter>();
        scroll->content = content;
        for (int i = 0; i < rowCount; ++i) AddRow("row " + std::to_string(i));
        e->RunFrames(1);
    }

    engine::Button& AddRow(const std::string& name) {
        auto& image = Image(name, &content->gameObject(), {100, 50}, {}, Color{0.9f, 0.9f, 0.95f, 1});
        image.gameObject().AddComponent<engine::LayoutElement>().preferredHeight = 100;
        auto& button = image.gameObject().AddComponent<engine::Button>();
        button.onClick.Subscribe([this, name] { clicks.push_back(name); });
        Label(image.gameObject(), name);
        rows.push_back(&image.gameObject());
        return button;
    }

    // Screen point of a row's centre, wherever it has scrolled to.
    Vec2 RowCentre(int i) const { return CentreOf(*rows[static_cast<size_t>(i)]); }

    // Frames until the list stops moving (at most `limit`).
    int Settle(int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            const Vec2 before = content->anchoredPosition;
            e->RunFrames(1);
            if (content->anchoredPosition == before && scroll->velocity() == Vec2{}) return i;
        }
        return limit;
    }

    engine::ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    engine::VerticalLayoutGroup* layout = nullptr;
    std::vector<GameObject*> rows;
    std::vector<std::string> clicks;
};

inline const Vec2 kListTop{270, 280}, kListBottom{270, 680};

}  // namespace uitest
