#pragma once
// The social network's stand-in, served over HTTP with JSON: accounts with a
// name, a password and a picture; a sign-in that issues an access token for
// read permissions, with its expiry and a refresh token; the graph reads a
// game makes (the person, the person's friends who play, the likes of a
// page); the game's page as a web page with a like button. See
// docs/social-api.md for the paths.
//
// Its records live in the shared database (tables social_*). The back-end
// reads the graph of any person who signed in to the game with an app token:
// (services/common/SocialAppToken.h), so only a server holding the servers'
// token key can.
#include <cstdint>
#include <memory>
#include <string>

#include "services/common/Database.h"
#include "services/common/HttpLimits.h"
#include "services/common/HttpService.h"
#include "services/common/Metrics.h"
#include "services/social/SocialStore.h"

namespace services::social {

struct SocialSettings {
    // Signs and checks the app tokens; never logged.
    std::string tokenKey;
    TokenLifetimes lifetimes;
    int passwordIterations = 200000;
};

class SocialServer final : public HttpService {
public:
    SocialServer(Database& db, SocialSettings settings, HttpLimits limits = {});
    ~SocialServer();

    // Adds the network's figures (bacteria_social_*) to registry; this server must outlive its scrapes.
    void ExportMetrics(MetricsRegistry& registry);

private:
    struct Routes;
    std::shared_ptr<RequestMetrics> requests_ = std::make_shared<RequestMetrics>();
    Database& db_;
    SocialSettings settings_;
};

}  // namespace services::social
