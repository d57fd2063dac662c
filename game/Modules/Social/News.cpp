/*
 * Turns one news entry of the back-end into an item, and an item into a decision whether to store
 * its id and what to show. NewsItemFromJson checks the entry's fields; DecideNews then weighs the
 * item against the player's context, parses the body and picks the text. Neither keeps state, so
 * storing the id and showing the message fall to the caller.
 */
#include "Modules/Social/News.h"

#include <nlohmann/json.hpp>

#include "engine/Storage/JsonInput.h"

namespace Tessil::Modules::Social {

namespace {

// A body nests one level; anything deeper is no news body.
constexpr int kMaxBodyDepth = 4;

std::string WithLineBreaks(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The body's text can hold a backslash and an n as two plain characters; the pair becomes
        // one line break and the index skips the n. A backslash at the very end is copied as it
        // is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> TextOf(const nlohmann::json& body, const std::string& language) {
    const auto it = body.find(language);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    std::string text = it->get<std::string>();
    if (text.empty() || text == "null") return std::nullopt;
    return text;
}

// The member's JSON text with its double quotes trimmed from both ends: "1.2" and 1.2 read alike.
std::string VersionText(const nlohmann::json& member) {
    std::string text = member.is_string() ? member.get<std::string>() : member.dump();
    const size_t first = text.find_first_not_of('"');
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of('"');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<NewsItem> NewsItemFromJson(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto text = [&entry](const char* key) {
        const auto it = entry.find(key);
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    NewsItem item;
    item.NewsId = text("newsId");
    // The id is what marks an item as shown, so an entry without one is refused; a missing title,
    // body or timestamp just keeps its default.
    if (item.NewsId.empty()) return std::nullopt;
    item.Title = text("title");
    item.Body = text("body");
    if (const auto it = entry.find("timestamp"); it != entry.end() && it->is_number_integer()) item.Timestamp = it->get<int64_t>();
    return item;
}

NewsDecision DecideNews(const NewsItem& item, const NewsContext& context) {
    NewsDecision decision;
    if (context.firstLaunch) return decision;
    if (context.lastShownNewsId && *context.lastShownNewsId == item.NewsId) return decision;
    if (!context.inLobby) return decision;
    decision.markShown = true;

    const std::optional<nlohmann::json> body = engine::ParseOutsideJson(item.Body, kMaxBodyDepth, nullptr);
    if (!body || !body->is_object()) return decision;
    if (const auto it = body->find("VersionsLowerThan"); it != body->end()) {
        // An item for older apps that names no readable version is for nobody.
        const auto limit = Utils::ParseVersion(VersionText(*it));
        const auto app = Utils::ParseVersion(context.appVersion);
        // With a limit of 1.2, an app at 1.2 still gets the message and one at 1.3 does not. The
        // item counts as shown either way, since markShown is already set.
        if (!limit || !app || Utils::CompareVersions(*app, *limit) > 0) return decision;
    }
    std::optional<std::string> text = TextOf(*body, context.languageName);
    if (!text) text = TextOf(*body, "English");
    if (!text) return decision;

    NewsMessage message;
    message.title = item.Title;
    message.message = WithLineBreaks(std::move(*text));
    if (const auto it = body->find("Picture"); it != body->end() && it->is_string()) message.pictureUrl = it->get<std::string>();
    decision.message = std::move(message);
    return decision;
}

}  // namespace Tessil::Modules::Social
