#pragma once
// Base of every screen. A view is visible exactly while its object is
// active; Show and Hide switch it and raise OnShow and OnHide (OnFirstShown
// once, on the first Show). While loading, its loading parts are hidden and
// its spinner (Loader) is shown.
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "Injection/Inject.h"

namespace Tessil::Modules {
class ModuleUI;
}

namespace Tessil::UI {

class View : public engine::Component, public Injection::Injectable {
public:
    // Scene settings.
    engine::GameObject* Loader = nullptr;             // spinner shown while loading; may be absent
    std::vector<engine::GameObject*> loadingParts;    // hidden while loading
    bool showFade = false;                            // showing switches on the full-screen fade image

    engine::Event<> OnFirstShown;
    engine::Event<> OnShow;
    engine::Event<> OnHide;

    const std::string& Name() const { return gameObject().name; }
    bool IsVisible() const { return gameObject().activeSelf(); }
    Modules::ModuleUI* UI();

    bool Loading() const { return loading; }
    void SetLoading(bool value);

    virtual void Show();
    virtual void OnFirstShow() {}
    virtual void Hide();

protected:
    // The creation hook; screens extend it to bind their controls.
    void Awake() override;

    bool loading = false;
    bool firstShow = true;

private:
    void SetFade(bool on);
    Modules::ModuleUI* ui_ = nullptr;
};

}  // namespace Tessil::UI
