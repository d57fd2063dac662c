#include "Modules/Social/ModuleSocial.h"

#include <nlohmann/json.hpp>

#include "engine/Storage/Paths.h"
#include "engine/Storage/Prefs.h"
#include "Extensions.h"
#include "Modules/Languages/ModuleLanguage.h"
#include "Modules/ModuleMain.h"
#include "Modules/ModuleSettings.h"
#include "Modules/Social/DisplayName.h"
#include "Modules/Social/LocalPlayerFiles.h"
#include "UI/Views/ViewHome.h"
#include "Utils/Random.h"

namespace Tessil::Modules {

ModuleSocial::ModuleSocial()
    : main(this), lang(this), settings(this, Injection::Optional), home(this, Injection::Optional) {}

ModuleSocial::~ModuleSocial() = default;

void ModuleSocial::OnInit() {
    if (settings) settings->OnRenameRequested.Subscribe([this](const std::string& requested) { SetNewName(requested); }, this);
    if (home) {
        OnLocalPlayerDataLoaded.Subscribe([this](const Player& player) { home->SetProfileInfo(player); }, this);
        OnNameSet.Subscribe([this](const std::string& nickname) { home->SetNickname(nickname); }, this);
        home->OnFirstShown.Subscribe([this] { LoadLocalPlayerData(); }, this);
        // The home screen may have opened before this module started.
        if (home->IsVisible()) LoadLocalPlayerData();
    }
}

std::string ModuleSocial::PlayerID() const { return localId_; }

std::string ModuleSocial::IconId() const {
    const engine::Prefs* prefs = engine().FindService<engine::Prefs>();
    return prefs ? iconId.AsString(*prefs).value_or("") : "";
}

// ---- identity

std::string ModuleSocial::GenerateDefaultName() {
    return Social::GenerateDefaultName(Social::SplitNameStems(txtPrenames), Utils::RandomOf(engine()));
}

void ModuleSocial::SetNickname(const std::string& nickname) {
    if (nickname.empty() || nickname == nickname_) return;
    nickname_ = nickname;
    Player& record = LocalRecord();
    record.Nickname = nickname;
    OnNameSet.Raise(nickname);
    SaveLocalPlayerData(record);
    Log("Local name set: " + nickname);
}

bool ModuleSocial::SetNewName(const std::string& nameRequested) {
    (void)nameRequested;
    return false;
}

// ---- records

Player& ModuleSocial::LocalRecord() {
    auto it = playersCache_.find(localId_);
    if (it != playersCache_.end()) return it->second;
    Player player;
    player.ID = localId_;
    player.Nickname = nickname_;
    return playersCache_.emplace(localId_, std::move(player)).first->second;
}

void ModuleSocial::CachePlayer(const Player& player) {
    const auto it = playersCache_.find(player.ID);
    if (it != playersCache_.end()) {
        it->second = player;
        return;
    }
    playersCache_.emplace(player.ID, player);
    if (!player.ID.empty() && player.ID == PlayerID()) OnLocalPlayerDataLoaded.Raise(player);
}

const Player* ModuleSocial::CachedPlayer(const std::string& playerId) const {
    const auto it = playersCache_.find(playerId);
    return it == playersCache_.end() ? nullptr : &it->second;
}

void ModuleSocial::SaveLocalPlayerData(Player player) {
    if (!player.Icon) player.Icon = texIconDefault;
    if (player.Nickname.empty() && !nickname_.empty()) player.Nickname = nickname_;
    WriteLocalFiles(player);
    CachePlayer(player);
}

void ModuleSocial::WriteLocalFiles(const Player& player) {
    std::string why;
    const std::string folder = engine().Get<engine::Paths>().persistentDataPath();
    if (!Social::SaveLocalPlayerFiles(folder, player, &why)) Error("The local player could not be saved: " + why);
}

void ModuleSocial::LoadLocalPlayerData() {
    if (localDataLoaded_) return;
    localDataLoaded_ = true;
    const std::string folder = engine().Get<engine::Paths>().persistentDataPath();
    Social::LocalPlayerFiles files = Social::LoadLocalPlayerFiles(folder);
    if (!files.problem.empty()) engine().log().Warning("[" + Type() + "] The local player's file was not read: " + files.problem);
    if (!files.record) return;
    Player record = std::move(*files.record);
    // A record from a sign-in of this run is newer than the one on the device.
    if (!localId_.empty() && record.ID != localId_) return;
    if (nickname_.empty()) nickname_ = record.Nickname;
    record.Icon = files.avatar ? engine::Sprite::FromImage(files.avatar) : texIconDefault;
    if (localId_.empty()) localId_ = record.ID;
    playersCache_[record.ID] = record;
    OnLocalPlayerDataLoaded.Raise(record);
}

// ---- icons

bool IsWebAddress(const std::string& address) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string_view prefix(scheme);
        if (address.size() <= prefix.size() || address.compare(0, prefix.size(), prefix) != 0) continue;
        const char first = address[prefix.size()];
        return std::isalnum(static_cast<unsigned char>(first)) || first == '_' || first == '-';
    }
    return false;
}

void ModuleSocial::LoadIcon(const std::string& address, std::function<void(const engine::SpritePtr&)> result) {
    if (!result) return;
    if (address.empty()) {
        result(texIconDefault);
        return;
    }
    const engine::ImagePtr placeholder = texIconDefault ? texIconDefault->image : nullptr;
    auto deliver = [this, result](engine::ImagePtr image) {
        if (!image) return;
        result(texIconDefault && image == texIconDefault->image ? texIconDefault : engine::Sprite::FromImage(image));
    };
    if (IsWebAddress(address)) {
        Extensions::LoadTexture(*this, address, placeholder, deliver, true);
        return;
    }
    result(texIconDefault);
    Error("The icon's content key cannot be turned into an address yet: " + address);
}

}  // namespace Tessil::Modules
