#pragma once
// The operator's command for the web console's operators:
//   operator add NAME [--read-only]   the password is read from standard input (one line)
// so a password never stands on a command line, where other users of the host see it.
#include <iosfwd>
#include <string>
#include <vector>

#include "services/common/Database.h"

namespace services::server {

// words: "operator" "add" NAME [--read-only]. Returns the command's exit code (2: a bad command line).
int OperatorCommand(Database& db, const std::vector<std::string>& words, std::istream& in, std::ostream& out,
                    std::ostream& err);

}  // namespace services::server
