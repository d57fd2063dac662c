/*
 * Keeps the console's operators in console_operators and its log in console_audit. A role is
 * stored as the text RoleName gives and read back by FindOperator, so the two must agree on the
 * words. SaveOperator does not check the name, and it takes a finished hash, so callers run the
 * two Problem functions first. Log entries are only added and listed here, not altered or deleted.
 */
#include "services/server/ConsoleStore.h"

#include "services/common/Crypto.h"

namespace services::server {

std::string RoleName(OperatorRole role) { return role == OperatorRole::Full ? "full" : "read-only"; }

std::optional<std::string> OperatorNameProblem(std::string_view name) {
    if (name.empty() || name.size() > 32) return "an operator's name has 1 to 32 characters";
    for (const char c : name) {
        // Plain ASCII ranges, so the result does not depend on the locale and a byte of a UTF-8
        // letter is refused.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '_' || c == '.';
        if (!allowed) return "an operator's name has only letters, digits, '-', '_' and '.'";
    }
    return std::nullopt;
}

std::optional<std::string> OperatorPasswordProblem(std::string_view password) {
    if (password.size() < 10 || password.size() > 128) return "an operator's password has 10 to 128 bytes";
    return std::nullopt;
}

bool SaveOperator(soci::session& sql, const std::string& name, const std::string& passwordHash, OperatorRole role,
                  std::int64_t now) {
    const std::string roleName = RoleName(role);
    // An existing operator keeps the created_at of the first save, and now is used only for a new
    // row.
    const bool existed = FindOperator(sql, name).has_value();
    if (existed) {
        sql << "UPDATE console_operators SET password_hash = :h, role = :r WHERE name = :n", soci::use(passwordHash),
            soci::use(roleName), soci::use(name);
        return false;
    }
    sql << "INSERT INTO console_operators (name, password_hash, role, created_at) VALUES (:n, :h, :r, :t)",
        soci::use(name), soci::use(passwordHash), soci::use(roleName), soci::use(now);
    return true;
}

std::optional<OperatorRecord> FindOperator(soci::session& sql, const std::string& name) {
    OperatorRecord record;
    std::string role;
    soci::indicator found = soci::i_null;
    sql << "SELECT name, password_hash, role FROM console_operators WHERE name = :n", soci::use(name),
        soci::into(record.name, found), soci::into(record.passwordHash), soci::into(role);
    // Without a row got_data is false, and the indicator also rules out a null name.
    if (!sql.got_data() || found != soci::i_ok) return std::nullopt;
    // Any other text in the column gives the role with fewer rights.
    record.role = role == "full" ? OperatorRole::Full : OperatorRole::ReadOnly;
    return record;
}

void WriteAudit(soci::session& sql, const AuditEntry& entry) {
    // The id is random, so among entries of the same millisecond it gives ReadAudit a steady order
    // but not the order of writing.
    const std::string id = RandomHex(12);
    sql << "INSERT INTO console_audit (entry_id, at_ms, operator_name, action, target, before_value, after_value, reason) "
           "VALUES (:i, :t, :o, :a, :g, :b, :f, :r)",
        soci::use(id), soci::use(entry.atMs), soci::use(entry.operatorName), soci::use(entry.action),
        soci::use(entry.target), soci::use(entry.before), soci::use(entry.after), soci::use(entry.reason);
}

std::vector<AuditEntry> ReadAudit(soci::session& sql, std::size_t limit, const std::string& target) {
    // soci::use keeps a reference until the query runs, so the converted limit needs a variable
    // that lives on.
    const long long rowLimit = static_cast<long long>(limit);
    const std::string columns =
        "SELECT at_ms, operator_name, action, target, before_value, after_value, reason FROM console_audit ";
    // Each branch binds just the placeholders its own text has. The + binds tighter than <<, so
    // prepare gets the finished text.
    soci::rowset<soci::row> rows =
        target.empty()
            ? (sql.prepare << columns + "ORDER BY at_ms DESC, entry_id LIMIT :l", soci::use(rowLimit))
            : (sql.prepare << columns + "WHERE target = :g ORDER BY at_ms DESC, entry_id LIMIT :l", soci::use(target),
               soci::use(rowLimit));
    std::vector<AuditEntry> entries;
    for (const soci::row& row : rows)
        entries.push_back({row.get<long long>(0), row.get<std::string>(1), row.get<std::string>(2),
                           row.get<std::string>(3), row.get<std::string>(4), row.get<std::string>(5),
                           row.get<std::string>(6)});
    return entries;
}

}  // namespace services::server
