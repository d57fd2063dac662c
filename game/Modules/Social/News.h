#pragma once
// The back-end's title news and which message, if any, one item gives.
//
// A news item's body is JSON text: one text per language keyed by the
// language's system name ("English", "Japanese", ...), optionally
// "VersionsLowerThan" (the item is only for apps of that version or older)
// and "Picture" (the address of a picture shown with the message).
//
// An item is tried once: whatever the outcome past the first checks (shown,
// no text for the language, meant for older apps, a body that is no JSON),
// its id is stored and the item never comes back. Only the first launch of
// the game and a screen outside the lobby put it off for later.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Utils/Version.h"

namespace Tessil::Modules::Social {

struct NewsItem {
    std::string NewsId;
    std::string Title;
    std::string Body;
    int64_t Timestamp = 0;  // unix seconds
};

// The item of a GetTitleNews answer's "news" entry; none when the entry is not an object with a
// text newsId.
std::optional<NewsItem> NewsItemFromJson(const nlohmann::json& entry);

struct NewsMessage {
    std::string title;
    std::string message;     // with the body's "\n" pairs turned into line breaks
    std::string pictureUrl;  // empty: no picture
};

struct NewsContext {
    std::optional<std::string> lastShownNewsId;
    bool firstLaunch = false;
    bool inLobby = true;
    std::string languageName;  // the active language's system name, e.g. "Japanese"
    std::string appVersion;  // dotted, e.g. "1.0.0"
};

struct NewsDecision {
    bool markShown = false;              // store the item's id as the last shown one
    std::optional<NewsMessage> message;  // what to show, if anything
};

// What to do with the newest news item. The message is in the player's language, else in
// English; a text that is empty or "null" counts as missing.
NewsDecision DecideNews(const NewsItem& item, const NewsContext& context);

}  // namespace Tessil::Modules::Social
