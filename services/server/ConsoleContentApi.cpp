// The console's content: title data (checked as the back-end checks it), the
// news in the game's nine languages, the catalog and its pictures.
#include "services/backend/Catalog.h"
#include "services/backend/Content.h"
#include "services/backend/TitleData.h"
#include "services/common/Crypto.h"
#include "services/server/ConsoleApi.h"
#include "services/server/OperatorActions.h"

namespace services::server {

namespace {

constexpr std::size_t kMaxNewsTitleBytes = 200;
// Counted in bytes of UTF-8, not characters: a Japanese text at three bytes a character reaches
// the limit after about 1333 characters.
constexpr std::size_t kMaxNewsTextBytes = 4000;
constexpr long long kNewsShown = 50;

// The languages a news item speaks, by the names the game reads them under.
constexpr const char* kNewsLanguages[] = {"English", "Russian", "German",   "Dutch",   "Spanish",
                                          "French",  "Italian", "Japanese", "ChineseSimplified"};

void TitleData(ConsoleCall& call, Database& db) {
    const auto all = db.InTransaction([](soci::session& sql) { return backend::ReadTitleData(sql); }, Access::Read);
    call.Answer(all);
}

// Replaces one title data value. The old value is read, the new one written and the audit entry
// added in one transaction, so the entry's "before" is the value this change replaced.
void SetTitleData(ConsoleCall& call, Database& db) {
    const auto key = call.Text("key"), value = call.Text("value");
    // Only the key must not be empty; whether an empty value will do is left to
    // TitleDataValueProblem, which knows the key.
    if (!key || !value || key->empty() || key->size() > 64) return call.Refuse(400, "give a key and a value");
    if (const auto problem = backend::TitleDataValueProblem(*key, *value)) return call.Refuse(400, *problem);
    db.InTransaction([&](soci::session& sql) {
        const auto before = backend::ReadTitleDataValue(sql, *key);
        backend::WriteTitleDataValue(sql, *key, *value);
        // Both values are logged as JSON, so an old value that was empty shows as a pair of
        // quotes, while a key that did not exist yet leaves "before" empty.
        WriteAudit(sql, call.Audit("title-data", *key, before ? nlohmann::json(*before).dump() : "",
                                   nlohmann::json(*value).dump(), ""));
    });
    call.Answer({{"key", *key}, {"value", *value}});
}

void News(ConsoleCall& call, Database& db) {
    nlohmann::json news = nlohmann::json::array();
    db.InTransaction([&](soci::session& sql) {
        // news_id settles the order of items published in the same second, so the limit cuts the
        // list at the same place on every read.
        soci::rowset<soci::row> rows = (sql.prepare << "SELECT news_id, title, body, published_at FROM title_news "
                                                       "ORDER BY published_at DESC, news_id LIMIT :n",
                                        soci::use(kNewsShown));
        for (const soci::row& row : rows)
            news.push_back({{"newsId", row.get<std::string>(0)},
                            {"title", row.get<std::string>(1)},
                            {"body", nlohmann::json::parse(row.get<std::string>(2), nullptr, false)},
                            {"publishedAt", IntegerAt(row, 3)}});
    }, Access::Read);
    call.Answer({{"news", news}, {"languages", kNewsLanguages}});
}

// Builds the stored body from the known languages only, so other keys under "texts" are ignored.
// All checks come before the transaction, and a refused item leaves no trace in the database or
// the audit log.
void PostNews(ConsoleCall& call, Database& db) {
    const auto title = call.Text("title");
    if (!title || title->empty() || title->size() > kMaxNewsTitleBytes)
        return call.Refuse(400, "a title has 1 to " + std::to_string(kMaxNewsTitleBytes) + " bytes");
    if (!call.body.contains("texts") || !call.body["texts"].is_object()) return call.Refuse(400, "texts is an object");
    nlohmann::json body = nlohmann::json::object();
    for (const char* language : kNewsLanguages) {
        const auto text = call.body["texts"].find(language);
        if (text == call.body["texts"].end()) continue;
        if (!text->is_string() || text->get<std::string>().size() > kMaxNewsTextBytes)
            return call.Refuse(400, std::string(language) + ": a text of at most " + std::to_string(kMaxNewsTextBytes) +
                                        " bytes");
        // An empty text is left out like an absent one, so an empty English text also fails the
        // check after the loop.
        if (!text->get<std::string>().empty()) body[language] = *text;
    }
    if (!body.contains("English")) return call.Refuse(400, "every news item has an English text");
    // The version limit is stored in the same object as the texts, under its own key; when it is
    // absent or empty the key is left out.
    if (const auto versions = call.Text("versionsLowerThan"); versions && !versions->empty()) {
        if (versions->size() > 32) return call.Refuse(400, "a version has at most 32 characters");
        body["VersionsLowerThan"] = *versions;
    }
    const std::string text = body.dump();
    // Checks the very string that is stored below, with the version limit already in it.
    if (const auto problem = NewsBodyProblem(text)) return call.Refuse(400, *problem);
    const std::string id = db.InTransaction([&](soci::session& sql) {
        // The insert comes first because it yields the id that the audit entry names as its
        // target.
        const std::string newsId = backend::AddTitleNews(sql, *title, text);
        WriteAudit(sql, call.Audit("news", newsId, "", nlohmann::json{{"title", *title}, {"body", body}}.dump(), ""));
        return newsId;
    });
    call.Answer({{"newsId", id}});
}

// The one JSON form of a catalog item, used for the answers and for the audit log's before and
// after, so a field added here shows up in both.
nlohmann::json ItemJson(const backend::CatalogItem& item) {
    return {{"itemId", item.itemId},
            {"itemClass", item.itemClass},
            {"displayName", item.displayName},
            {"price", item.price},
            {"imageKey", item.imageKey},
            {"retired", item.retired}};
}

void Catalog(ConsoleCall& call, Database& db) {
    const auto items = db.InTransaction([](soci::session& sql) { return backend::ReadCatalog(sql); }, Access::Read);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& item : items) list.push_back(ItemJson(item));
    call.Answer(list);
}

// The extension of a PNG or JPEG picture by its first bytes, empty for anything else.
std::string PictureExtension(const std::string& bytes) {
    // rfind with position 0 can match only at the very start, which makes it a prefix test. The
    // signatures hold no zero byte, so the plain string literals carry them whole.
    if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return ".png";
    if (bytes.rfind("\xFF\xD8\xFF", 0) == 0) return ".jpg";
    return {};
}

// Adds or changes one catalog item, with a new picture if one is sent. The fields are checked
// before the picture is decoded, so a refused item does not get as far as InstallPicture.
void SaveItem(ConsoleCall& call, Database& db, const std::string& contentDir) {
    backend::CatalogItem item;
    // Missing text fields become empty strings here, and CatalogItemProblem judges them together
    // with the rest of the item.
    item.itemId = call.Text("itemId").value_or("");
    item.itemClass = ItemClassOf(call.Text("itemClass").value_or(""));
    item.displayName = call.Text("displayName").value_or("");
    // Accepts only a JSON integer: 12 passes, while 12.0 and "12" are refused.
    if (!call.body.contains("price") || !call.body["price"].is_number_integer())
        return call.Refuse(400, "the price is a whole number");
    item.price = call.body["price"].get<long long>();
    if (const auto problem = CatalogItemProblem(item)) return call.Refuse(400, *problem);
    std::string picture;
    if (const auto encoded = call.Text("picture"); encoded && !encoded->empty()) {
        std::string bytes, problem;
        if (!Base64UrlDecode(*encoded, bytes)) return call.Refuse(400, "the picture is not base64url");
        const std::string extension = PictureExtension(bytes);
        if (extension.empty()) return call.Refuse(400, "the picture must be a PNG or a JPEG");
        // An empty result means the picture was not installed, and problem then holds the reason.
        // When no picture was sent, picture stays empty and SaveCatalogItem gets it that way.
        picture = InstallPicture(contentDir, item.itemId, extension, bytes, problem);
        if (picture.empty()) return call.Refuse(400, problem);
    }
    const bool added = db.InTransaction([&](soci::session& sql) {
        // Must be read before the save, or the audit entry would show the new item on both sides.
        // A new item has an empty "before".
        const auto before = backend::FindCatalogItem(sql, item.itemId);
        const bool isNew = SaveCatalogItem(sql, item, picture);
        WriteAudit(sql, call.Audit("catalog", item.itemId, before ? ItemJson(*before).dump() : "",
                                   ItemJson(item).dump(), ""));
        return isNew;
    });
    call.Answer({{"item", ItemJson(item)}, {"added", added}});
}

void Retire(ConsoleCall& call, Database& db) {
    const std::string itemId = call.Text("itemId").value_or("");
    if (!call.body.contains("retired") || !call.body["retired"].is_boolean()) return call.Refuse(400, "retired is true or false");
    const bool retired = call.body["retired"].get<bool>();
    // The lambda answers false for an unknown item before anything is written or logged; the 404
    // is sent once the transaction is over.
    const bool found = db.InTransaction([&](soci::session& sql) {
        auto item = backend::FindCatalogItem(sql, itemId);
        if (!item) return false;
        const nlohmann::json before = ItemJson(*item);
        // Only this flag changes; the other fields go back as they were read in the same
        // transaction.
        item->retired = retired;
        backend::WriteCatalogItem(sql, *item);
        WriteAudit(sql, call.Audit(retired ? "retire" : "return", itemId, before.dump(), ItemJson(*item).dump(), ""));
        return true;
    });
    if (!found) return call.Refuse(404, "the catalog has no item " + itemId);
    call.Answer({{"itemId", itemId}, {"retired", retired}});
}

void Picture(ConsoleCall& call, const std::string& contentDir) {
    const std::string& key = call.request.matches[1];
    // The key is checked first, so ReadContent is not called with one that ContentKeyProblem
    // objects to. A refused key and a missing picture both answer 404.
    const auto bytes = backend::ContentKeyProblem(key) ? std::nullopt : backend::ReadContent(contentDir, key);
    if (!bytes) return call.Refuse(404, "no picture " + key);
    call.response.SetContent(*bytes, backend::ContentType(key));
}

}  // namespace

// The handlers hold a reference to the database, which must outlive the routes, but their own copy
// of contentDir, so the context itself need not stay alive.
void InstallContentApi(ConsoleApiRoutes& routes, ConsoleApiContext& context) {
    Database& db = context.db;
    const std::string contentDir = context.contentDir;
    routes.read("/api/title-data", [&db](ConsoleCall& call) { TitleData(call, db); });
    routes.change("/api/title-data", [&db](ConsoleCall& call) { SetTitleData(call, db); });
    routes.read("/api/news", [&db](ConsoleCall& call) { News(call, db); });
    routes.change("/api/news", [&db](ConsoleCall& call) { PostNews(call, db); });
    routes.read("/api/catalog", [&db](ConsoleCall& call) { Catalog(call, db); });
    routes.change("/api/catalog", [&db, contentDir](ConsoleCall& call) { SaveItem(call, db, contentDir); });
    routes.change("/api/catalog/retire", [&db](ConsoleCall& call) { Retire(call, db); });
    // The group takes no slash, so a captured key is a single name of 1 to 80 characters; Picture
    // reads it as matches[1].
    routes.read(R"(/api/pictures/([A-Za-z0-9_.-]{1,80}))", [contentDir](ConsoleCall& call) { Picture(call, contentDir); });
}

}  // namespace services::server
