#pragma once
// Where the back-end finds the social network: "http://HOST:PORT", set when
// the social service starts in the same process (or from the server's
// --social-url), read by every request that asks the network. Empty: there
// is none, and social sign-ins are refused as unavailable.
#include <mutex>
#include <string>

namespace services::backend {

class SocialNetworkAddress {
public:
    void Set(std::string url) {
        std::lock_guard lock(mutex_);
        url_ = std::move(url);
    }
    std::string Get() const {
        std::lock_guard lock(mutex_);
        return url_;
    }

private:
    mutable std::mutex mutex_;
    std::string url_;
};

}  // namespace services::backend
