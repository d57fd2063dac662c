#include "platform/Social/SocialClient.h"

namespace platform {

struct SocialClient::Impl {
    SocialConfig config;
    bool initialized = false;
    SocialAccessToken token;
};

SocialClient::SocialClient(engine::Engine&) : impl_(std::make_unique<Impl>()) {}
SocialClient::~SocialClient() = default;

void SocialClient::Configure(SocialConfig config) { impl_->config = std::move(config); }
bool SocialClient::IsConfigured() const { return !impl_->config.baseUrl.empty(); }
void SocialClient::Init(std::function<void()> onInitComplete) {
    impl_->initialized = true;
    if (onInitComplete) onInitComplete();
}
bool SocialClient::IsInitialized() const { return impl_->initialized; }
bool SocialClient::IsLoggedIn() const { return !impl_->token.Empty(); }
const SocialAccessToken& SocialClient::CurrentAccessToken() const { return impl_->token; }
void SocialClient::LogInWithReadPermissions(std::vector<std::string>, LoginDone result, engine::Component*) {
    if (result) result({false, "the social network is not reachable yet", {}});
}
void SocialClient::SetLoginPresenter(std::function<void(const SocialLoginPrompt&)>) {}
bool SocialClient::LoginPending() const { return false; }
void SocialClient::SubmitLogin(const std::string&, const std::string&, bool, std::function<void(const std::string&)>) {}
void SocialClient::CancelLogin() {}
void SocialClient::RefreshCurrentAccessToken(std::function<void(const SocialAccessToken&, const std::string&)> result,
                                             engine::Component*) {
    if (result) result({}, "not signed in");
}
void SocialClient::LogOut() { impl_->token = {}; }
void SocialClient::GraphGet(const std::string&, std::function<void(const SocialGraphResult&)> result, engine::Component*) {
    if (result) result({"not signed in", {}});
}
std::string SocialClient::PageLink(const std::string& pageId) const { return impl_->config.baseUrl + "/pages/" + pageId; }
std::size_t SocialClient::InFlight() const { return 0; }
void SocialClient::WaitForAnswer(std::chrono::milliseconds) {}

}  // namespace platform
