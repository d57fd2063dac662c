#pragma once
// The web console's rows: its operators (a name, a slow password hash and a
// role) and the audit log of every change made through it. The command line
// adds operators; the console reads them and writes the log. Each function
// runs inside the caller's transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <soci/soci.h>

namespace services::server {

enum class OperatorRole { ReadOnly, Full };

std::string RoleName(OperatorRole role);  // "read-only" or "full"

struct OperatorRecord {
    std::string name;
    std::string passwordHash;
    OperatorRole role = OperatorRole::ReadOnly;
};

// Why name cannot be an operator's: 1 to 32 ASCII letters, digits, "-", "_" and ".".
std::optional<std::string> OperatorNameProblem(std::string_view name);
// Why password cannot be an operator's: 10 to 128 bytes.
std::optional<std::string> OperatorPasswordProblem(std::string_view password);

// Adds the operator, or replaces the password and role of one of that name; true when added.
bool SaveOperator(soci::session& sql, const std::string& name, const std::string& passwordHash, OperatorRole role,
                  std::int64_t now);
std::optional<OperatorRecord> FindOperator(soci::session& sql, const std::string& name);

struct AuditEntry {
    std::int64_t atMs = 0;
    std::string operatorName;
    std::string action;  // e.g. "ban", "grant", "title-data"
    std::string target;  // what it changed: a player id, a key, an item id
    std::string before;  // JSON text, "" when there was nothing
    std::string after;
    std::string reason;
};

void WriteAudit(soci::session& sql, const AuditEntry& entry);
// The newest entries first, at most limit, optionally of one target only.
std::vector<AuditEntry> ReadAudit(soci::session& sql, std::size_t limit, const std::string& target = {});

}  // namespace services::server
