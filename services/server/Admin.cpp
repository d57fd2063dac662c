/*
 * Runs one administration command against the server's storage and turns the outcome into text and
 * an exit code. RunAdmin strips the leading options, checks the command and its word count against
 * a table, then opens the storage and hands a Context to RunCommand, which picks the handler.
 * Handlers do their database work in InTransaction lambdas, print refusals to err and return 0 or
 * 1. Arguments that do not fit are thrown as UsageError, which RunAdmin answers with the usage
 * text and code 2.
 */
#include "services/server/Admin.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "services/backend/Accounts.h"
#include "services/backend/Catalog.h"
#include "services/backend/Content.h"
#include "services/backend/Events.h"
#include "services/backend/RoomToken.h"
#include "services/backend/Statistics.h"
#include "services/backend/TitleData.h"
#include "services/backend/Wallet.h"
#include "services/common/Clock.h"
#include "services/common/Crypto.h"
#include "services/common/PlayerToken.h"
#include "services/server/AdminChat.h"
#include "services/server/AdminSocial.h"
#include "services/server/AdminOperators.h"
#include "services/server/OperatorActions.h"
#include "services/server/Storage.h"

namespace services::server {

namespace {

// Goes to out with code 0 when help is asked for, and to err with code 2 for a bad command line. A
// new command needs its lines here, an entry in RunAdmin's table and a branch in RunCommand;
// without the table entry it is rejected before RunCommand sees it.
constexpr const char* kUsage =
    "usage: bacteria-server admin [--data-dir DIR] [--db URL] COMMAND\n"
    "  the storage of the server with these options; the token key is always the data folder's\n"
    "commands:\n"
    "  title-data get [KEY]       print all title data, or one key's value\n"
    "  title-data set KEY VALUE   set a title-data key (the game's keys are checked)\n"
    "  news add TITLE BODY        publish a news item; BODY is JSON, one text per language\n"
    "  grant PLAYER_ID COINS      add coins (negative to take) through the ledger\n"
    "  balance PLAYER_ID          print the balance and check it against the ledger\n"
    "  ban PLAYER_ID              ban a player and end the player's sessions\n"
    "  unban PLAYER_ID            let a banned player back (signing in again)\n"
    "  player PLAYER_ID           print the account, its items, statistics and friends\n"
    "  token relay|chat PLAYER_ID print a token for the room service or the chat\n"
    "  catalog list               print the catalog\n"
    "  catalog add ITEM_ID hat|icon PRICE NAME [PICTURE_FILE]\n"
    "                             add an item (or change one's class, price, name and picture);\n"
    "                             the picture (PNG or JPEG) is copied into the data folder's content/\n"
    "  events [--since UNIX]      count the analytics events by name (received since UNIX seconds)\n"
    "  announce TEXT              send TEXT to everyone in the chat (within a second)\n"
    "  social add-account NAME    make a social-network account; its password is read from standard input\n"
    "  social befriend NAME NAME  make two social-network accounts friends\n"
    "  social like NAME [PAGE_ID] the account likes the page (the game's, title data fb_page_id, by default)\n"
    "  operator add NAME [--read-only]\n"
    "                             add an operator of the web console (or change one's password and role);\n"
    "                             the password is read from standard input; full rights unless --read-only\n";

// Thrown by handlers for arguments that do not fit the command. It does not derive from
// std::exception, so RunAdmin tells it apart from a failure, and the std::logic_error catches
// around number parsing let it through.
struct UsageError {};

// Holds references to the database and the streams, so it must not outlive them; RunAdmin keeps
// all three alive until RunCommand returns.
struct Context {
    Database& db;
    std::string dataDir;
    std::ostream& out;
    std::ostream& err;
};

// count includes the command word itself: grant PLAYER_ID COINS is 3. Handlers call it before
// indexing, so the words they read are sure to exist.
void Expect(const std::vector<std::string>& words, std::size_t count) {
    if (words.size() != count) throw UsageError{};
}

// The word count picks the form: get with 2 words prints every key, get with 3 prints one value,
// and set takes 4. Other mixes within the table's 2 to 4 words, such as get with 4, reach the
// throw at the end.
int TitleDataCommand(Context& c, const std::vector<std::string>& w) {
    if (w.size() >= 2 && w[1] == "get" && w.size() <= 3) {
        if (w.size() == 2) {
            const auto all = c.db.InTransaction([](soci::session& sql) { return backend::ReadTitleData(sql); });
            for (const auto& [key, value] : all) c.out << key << '=' << value << '\n';
            return 0;
        }
        const auto value = c.db.InTransaction([&](soci::session& sql) { return backend::ReadTitleDataValue(sql, w[2]); });
        if (!value) {
            c.err << "title data has no key " << w[2] << '\n';
            return 1;
        }
        c.out << *value << '\n';
        return 0;
    }
    if (w.size() == 4 && w[1] == "set") {
        if (const auto problem = backend::TitleDataValueProblem(w[2], w[3])) {
            c.err << "refused: " << *problem << '\n';
            return 1;
        }
        c.db.InTransaction([&](soci::session& sql) { backend::WriteTitleDataValue(sql, w[2], w[3]); });
        c.out << "title data " << w[2] << " set to " << w[3] << '\n';
        return 0;
    }
    throw UsageError{};
}

int NewsCommand(Context& c, const std::vector<std::string>& w) {
    Expect(w, 4);
    if (w[1] != "add") throw UsageError{};
    if (const auto problem = NewsBodyProblem(w[3])) {
        c.err << "refused: " << *problem << '\n';
        return 1;
    }
    const std::string id = c.db.InTransaction([&](soci::session& sql) { return backend::AddTitleNews(sql, w[2], w[3]); });
    c.out << "news " << id << " published: " << w[2] << '\n';
    return 0;
}

int GrantCommand(Context& c, const std::vector<std::string>& w) {
    Expect(w, 3);
    long long coins = 0;
    try {
        std::size_t used = 0;
        // stoll stops at the first character it cannot use, so used is compared with the full
        // length: 12abc gives 12 with used 2 of 5 and is rejected. Text without a number and
        // numbers beyond long long throw invalid_argument and out_of_range, both logic_errors,
        // caught below.
        coins = std::stoll(w[2], &used);
        if (used != w[2].size()) throw UsageError{};
    } catch (const std::logic_error&) {
        throw UsageError{};
    }
    if (GrantProblem(coins)) {
        c.err << "refused: COINS must be a non-zero whole number within " << kMaxGrant << '\n';
        return 1;
    }
    // Random for each run, so repeating the command is a new request with its own id and not a
    // repeat of the last one.
    const std::string requestId = "admin-" + RandomHex(8);
    const auto outcome = c.db.InTransaction([&](soci::session& sql) { return GrantCoins(sql, w[1], coins, requestId); });
    if (outcome.result == GrantOutcome::Result::NoPlayer) {
        c.err << "no player " << w[1] << '\n';
        return 1;
    }
    if (outcome.result == GrantOutcome::Result::BelowZero) {
        c.err << "refused: the balance of " << w[1] << " cannot go below 0\n";
        return 1;
    }
    c.out << "granted " << coins << " coins to " << w[1] << ": balance " << outcome.after << '\n';
    return 0;
}

int BalanceCommand(Context& c, const std::vector<std::string>& w) {
    Expect(w, 2);
    struct Figures {
        std::int64_t balance;
        backend::LedgerSummary ledger;
    };
    // Both figures come from one transaction; read in two, a grant landing in between could show a
    // mismatch that is not there. nullopt stands for an unknown player.
    const auto figures = c.db.InTransaction([&](soci::session& sql) -> std::optional<Figures> {
        const auto account = backend::FindAccount(sql, w[1]);
        if (!account) return std::nullopt;
        return Figures{account->balance, backend::SummarizeLedger(sql, w[1])};
    });
    if (!figures) {
        c.err << "no player " << w[1] << '\n';
        return 1;
    }
    // A balance of 150 with entries that sum to 150 is consistent and exits 0; a sum of 140 prints
    // INCONSISTENT and exits 1, so a script can go by the code alone.
    const bool agrees = figures->balance == figures->ledger.sum;
    c.out << "balance " << figures->balance << ", ledger " << figures->ledger.sum << " in " << figures->ledger.entries
          << " entries: " << (agrees ? "consistent" : "INCONSISTENT") << '\n';
    return agrees ? 0 : 1;
}

// Serves both ban and unban; RunCommand passes the direction in banned. A false result from
// SetBanned is reported as an unknown player.
int BanCommand(Context& c, const std::vector<std::string>& w, bool banned) {
    Expect(w, 2);
    const bool done = c.db.InTransaction([&](soci::session& sql) { return backend::SetBanned(sql, w[1], banned); });
    if (!done) {
        c.err << "no player " << w[1] << '\n';
        return 1;
    }
    c.out << w[1] << (banned ? " banned; its sessions are ended" : " unbanned") << '\n';
    return 0;
}

int PlayerCommand(Context& c, const std::vector<std::string>& w) {
    Expect(w, 2);
    // All the figures printed below are gathered in this one transaction, opened with read access;
    // printing starts after it has ended.
    const auto details =
        c.db.InTransaction([&](soci::session& sql) { return ReadPlayerDetails(sql, w[1]); }, Access::Read);
    if (!details) {
        c.err << "no player " << w[1] << '\n';
        return 1;
    }
    const auto& a = details->account;
    const auto& s = details->statistics;
    c.out << "player " << a.playerId << "\n  display name: " << a.displayName << "\n  avatar: " << a.avatarUrl
          << "\n  created: " << a.createdAt << "\n  last login: " << a.lastLoginAt
          << "\n  banned: " << (a.banned ? "yes" : "no") << "\n  balance: " << a.balance
          << "\n  paid online matches: " << details->paidMatches << " (" << details->scoredMatches << " scored)" << '\n';
    c.out << "  items: " << details->inventory.size() << '\n';
    for (const auto& item : details->inventory)
        c.out << "    " << item["ItemId"].get<std::string>() << " (" << item["ItemClass"].get<std::string>() << ", paid "
              << item["UnitPrice"].get<long long>() << " CO)\n";
    c.out << "  statistics: rank " << s.rank << ", wins " << s.wins << ", loses " << s.loses << ", games left "
          << s.gamesLeft << "\n  leaderboard position: " << details->position
          << "\n  friends and requests: " << details->relations.size() << '\n';
    for (const PlayerRelation& r : details->relations)
        c.out << "    " << r.friendId << " " << r.displayName << " (" << r.status << ")\n";
    return 0;
}

int TokenCommand(Context& c, const std::vector<std::string>& w) {
    Expect(w, 3);
    if (w[1] != backend::kRelayAudience && w[1] != backend::kChatAudience) throw UsageError{};
    const auto account = c.db.InTransaction([&](soci::session& sql) { return backend::FindAccount(sql, w[2]); });
    if (!account) {
        c.err << "no player " << w[2] << '\n';
        return 1;
    }
    // The lifetime is that of a default-constructed BackendSettings. The expiry is an absolute
    // time in seconds: with a lifetime of 600, a token made at 1000 expires at 1600.
    const std::int64_t expiresAt = NowSeconds() + backend::BackendSettings{}.roomTokenLifetimeSeconds;
    // The key comes from the data folder even when --db points the storage elsewhere, so the
    // server meant to accept the token must use the key of the same folder.
    c.out << SignPlayerToken(LoadOrCreateTokenKey(c.dataDir), {w[1], w[2], expiresAt}) << '\n';
    return 0;
}

int EventsCommand(Context& c, const std::vector<std::string>& w) {
    long long since = 0;
    if (w.size() == 3) {
        if (w[1] != "--since") throw UsageError{};
        try {
            std::size_t used = 0;
            since = std::stoll(w[2], &used);
            // The whole word must be a number, as in GrantCommand, and a negative time is a usage
            // error too.
            if (used != w[2].size() || since < 0) throw UsageError{};
        } catch (const std::logic_error&) {
            throw UsageError{};
        }
    } else if (w.size() != 1) {
        throw UsageError{};
    }
    const auto counts = c.db.InTransaction([&](soci::session& sql) { return backend::CountEventsByName(sql, since); },
                                           Access::Read);
    long long total = 0;
    for (const auto& [name, count] : counts) {
        c.out << name << ' ' << count << '\n';
        total += count;
    }
    c.out << "total " << total << " events";
    if (since > 0) c.out << " received since " << since;
    c.out << '\n';
    return 0;
}

int CatalogList(Context& c) {
    const auto items = c.db.InTransaction([](soci::session& sql) { return backend::ReadCatalog(sql); });
    c.out << items.size() << " items\n";
    // setw holds for one field and pads without cutting, so an id longer than 20 characters pushes
    // the rest of its line to the right. left stays set on the stream until std::right, which
    // aligns the price and the output after it.
    for (const auto& item : items)
        c.out << std::left << std::setw(20) << item.itemId << ' ' << std::setw(6) << item.itemClass << std::right
              << std::setw(8) << item.price << " CO  " << item.displayName << "  picture: "
              << (item.imageKey.empty() ? "none" : item.imageKey) << (item.retired ? "  (retired)" : "") << '\n';
    return 0;
}

// Copies the picture into the content folder under ITEM_ID.EXT and returns that key; empty (with
// a message) when the file cannot be a picture of ours.
std::string InstallPictureFile(Context& c, const std::string& itemId, const std::string& path) {
    // Both file calls report through error instead of throwing, so a missing path becomes a
    // refusal. The size is bounded before the contents are read, as the whole file is held in
    // memory.
    std::error_code error;
    // Only a regular file is read: a FIFO or a device in its place would block or never end.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > backend::kMaxContentBytes || error) {
        c.err << "refused: " << path << " is not a readable file of at most " << backend::kMaxContentBytes << " bytes\n";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string problem;
    const std::string key =
        InstallPicture(ContentDir(c.dataDir), itemId, std::filesystem::path(path).extension().string(), bytes.str(), problem);
    if (key.empty()) c.err << "refused: " << problem << '\n';
    return key;
}

// The checks on the words come before the picture is copied, and the copy before the row is saved,
// so a refused price or name leaves no file and a refused picture leaves the catalog unchanged.
int CatalogAdd(Context& c, const std::vector<std::string>& w) {
    if (w.size() != 6 && w.size() != 7) throw UsageError{};
    backend::CatalogItem item;
    item.itemId = w[2];
    item.itemClass = ItemClassOf(w[3]);
    item.displayName = w[5];
    // The id also names the picture file in the content folder, so it must pass before
    // InstallPictureFile uses it.
    if (const auto problem = backend::ItemIdProblem(item.itemId)) {
        c.err << "refused: " << *problem << '\n';
        return 1;
    }
    if (item.itemClass.empty()) throw UsageError{};
    try {
        std::size_t used = 0;
        item.price = std::stoll(w[4], &used);
        if (used != w[4].size()) throw std::invalid_argument("price");
    } catch (const std::logic_error&) {
        // Marks a price that did not parse, such as 12x, so the range check below refuses it with
        // the same message and code 1 as a price out of range, without the usage text.
        item.price = -1;
    }
    if (item.price < 0 || item.price > kMaxGrant) {
        c.err << "refused: PRICE must be a whole number from 0 to " << kMaxGrant << '\n';
        return 1;
    }
    // size() counts bytes, not letters: 33 letters of two bytes each in UTF-8 make 66 and are
    // refused.
    if (item.displayName.empty() || item.displayName.size() > 64) {
        c.err << "refused: NAME has 1 to 64 bytes\n";
        return 1;
    }
    std::string picture;
    if (w.size() == 7 && (picture = InstallPictureFile(c, item.itemId, w[6])).empty()) return 1;
    const bool added = c.db.InTransaction([&](soci::session& sql) { return SaveCatalogItem(sql, item, picture); });
    c.out << (added ? "added " : "updated ") << item.itemId << ": " << item.itemClass << ", " << item.price << " CO, "
          << item.displayName << ", picture " << (item.imageKey.empty() ? "none" : item.imageKey) << '\n';
    return 0;
}

int CatalogCommand(Context& c, const std::vector<std::string>& w) {
    if (w.size() == 2 && w[1] == "list") return CatalogList(c);
    if (w.size() >= 2 && w[1] == "add") return CatalogAdd(c, w);
    throw UsageError{};
}

// RunSocialCommand reports a bad command line as 2; it becomes a UsageError here so that RunAdmin
// prints the usage.
int SocialCommand(Context& c, const std::vector<std::string>& w) {
    const int code = RunSocialCommand(c.db, w, std::cin, c.out, c.err);
    if (code == 2) throw UsageError{};
    return code;
}

// w must not be empty, which RunAdmin's table check ensures. The final throw covers a name that is
// in the table but has no branch here.
int RunCommand(Context& c, const std::vector<std::string>& w) {
    const std::string& command = w.front();
    if (command == "title-data") return TitleDataCommand(c, w);
    if (command == "news") return NewsCommand(c, w);
    if (command == "grant") return GrantCommand(c, w);
    if (command == "balance") return BalanceCommand(c, w);
    if (command == "ban") return BanCommand(c, w, true);
    if (command == "unban") return BanCommand(c, w, false);
    if (command == "player") return PlayerCommand(c, w);
    if (command == "token") return TokenCommand(c, w);
    if (command == "catalog") return CatalogCommand(c, w);
    if (command == "events") return EventsCommand(c, w);
    if (command == "announce") return AnnounceCommand(c.db, w, c.out, c.err);
    if (command == "social") return SocialCommand(c, w);
    if (command == "operator") return OperatorCommand(c.db, w, std::cin, c.out, c.err);
    throw UsageError{};
}

}  // namespace

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dataDir, dbUrl;
    std::size_t i = 0;
    // Options come in pairs before the command, and the first word that is neither ends the scan:
    // --data-dir d balance p1 leaves i at 2 and words as balance p1. A repeated option keeps its
    // last value. A lone --help has no partner, so it is left for words.
    for (; i + 1 < args.size(); i += 2) {
        if (args[i] == "--data-dir") dataDir = args[i + 1];
        else if (args[i] == "--db") dbUrl = args[i + 1];
        else break;
    }
    const std::vector<std::string> words(args.begin() + static_cast<long>(i), args.end());
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    // Each command with the number of words it takes (itself included), checked before any
    // storage is touched, so a mistyped command changes nothing and makes no files.
    static const std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> commands = {
        {"title-data", {2, 4}}, {"news", {4, 4}}, {"grant", {3, 3}}, {"balance", {2, 2}},  {"ban", {2, 2}},
        {"unban", {2, 2}},      {"player", {2, 2}}, {"token", {3, 3}},  {"catalog", {2, 7}}, {"events", {1, 3}},
        {"announce", {2, 2}},
        {"social", {3, 4}},
        {"operator", {3, 4}},
    };
    const auto command = words.empty() ? commands.end()
                                       : std::find_if(commands.begin(), commands.end(),
                                                      [&](const auto& entry) { return entry.first == words.front(); });
    // The table's 2 to 7 words cover both catalog forms and the gap between them; this closes the
    // gap. catalog add cap hat 50 has 5 words, fits the range and is still turned away here.
    const bool catalogShape = words.empty() || words.front() != "catalog" ||
                              (words.size() == 2 && words[1] == "list") ||
                              (words.size() >= 6 && words[1] == "add");
    const bool known = command != commands.end() && words.size() >= command->second.first &&
                       words.size() <= command->second.second && catalogShape;
    if (!known) {
        err << kUsage;
        return 2;
    }
    try {
        const std::string dir = PrepareDataDir(dataDir);
        auto db = OpenStorage(dir, dbUrl, 1);
        Context context{*db, dir, out, err};
        return RunCommand(context, words);
    } catch (const UsageError&) {
        // Reached by mistakes the table cannot see, such as title-data put KEY, where the count
        // fits but the second word does not.
        err << kUsage;
        return 2;
    } catch (const std::exception& error) {
        err << "failed: " << error.what() << '\n';
        return 1;
    }
}

}  // namespace services::server
