// Which message the newest news item gives: the player's language with
// English behind it, only for apps not newer than "VersionsLowerThan", and
// each item once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Modules/Social/News.h"

namespace Tessil::Modules::Social {
namespace {

// The body travels as text inside the item, so the JSON is dumped here and DecideNews has to parse
// it again.
NewsItem Item(const nlohmann::json& body, const std::string& id = "n1") {
    NewsItem item;
    item.NewsId = id;
    item.Title = "Patch notes";
    item.Body = body.dump();
    return item;
}

// The fields not set here keep the defaults of NewsContext, under which an item is due; tests
// change single fields from there to hold it back.
NewsContext Context(const std::string& language = "English", const char* version = "1.2") {
    NewsContext context;
    context.languageName = language;
    context.appVersion = version;
    return context;
}

TEST(News, TheMessageIsInThePlayersLanguageElseInEnglish) {
    // A translation that is the word "null" or not a string counts as missing. For Japanese that
    // leads to the English text; when English itself is "null" nothing is left and there is no
    // message. Another language is no substitute: a German player gets nothing from a Russian
    // text.
    const struct {
        const char* language;
        nlohmann::json body;
        const char* message;  // nullptr: no message
    } cases[] = {
        {"Japanese", {{"English", "Hello"}, {"Japanese", "Konnichiwa"}}, "Konnichiwa"},
        {"Japanese", {{"English", "Hello"}}, "Hello"},
        {"Japanese", {{"English", "Hello"}, {"Japanese", ""}}, "Hello"},
        {"Japanese", {{"English", "Hello"}, {"Japanese", "null"}}, "Hello"},
        {"Japanese", {{"English", "Hello"}, {"Japanese", 5}}, "Hello"},
        {"German", {{"Russian", "Privet"}}, nullptr},
        {"English", {{"English", "null"}}, nullptr},
        {"English", {{"English", "Line one\\nline two"}}, "Line one\nline two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        const NewsDecision decision = DecideNews(Item(c.body), Context(c.language));
        EXPECT_TRUE(decision.markShown) << "tried once, whatever came of it";
        // Asserted rather than expected, because the lines below dereference the optional.
        ASSERT_EQ(decision.message.has_value(), c.message != nullptr);
        if (c.message) {
            // In the last case the body holds a backslash followed by the letter n, and the
            // message has one real line break in their place.
            EXPECT_EQ(decision.message->message, c.message);
            EXPECT_EQ(decision.message->title, "Patch notes");
        }
    }
}

TEST(News, VersionsLowerThanKeepsTheMessageFromNewerApps) {
    // The app is version 1.2, from Context. A limit of 1.2 or above lets the message through, with
    // parts compared as numbers: 1.10 passes because 10 is above 2, and 1.1.9 fails because 1 is
    // below 2. A limit that is no version, such as "one", holds the message back.
    const struct {
        // Kept as JSON rather than text because one case gives the limit as the number 1.5.
        nlohmann::json limit;
        bool shown;
    } cases[] = {
        {"1.2", true},   {"1.2.0", true}, {"1.3", true}, {"1.10", true}, {"1.1", false},
        {"1.1.9", false}, {1.5, true},    {"one", false}, {"", false},   {"0.9.9.9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit.dump());
        const NewsDecision decision = DecideNews(Item({{"English", "Update!"}, {"VersionsLowerThan", c.limit}}), Context());
        // An item withheld by its limit is marked all the same, so it is used up for this player.
        EXPECT_TRUE(decision.markShown);
        EXPECT_EQ(decision.message.has_value(), c.shown);
    }
}

TEST(News, AnItemIsTriedOnceAndNotOnTheFirstLaunchOrOutsideTheLobby) {
    const NewsItem item = Item({{"English", "Hi"}});
    NewsContext context = Context();
    // This is the default id of Item, so the item counts as the last one shown; with "n0" the same
    // item is new again.
    context.lastShownNewsId = "n1";
    EXPECT_FALSE(DecideNews(item, context).markShown) << "already shown";
    context.lastShownNewsId = "n0";
    EXPECT_TRUE(DecideNews(item, context).message);

    NewsContext first = Context();
    first.firstLaunch = true;
    const NewsDecision onFirstLaunch = DecideNews(item, first);
    EXPECT_FALSE(onFirstLaunch.markShown) << "the first launch stores nothing, so the item waits";
    EXPECT_FALSE(onFirstLaunch.message);

    NewsContext inMatch = Context();
    inMatch.inLobby = false;
    // Left unmarked during a match, the item is still due once the player is in the lobby.
    EXPECT_FALSE(DecideNews(item, inMatch).markShown);
}

TEST(News, ABodyThatIsNoObjectCountsAsShownWithoutAMessage) {
    for (const char* body : {"not json", "[1,2]", "\"English\"", "", "[[[[[[[[[[1]]]]]]]]]]"}) {
        NewsItem item = Item({});
        // Set by hand, since the dump in Item can only give well-formed JSON.
        item.Body = body;
        const NewsDecision decision = DecideNews(item, Context());
        EXPECT_TRUE(decision.markShown) << body;
        EXPECT_FALSE(decision.message) << body;
    }
}

TEST(News, APictureAddressComesWithTheMessage) {
    const NewsDecision decision = DecideNews(Item({{"English", "Look"}, {"Picture", "https://example.com/p.png"}}), Context());
    ASSERT_TRUE(decision.message);
    EXPECT_EQ(decision.message->pictureUrl, "https://example.com/p.png");
}

TEST(News, ItemsAreReadFromTheBackEndsAnswer) {
    // The body stays unparsed text at this stage; DecideNews is what reads it.
    const auto item = NewsItemFromJson({{"newsId", "7"}, {"title", "T"}, {"body", "{}"}, {"timestamp", 1700000000}});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->NewsId, "7");
    EXPECT_EQ(item->Title, "T");
    EXPECT_EQ(item->Timestamp, 1700000000);
    // The id is required because it is what lastShownNewsId is compared with. A number is not
    // converted: 7 is refused where "7" is accepted.
    EXPECT_FALSE(NewsItemFromJson({{"title", "no id"}}));
    EXPECT_FALSE(NewsItemFromJson({{"newsId", 7}}));
    EXPECT_FALSE(NewsItemFromJson("text"));
}

}  // namespace
}  // namespace Tessil::Modules::Social
