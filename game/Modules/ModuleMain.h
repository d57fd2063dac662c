#pragma once
// What belongs to the application as a whole: the launch counter, the main
// camera and its zoom, the shared focus listener, and the cache of the
// back-end's title data.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
class ModuleNetwork;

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

    // From the cache when present. Otherwise result waits for the next answer of the back-end,
    // asked for now when the player is signed in, else at the sign-in; a run without a back-end
    // never answers.
    void GetTitleData(std::function<void(const TitleData&)> result);
    // Where the back-end's answer lands: it replaces the cache and answers every waiting caller.
    void SetTitleData(TitleData data);
    bool HasTitleData() const { return titleData_.has_value(); }

    // Jumps the camera size to default + factor and animates it back over duration.
    void Zoom(float factor, float duration, engine::Ease ease);

protected:
    void OnInit() override;

private:
    void LoadTitleData();
    void OnPreAuth();

    Injection::Inject<ModuleMatch> match;
    Injection::Inject<ModuleNetwork> network;
    Utils::StoredValue gameLaunchesAmount{"GameLaunches", 0};
    std::optional<TitleData> titleData_;
    // Callers that asked while the cache was absent, answered in the order they asked.
    std::vector<std::function<void(const TitleData&)>> waiting_;
    bool loading_ = false;  // a request is in flight: its answer serves every waiting caller
    engine::TweenPtr zoom_;
};

}  // namespace Tessil::Modules
