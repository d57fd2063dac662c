/*
 * Brings the database up to date by running each schema file that has no row in schema_version,
 * one transaction per file. The version comes from the file name, and its row is written together
 * with the file's statements, so the two are committed together. Files run in the order
 * SchemaFiles gives them, and an exception ends the run with the earlier files already applied.
 */
#include "services/backend/Schema.h"

#include <stdexcept>

#include "services/common/Clock.h"
#include "services/common/ServerLog.h"

namespace services::backend {

namespace {

// Reads the leading digits only, so a name starting with 0012_ gives 12. Zero is refused along
// with a missing number, as ReadVersion uses 0 for an empty table.
int VersionOf(std::string_view fileName) {
    int version = 0;
    std::size_t i = 0;
    for (; i < fileName.size() && fileName[i] >= '0' && fileName[i] <= '9'; ++i)
        version = version * 10 + (fileName[i] - '0');
    if (i == 0 || version == 0) throw std::logic_error("schema file without a version number: " + std::string(fileName));
    return version;
}

bool IsApplied(soci::session& sql, int version) {
    long long rows = 0;
    sql << "SELECT COUNT(*) FROM schema_version WHERE version = :v", soci::use(version), soci::into(rows);
    return rows > 0;
}

// MAX over an empty table yields one row holding NULL, which the indicator turns into 0.
int ReadVersion(soci::session& sql) {
    int version = 0;
    soci::indicator present = soci::i_null;
    sql << "SELECT MAX(version) FROM schema_version", soci::into(version, present);
    return present == soci::i_ok ? version : 0;
}

}  // namespace

// Understands single-quoted text and comments starting with two dashes, nothing more. Schema files
// must therefore keep semicolons out of block comments and dollar-quoted bodies. Pieces of pure
// whitespace are dropped.
std::vector<std::string> SplitStatements(std::string_view sql) {
    std::vector<std::string> statements;
    std::string current;
    bool inQuote = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        // Skipping the comment here keeps its semicolons and apostrophes from being counted. The
        // loop's own increment steps over the line end, so a newline is added by hand to keep the
        // words on either side apart.
        if (!inQuote && c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            while (i < sql.size() && sql[i] != '\n') ++i;
            current += '\n';
            continue;
        }
        // A doubled quote inside a text flips the flag twice, so 'it''s; ok' stays one quoted text
        // and its semicolon does not split.
        if (c == '\'') inQuote = !inQuote;
        if (c == ';' && !inQuote) {
            if (current.find_first_not_of(" \t\r\n") != std::string::npos) statements.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement may lack its semicolon.
    if (current.find_first_not_of(" \t\r\n") != std::string::npos) statements.push_back(current);
    return statements;
}

int ApplySchema(Database& db) {
    // Has to be committed first, because each file's transaction below locks or queries this
    // table.
    db.InTransaction([](soci::session& sql) {
        sql << "CREATE TABLE IF NOT EXISTS schema_version ("
               "version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at BIGINT NOT NULL)";
    });
    int applied = 0;
    for (const SchemaFile& file : SchemaFiles()) {
        const int version = VersionOf(file.name);
        const bool ran = db.InTransaction([&](soci::session& sql) {
            // Two servers starting on one PostgreSQL database take turns here; on SQLite the
            // immediate transaction already excludes the other writer.
            if (db.Kind() == DatabaseKind::Postgresql) sql << "LOCK TABLE schema_version IN EXCLUSIVE MODE";
            // Each file by its own row, not by the highest version: files written on parallel
            // branches can arrive out of number order, and a lower one must still be applied.
            if (IsApplied(sql, version)) return false;
            for (const std::string& statement : SplitStatements(file.sql)) sql << statement;
            const std::string name(file.name);
            const long long now = NowSeconds();
            sql << "INSERT INTO schema_version (version, name, applied_at) VALUES (:v, :n, :t)", soci::use(version),
                soci::use(name), soci::use(now);
            return true;
        });
        // Counted and logged only after InTransaction has returned, so a body that failed is not
        // reported as applied.
        if (ran) {
            ++applied;
            LogInfo("schema: applied " + std::string(file.name));
        }
    }
    return applied;
}

// Gives the highest applied version, which does not prove that all lower ones ran: with 1, 2 and 4
// applied it is 4. The table must exist, so ApplySchema comes first on a new database.
int SchemaVersion(Database& db) {
    return db.InTransaction([](soci::session& sql) { return ReadVersion(sql); });
}

}  // namespace services::backend
