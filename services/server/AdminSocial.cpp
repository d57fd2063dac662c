/*
 * Turns the operator's social words into checked writes on the social tables. RunSocialCommand
 * picks a handler by word count and verb, and the handler does its database work in a single
 * transaction before it reports. Refusals go to err with exit code 1 and successes to out with 0;
 * words that fit no command give 2 with nothing printed here.
 */
#include "services/server/AdminSocial.h"

#include <istream>
#include <ostream>

#include "services/backend/TitleData.h"
#include "services/common/Clock.h"
#include "services/social/PasswordHash.h"
#include "services/social/SocialStore.h"

namespace services::server {

namespace {

int AddAccount(Database& db, const std::string& name, std::istream& in, std::ostream& out, std::ostream& err) {
    if (const auto problem = social::AccountNameProblem(name)) {
        err << "refused: " << *problem << '\n';
        return 1;
    }
    std::string password;
    std::getline(in, password);
    // getline removes the newline but keeps the carriage return of a Windows line ending, which
    // would otherwise become the password's last character. The empty test comes first because
    // back() on an empty string is undefined.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (const auto problem = social::PasswordProblem(password)) {
        err << "refused: " << *problem << " (give it on standard input)\n";
        return 1;
    }
    const auto account = db.InTransaction(
        [&](soci::session& sql) { return social::CreateAccount(sql, name, password, social::kPasswordIterations); });
    if (!account) {
        err << "refused: an account is named " << name << " already\n";
        return 1;
    }
    out << "social account " << account->socialId << " made: " << account->name << '\n';
    return 0;
}

int Befriend(Database& db, const std::string& a, const std::string& b, std::ostream& out, std::ostream& err) {
    // The lambda returns the reason for a refusal, so a filled outcome is the failure branch below
    // and nullopt means the friendship was written.
    const auto outcome = db.InTransaction([&](soci::session& sql) -> std::optional<std::string> {
        const auto first = social::FindAccountByName(sql, a);
        const auto second = social::FindAccountByName(sql, b);
        // b is blamed only when a was found, so with both names unknown the message names a.
        if (!first || !second) return "no social account is named " + (first ? b : a);
        if (first->socialId == second->socialId) return std::string("an account cannot befriend itself");
        social::Befriend(sql, first->socialId, second->socialId, NowSeconds());
        return std::nullopt;
    });
    if (outcome) {
        err << "refused: " << *outcome << '\n';
        return 1;
    }
    out << a << " and " << b << " are friends\n";
    return 0;
}

int Like(Database& db, const std::string& name, const std::string& pageId, std::ostream& out, std::ostream& err) {
    const auto outcome = db.InTransaction([&](soci::session& sql) -> std::optional<std::string> {
        // An omitted page id arrives here empty and is replaced by the title data's fb_page_id. If
        // that is not set either, page stays empty and still has to pass the PageName check below.
        const std::string page = pageId.empty() ? backend::ReadTitleDataValue(sql, "fb_page_id").value_or("") : pageId;
        const auto account = social::FindAccountByName(sql, name);
        if (!account) return "no social account is named " + name;
        if (!social::PageName(sql, page)) return "no page has the id " + page;
        social::Like(sql, page, account->socialId, NowSeconds());
        return std::nullopt;
    });
    if (outcome) {
        err << "refused: " << *outcome << '\n';
        return 1;
    }
    out << name << " likes the page\n";
    return 0;
}

}  // namespace

int RunSocialCommand(Database& db, const std::vector<std::string>& w, std::istream& in, std::ostream& out,
                     std::ostream& err) {
    // The size is tested before w[1] is read, so a bare "social" falls through to 2 without
    // reading past the end.
    if (w.size() == 3 && w[1] == "add-account") return AddAccount(db, w[2], in, out, err);
    if (w.size() == 4 && w[1] == "befriend") return Befriend(db, w[2], w[3], out, err);
    if ((w.size() == 3 || w.size() == 4) && w[1] == "like") return Like(db, w[2], w.size() == 4 ? w[3] : "", out, err);
    return 2;
}

}  // namespace services::server
