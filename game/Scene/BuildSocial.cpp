#include "Scene/BuildSocial.h"

#include "Art/UiArt.h"
#include "engine/Storage/Resources.h"
#include "Modules/ModuleAnalytics.h"
#include "Modules/Social/ModuleSocial.h"
#include "Startup.h"

namespace Tessil::Scene {

namespace {
constexpr const char* kNameStems = "Social/Prenames.txt";
}

SocialScene BuildSocial(engine::Engine& engine) {
    SocialScene scene;
    engine::GameObject& modules = engine.CreateObject("SocialModules");
    scene.social = &modules.AddComponent<Modules::ModuleSocial>();
    scene.social->name = "Social";
    scene.social->initOrder = InitOrder::Social;
    scene.social->initOnStart = true;
    scene.social->texIconDefault = Art::DrawUiArt().avatarDefault;
    // The product's page on the social network (the back-end's title data may name another), the
    // app whose store page "rate us" opens, and the web address an invitation carries.
    scene.social->FB_PAGE_ID = "1638295432156782";
    scene.social->storeAppId = "com.tessil.bacteria";
    scene.social->gameWebAddress = "https://bacteria.game";
    if (auto stems = engine.Get<engine::Resources>().LoadText(kNameStems)) scene.social->txtPrenames = std::move(*stems);
    else engine.log().Error("[Social] The name stems are missing: " + std::string(kNameStems));
    scene.analytics = &modules.AddComponent<Modules::ModuleAnalytics>();
    scene.analytics->name = "Analytics";
    scene.analytics->initOrder = InitOrder::Analytics;
    scene.analytics->initOnStart = true;
    return scene;
}

}  // namespace Tessil::Scene
