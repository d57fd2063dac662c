/*
 * Stores a web console operator from a command line and one line of input. The words are checked
 * first, then the name, then the password, so nothing is hashed or saved until all three pass. The
 * exit code tells what stopped it: 2 for a bad command line, 1 for a refused name or password.
 */
#include "services/server/AdminOperators.h"

#include <istream>
#include <ostream>

#include "services/common/Clock.h"
#include "services/server/ConsoleStore.h"
#include "services/social/PasswordHash.h"

namespace services::server {

int OperatorCommand(Database& db, const std::vector<std::string>& words, std::istream& in, std::ostream& out,
                    std::ostream& err) {
    const bool readOnly = words.size() == 4 && words[3] == "--read-only";
    if (words.size() < 3 || words[1] != "add" || (words.size() == 4 && !readOnly)) {
        err << "usage: bacteria-server admin operator add NAME [--read-only]\n";
        return 2;
    }
    const std::string& name = words[2];
    if (const auto problem = OperatorNameProblem(name)) {
        err << "refused: " << *problem << '\n';
        return 1;
    }
    std::string password;
    std::getline(in, password);
    // getline drops the line feed but leaves the carriage return of a CRLF line, which would
    // otherwise be hashed as part of the password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (const auto problem = OperatorPasswordProblem(password)) {
        err << "refused: " << *problem << " (give it on standard input)\n";
        return 1;
    }
    const OperatorRole role = readOnly ? OperatorRole::ReadOnly : OperatorRole::Full;
    // Hashed before the transaction opens, so the work of hashing does not hold it open.
    const std::string hash = social::HashPassword(password);
    const bool added =
        db.InTransaction([&](soci::session& sql) { return SaveOperator(sql, name, hash, role, NowSeconds()); });
    out << "operator " << name << (added ? " added" : " changed") << ", " << RoleName(role) << '\n';
    return 0;
}

}  // namespace services::server
