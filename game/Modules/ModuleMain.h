#pragma once
// What belongs to the application as a whole: the launch counter, the main
// camera and its zoom, the shared focus listener, and the cache of the
// back-end's title data.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"
#include "Modules/Module.h"
#include "Utils/StoredValue.h"

namespace engine {
class Camera;
}

namespace Tessil::Utils {
class FocusEventListener;
}

namespace Tessil::Modules {

class ModuleMatch;

class ModuleMain : public Module {
public:
    using TitleData = std::map<std::string, std::string>;
    enum class Platforms { iOS = 0, Android = 1, Other = 2 };

    ModuleMain();
    ~ModuleMain() override;

    engine::Camera* camera = nullptr;  // scene: the orthographic main camera
    // scene: where modules queue one-shot actions for the app's next focus change
    Utils::FocusEventListener* FocusEventListener = nullptr;
    float cameraDefaultSize = 0;

    static Platforms Platform() { return Platforms::Other; }
    int GameLaunchesAmount() const;

    // From the cache when present; before the back-end sign-in nothing answers.
    void GetTitleData(std::function<void(const TitleData&)> result);
    // Where the back-end's answer lands: it replaces the cache.
    void SetTitleData(TitleData data) { titleData_ = std::move(data); }

    // Jumps the camera size to default + factor and animates it back over duration.
    void Zoom(float factor, float duration, engine::Ease ease);

protected:
    void OnInit() override;

private:
    void LoadTitleData(std::function<void(const TitleData&)> result);

    Injection::Inject<ModuleMatch> match;
    Utils::StoredValue gameLaunchesAmount{"GameLaunches", 0};
    std::optional<TitleData> titleData_;
    engine::TweenPtr zoom_;
};

}  // namespace Tessil::Modules
