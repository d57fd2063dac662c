#include "Modules/ModuleMain.h"

#include "engine/Render/Camera.h"
#include "Modules/Match/ModuleMatch.h"

namespace Tessil::Modules {

ModuleMain::ModuleMain() : match(this) {}
ModuleMain::~ModuleMain() = default;

int ModuleMain::GameLaunchesAmount() const { return gameLaunchesAmount.AsInt(*engine().FindService<engine::Prefs>()); }

void ModuleMain::OnInit() {
    if (camera) cameraDefaultSize = camera->orthographicSize;
    engine::Prefs& prefs = *engine().FindService<engine::Prefs>();
    const int launches = gameLaunchesAmount.Increment(prefs);
    Log("Game launched " + std::to_string(launches) + " time(s)");
    Log("Platform: Other");
}

void ModuleMain::GetTitleData(std::function<void(const TitleData&)> result) {
    if (titleData_) {
        if (result) result(*titleData_);
        return;
    }
    LoadTitleData(std::move(result));
}

void ModuleMain::LoadTitleData(std::function<void(const TitleData&)>) {
    // Only a signed-in back-end client asks for title data; there is none to ask yet.
}

void ModuleMain::Zoom(float factor, float duration, engine::Ease ease) {
    if (!camera) return;
    engine::Camera* cam = camera;
    if (zoom_) zoom_->Kill();
    cam->orthographicSize = cameraDefaultSize + factor;
    zoom_ = engine::DOValue(&cam->gameObject(), [cam] { return cam->orthographicSize; },
                            [cam](float v) { cam->orthographicSize = v; }, cameraDefaultSize, duration);
    zoom_->SetEase(ease);
}

}  // namespace Tessil::Modules
