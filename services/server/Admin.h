#pragma once
// The operator's command line on the server's own storage:
//   bacteria-server admin [--data-dir DIR] [--db URL] COMMAND ...
// Each command prints what it did. Exit codes: 0 done, 1 refused or failed
// (an unknown player, a ledger that disagrees), 2 a bad command line (with the usage).
#include <iosfwd>
#include <string>
#include <vector>

namespace services::server {

// args are the words after "admin".
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace services::server
