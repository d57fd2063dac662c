/*
 * Counts launches, zooms the main camera and caches the back-end's title data. Callers of
 * GetTitleData are answered from the cache or queued; each sign-in drops the cache and requests a
 * new copy, and the answer goes through SetTitleData to everyone queued. One request at a time is
 * enough, since its answer serves the whole queue.
 */
#include "Modules/ModuleMain.h"

#include <nlohmann/json.hpp>

#include "engine/Render/Camera.h"
#include "Modules/Match/ModuleMatch.h"
#include "Modules/Network/ModuleNetwork.h"
#include "platform/Backend/BackendClient.h"
#include "protocol/BackendOperations.h"

namespace op = protocol::backend::op;

namespace Tessil::Modules {

ModuleMain::ModuleMain() : match(this), network(this) {}
ModuleMain::~ModuleMain() = default;

int ModuleMain::GameLaunchesAmount() const { return gameLaunchesAmount.AsInt(*engine().FindService<engine::Prefs>()); }

void ModuleMain::OnInit() {
    if (network) network->OnPreAuth.Subscribe([this] { OnPreAuth(); }, this);
    // The size found at start is the base Zoom jumps from and returns to.
    if (camera) cameraDefaultSize = camera->orthographicSize;
    engine::Prefs& prefs = *engine().FindService<engine::Prefs>();
    const int launches = gameLaunchesAmount.Increment(prefs);
    Log("Game launched " + std::to_string(launches) + " time(s)");
    Log("Platform: Other");
    if (network) Log("Device ID: " + network->DeviceID());
}

void ModuleMain::GetTitleData(std::function<void(const TitleData&)> result) {
    if (titleData_) {
        if (result) result(*titleData_);
        return;
    }
    if (result) waiting_.push_back(std::move(result));
    LoadTitleData();
}

void ModuleMain::SetTitleData(TitleData data) {
    titleData_ = std::move(data);
    // Taken first: a caller may ask again from its callback, which the cache then answers at once.
    std::vector<std::function<void(const TitleData&)>> callers;
    callers.swap(waiting_);
    for (auto& caller : callers) caller(*titleData_);
}

void ModuleMain::OnPreAuth() {
    // A fresh copy at every sign-in; callers meanwhile wait for it rather than read the old one.
    titleData_.reset();
    // Sends nothing when a request is already in flight; that one's answer then fills the emptied
    // cache.
    LoadTitleData();
}

void ModuleMain::LoadTitleData() {
    auto* backend = engine().FindService<platform::BackendClient>();
    if (!backend || !backend->IsSignedIn() || loading_) return;
    loading_ = true;
    backend->Call(
        op::GetTitleData, nlohmann::json::object(),
        [this](const nlohmann::json& answer) {
            loading_ = false;
            TitleData data;
            // An answer without usable data still sets an empty map, so the waiting callers are
            // answered. Values that are not strings are kept as JSON text: the number 5 becomes
            // "5".
            if (const auto values = answer.find("data"); values != answer.end() && values->is_object())
                for (const auto& [key, value] : values->items())
                    data[key] = value.is_string() ? value.get<std::string>() : value.dump();
            SetTitleData(std::move(data));
        },
        // A failed request is silent; the waiting callers are answered by the next one that comes.
        [this](const platform::BackendError&) { loading_ = false; }, this);
}

void ModuleMain::Zoom(float factor, float duration, engine::Ease ease) {
    if (!camera) return;
    engine::Camera* cam = camera;
    // The old tween is stopped first, or both would write the size. Zooms do not add up: with a
    // default of 5 and a factor of 0.5 each starts at 5.5 and ends at 5.
    if (zoom_) zoom_->Kill();
    cam->orthographicSize = cameraDefaultSize + factor;
    zoom_ = engine::DOValue(&cam->gameObject(), [cam] { return cam->orthographicSize; },
                            [cam](float v) { cam->orthographicSize = v; }, cameraDefaultSize, duration);
    zoom_->SetEase(ease);
}

}  // namespace Tessil::Modules
