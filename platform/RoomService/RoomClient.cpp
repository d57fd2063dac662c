#include "platform/RoomService/RoomClient.h"

namespace platform {

struct RoomClient::Impl {
    RoomConfig config;
    std::string userId, token, version, nickname;
    std::vector<RoomInfo> list;
};

RoomClient::RoomClient(engine::Engine&) : impl_(std::make_unique<Impl>()) {}
RoomClient::~RoomClient() = default;

void RoomClient::Configure(RoomConfig config) { impl_->config = std::move(config); }
const RoomConfig& RoomClient::Config() const { return impl_->config; }
void RoomClient::SetAuthValues(std::string userId, std::string token) {
    impl_->userId = std::move(userId);
    impl_->token = std::move(token);
}
void RoomClient::SetAppVersion(std::string version) { impl_->version = std::move(version); }
const std::string& RoomClient::AppVersion() const { return impl_->version; }
void RoomClient::SetNickname(std::string nickname) { impl_->nickname = std::move(nickname); }
const std::string& RoomClient::Nickname() const { return impl_->nickname; }
bool RoomClient::Connect() { return false; }
void RoomClient::Disconnect() {}
RoomClient::State RoomClient::state() const { return State::Disconnected; }
bool RoomClient::IsConnectedAndReady() const { return false; }
const std::string& RoomClient::UserId() const { return impl_->userId; }
bool RoomClient::JoinLobby() { return false; }
bool RoomClient::LeaveLobby() { return false; }
bool RoomClient::InLobby() const { return false; }
const std::vector<RoomInfo>& RoomClient::RoomList() const { return impl_->list; }
int RoomClient::CountOfRooms() const { return 0; }
bool RoomClient::CreateRoom(const RoomOptions&) { return false; }
bool RoomClient::JoinRoom(const std::string&) { return false; }
bool RoomClient::LeaveRoom(bool) { return false; }
bool RoomClient::InRoom() const { return false; }
const CurrentRoom* RoomClient::Room() const { return nullptr; }
const RoomPlayer* RoomClient::LocalPlayer() const { return nullptr; }
std::vector<RoomPlayer> RoomClient::OtherPlayers() const { return {}; }
void RoomClient::SetRoomVisible(bool) {}
void RoomClient::SetRoomOpen(bool) {}
bool RoomClient::RaiseEvent(std::uint8_t, RoomValue, RoomReceivers) { return false; }
void RoomClient::WaitForActivity(std::chrono::milliseconds) {}
bool RoomClient::Awaiting() const { return false; }

std::string_view CauseName(RoomDisconnectCause cause) { return services::relay::wire::CauseName(cause); }

}  // namespace platform
